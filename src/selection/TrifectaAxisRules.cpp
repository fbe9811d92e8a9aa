/*
 * Keeps the three rows of a two-axis ３連単 wheel consistent after a click, so that an axis horse is
 * not also offered as a partner. The named entry points just map the clicked row to its role and
 * pass it on to axisRowRule or partnerRowRule. An axis click rewrites the partner row through
 * WheelRules::partnerStep, and a partner click recomputes which axis boxes are open. The panel
 * holds the state, including ChkGuard and NagasGuard, which keep the resulting box changes from
 * being handled like user clicks.
 */
#include "selection/TrifectaAxisRules.h"

#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "selection/WheelRules.h"

namespace kestrova {

TrifectaAxisRules::TrifectaAxisRules(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

// The digit after Chk is the clicked row and the last two digits are the axis rows; the row left
// over is the partner, which is row 2 for 13.
void TrifectaAxisRules::Chk1Chk_SANTAN12(int16_t line) {
    axisRowRule("Chk1Chk_SANTAN12", 1, 2, 3, line);
}
void TrifectaAxisRules::Chk2Chk_SANTAN12(int16_t line) {
    axisRowRule("Chk2Chk_SANTAN12", 2, 1, 3, line);
}
void TrifectaAxisRules::Chk3Chk_SANTAN12(int16_t line) {
    partnerRowRule("Chk3Chk_SANTAN12", 3, 1, 2, line);
}
void TrifectaAxisRules::Chk1Chk_SANTAN13(int16_t line) {
    axisRowRule("Chk1Chk_SANTAN13", 1, 3, 2, line);
}
void TrifectaAxisRules::Chk2Chk_SANTAN13(int16_t line) {
    partnerRowRule("Chk2Chk_SANTAN13", 2, 1, 3, line);
}
void TrifectaAxisRules::Chk3Chk_SANTAN13(int16_t line) {
    axisRowRule("Chk3Chk_SANTAN13", 3, 1, 2, line);
}
void TrifectaAxisRules::Chk1Chk_SANTAN23(int16_t line) {
    partnerRowRule("Chk1Chk_SANTAN23", 1, 2, 3, line);
}
void TrifectaAxisRules::Chk2Chk_SANTAN23(int16_t line) {
    axisRowRule("Chk2Chk_SANTAN23", 2, 3, 1, line);
}
void TrifectaAxisRules::Chk3Chk_SANTAN23(int16_t line) {
    axisRowRule("Chk3Chk_SANTAN23", 3, 2, 1, line);
}

void TrifectaAxisRules::axisRowRule(const char* name, int own, int other, int partner, int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        name,
        [&] {
            p.ChkGuard = 1;
            p.NagasGuard = 0;
            const int last = p.lastHorseLine();
            // The clicked line is ticked even if the click had just cleared it, so a click cannot
            // leave the axis row empty.
            for (int i = 0; i <= last; ++i) p.setChk(own, i, i == line ? 1 : 0);
            const int a = line;
            int b = kNoLine;
            for (int i = 0; i <= last; ++i) {
                if (p.ticked(other, i)) {
                    b = i;
                    break;
                }
            }
            for (int j = 0; j <= last; ++j) {
                const bool runner = p.horseLineHasRunner(j);
                // With the all-box on, partner ticks merely mean everyone but the axes, so they
                // must not stop an axis from moving to such a line.
                const bool partnerTicked = p.chkAll(partner) != 1 && p.ticked(partner, j);
                p.setChkEnabled(own, j, runner);
                if (b != kNoLine) {
                    if (j == b) {
                        p.setChkEnabled(own, j, false);
                    } else if (partnerTicked) {
                        p.setChkEnabled(own, j, false);
                    }
                }
                p.setChkEnabled(other, j, runner);
                if (j == a) {
                    p.setChkEnabled(other, j, false);
                } else if (partnerTicked) {
                    p.setChkEnabled(other, j, false);
                }
                // Raised around partnerStep because that may untick the new axis in the partner
                // row; partnerRowRule would otherwise take this for a user's click and clear the
                // all-box.
                p.NagasGuard = 1;
                m_engine.wheelRules().partnerStep(partner, j, a, b, p.chkAll(partner));
                p.ChkGuard = 0;
                p.NagasGuard = 0;
            }
        },
        [&p] {
            p.ChkGuard = 0;
            p.NagasGuard = 0;
        });
}

void TrifectaAxisRules::partnerRowRule(const char* name, int partner, int axisA, int axisB, int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        name,
        [&] {
            const int last = p.lastHorseLine();
            if (p.NagasGuard != 1) {
                p.ChkGuard = 1;
                if (p.chkAll(partner) == 1 && !p.ticked(partner, line)) {
                    p.setChkAll(partner, 0);
                    for (int k = 0; k <= last; ++k) {
                        const bool off =
                            p.ticked(axisA, k) || p.ticked(axisB, k) || k == line || !p.horseLineHasRunner(k);
                        p.setChk(partner, k, off ? 0 : 1);
                    }
                }
                p.ChkGuard = 0;
            }
            for (int j = 0; j <= last; ++j) {
                // A line already chosen as an axis keeps its current enabled state in both axis
                // rows.
                if (p.ticked(axisA, j) || p.ticked(axisB, j)) continue;
                bool enabled;
                if (!p.horseLineHasRunner(j)) {
                    enabled = false;
                } else if (p.chkAll(partner) == 1) {
                    enabled = true;
                } else {
                    enabled = !p.ticked(partner, j);
                }
                p.setChkEnabled(axisA, j, enabled);
                p.setChkEnabled(axisB, j, enabled);
            }
        },
        [&p] { p.ChkGuard = 0; });
}

}  // namespace kestrova
