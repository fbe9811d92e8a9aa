/*
 * Keeps axis row 1 and partner row 2 of a wheel from holding the same horse. Axis clicks find the
 * current axes and run applyAxes, which visits the lines and lets partnerStep settle each partner
 * box; partner clicks go the other way and reopen or close axis boxes. The all-box handlers refill
 * or clear the partner row. ChkGuard and NagasGuard on the panel are shared with these handlers'
 * nested calls and must be lowered again afterwards.
 */
#include "selection/WheelRules.h"

#include <vector>

#include "selection/ProcedureTrap.h"
#include "selection/RowOneRules.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

WheelRules::WheelRules(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

void WheelRules::partnerStep(int partnerRow, int line, int axisA, int axisB, int16_t partnerAll) {
    SelectionPanel& p = m_panel;
    const bool excluded = line == axisA || line == axisB || !p.horseLineHasRunner(line);
    if (excluded) {
        p.setChk(partnerRow, line, 0);
        p.setChkEnabled(partnerRow, line, false);
    } else if (partnerAll == 1) {
        p.setChk(partnerRow, line, 1);
        p.setChkEnabled(partnerRow, line, true);
    } else if (!p.ticked(partnerRow, line)) {
        p.setChkEnabled(partnerRow, line, true);
    }
}

void WheelRules::applyAxes(int axisA, int axisB) {
    SelectionPanel& p = m_panel;
    for (int j = 0; j <= p.lastHorseLine(); ++j) {
        p.setChkEnabled(1, j, p.horseLineHasRunner(j));
        // A partner ticked by hand cannot become an axis. With the all-box on the ticks do not
        // block, since partnerStep adjusts them to the new axis.
        if (p.chkAll(2) != 1 && p.ticked(2, j)) p.setChkEnabled(1, j, false);
        p.NagasGuard = 1;
        partnerStep(2, j, axisA, axisB, p.chkAll(2));
        // Cleared after each line's turn: from the next line on, a partner box changed by the step
        // runs its own handler, which (seeing NagasGuard) only recomputes row 1's enabled state.
        p.ChkGuard = 0;
        p.NagasGuard = 0;
    }
}

void WheelRules::Chk1Chk_NAGASI(int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "Chk1Chk_NAGASI",
        [&] {
            p.ChkGuard = 1;
            p.NagasGuard = 0;
            // Leaves exactly one axis, the clicked line, even if the click had cleared it.
            for (int i = 0; i <= p.lastHorseLine(); ++i) p.setChk(1, i, i == line ? 1 : 0);
            applyAxes(line, kNoLine);
        },
        [&p] {
            p.ChkGuard = 0;
            p.NagasGuard = 0;
        });
}

void WheelRules::Chk1Chk_NAGASI2(int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "Chk1Chk_NAGASI2",
        [&] {
            p.ChkGuard = 1;
            p.NagasGuard = 0;
            int count = 0;
            for (int i = 0; i <= p.lastHorseLine(); ++i) {
                if (!p.ticked(1, i)) continue;
                // The axes are collected after this call, so they reflect the ticks as it leaves
                // them.
                if (++count == 3) {
                    m_engine.rowOneRules().Chk1Chk(line, 3);
                    break;
                }
            }
            std::vector<int> axes;
            for (int i = 0; i <= p.lastHorseLine() && axes.size() < 2; ++i) {
                if (p.ticked(1, i)) axes.push_back(i);
            }
            applyAxes(axes.size() > 0 ? axes[0] : kNoLine, axes.size() > 1 ? axes[1] : kNoLine);
        },
        [&p] {
            p.ChkGuard = 0;
            p.NagasGuard = 0;
        });
}

void WheelRules::Chk2Chk_NAGASI(int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "Chk2Chk_NAGASI",
        [&] {
            const int last = p.lastHorseLine();
            // NagasGuard 1 means the change came from partnerStep. When that unticks a new axis
            // under the all-box, this block would otherwise mistake it for a user's exception and
            // clear the all-box.
            if (p.NagasGuard != 1) {
                p.ChkGuard = 1;
                if (p.chkAll(2) == 1 && !p.ticked(2, line)) {
                    p.setChkAll(2, 0);
                    for (int k = 0; k <= last; ++k) {
                        const bool off = p.ticked(1, k) || k == line || !p.horseLineHasRunner(k);
                        p.setChk(2, k, off ? 0 : 1);
                    }
                }
                p.ChkGuard = 0;
            }
            for (int j = 0; j <= last; ++j) {
                if (p.ticked(1, j)) continue;
                if (!p.horseLineHasRunner(j)) {
                    p.setChkEnabled(1, j, false);
                } else if (p.chkAll(2) == 1) {
                    p.setChkEnabled(1, j, true);
                } else {
                    p.setChkEnabled(1, j, !p.ticked(2, j));
                }
            }
        },
        [&p] { p.ChkGuard = 0; });
}

void WheelRules::applyAll(const char* name, int axisCount) {
    SelectionPanel& p = m_panel;
    RunProcedure(name, [&] {
        const int last = p.lastHorseLine();
        std::vector<int> axes;
        for (int i = 0; i <= last && static_cast<int>(axes.size()) < axisCount; ++i) {
            if (p.ticked(1, i)) axes.push_back(i);
        }
        const int a = axes.size() > 0 ? axes[0] : kNoLine;
        const int b = axes.size() > 1 ? axes[1] : kNoLine;
        for (int j = 0; j <= last; ++j) {
            if (p.chkAll(2) == 1) {
                p.setChk(2, j, (j == a || j == b || !p.horseLineHasRunner(j)) ? 0 : 1);
            } else {
                p.setChk(2, j, 0);
            }
        }
    });
}

void WheelRules::Chk2Chk_NAGASI_ALL() {
    applyAll("Chk2Chk_NAGASI_ALL", 1);
}

void WheelRules::Chk2Chk_NAGASI2_ALL() {
    applyAll("Chk2Chk_NAGASI2_ALL", 2);
}

}  // namespace kestrova
