/*
 * Prepares the panel when the user picks a kind of wheel. Each click handler checks its index,
 * stores the kind in NagasCD, sets titles and all-boxes, and then resets the horse lines with
 * ChkGuard raised. The codes 0 to 2, 3 to 4 and 5 to 7 do not overlap, so NagasCD alone tells
 * which group was used; TripleGenerators::santanWheel branches on it.
 */
#include "selection/WheelKinds.h"

#include <stdexcept>

#include "selection/PanelLayout.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

WheelKinds::WheelKinds(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

// Touches just the all-boxes that are visible, so callers must set visibility first. With no
// runner to stand for, an all-box is disabled.
void WheelKinds::enablePartnerAllBoxes() {
    const bool anyRunner = m_engine.layout().UWA_ALL_Chk();
    for (int row = 1; row <= 3; ++row) {
        if (m_panel.allBox(row).visible) m_panel.setAllEnabled(row, anyRunner);
    }
}

void WheelKinds::OptNagas_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "OptNagas_Click",
        [&] {
            static const char* const axisTitles[3] = {"１着軸", "２着軸", "３着軸"};
            // Checked before anything is changed, so a bad index leaves NagasCD and the rows as
            // they were.
            if (index < 0 || index > 2) throw std::out_of_range("wheel option " + std::to_string(index));
            p.NagasCD = index;
            p.setChkMlt(0);
            p.setRowTitle(3, "");
            p.setAllVisible(3, false);
            p.setRowTitle(1, axisTitles[index]);
            p.setAllVisible(1, false);
            p.setRowTitle(2, "相手");
            p.setAllVisible(2, true);
            p.setChkAll(2, 0);
            enablePartnerAllBoxes();
            // Holds back the boxes' own click rules while the lines are reset; otherwise each
            // changed box could start recomputing rows that are only half prepared.
            p.ChkGuard = 1;
            for (int i = 0; i <= p.lastHorseLine(); ++i) {
                for (int row = 1; row <= 2; ++row) {
                    p.setLabelVisible(row, i, true);
                    p.setChkVisible(row, i, true);
                    p.setChk(row, i, 0);
                }
                // One-axis wheels show a single partner row. Row 3 is hidden and emptied here, and
                // the generator later fills it from row 2 to form pairs of partners.
                p.setLabelVisible(3, i, false);
                p.setChkVisible(3, i, false);
                p.setChk(3, i, 0);
                const bool runner = p.horseLineHasRunner(i);
                // Lines without a runner stay visible but cannot be ticked.
                p.setChkEnabled(1, i, runner);
                p.setChkEnabled(2, i, runner);
                p.setChkEnabled(3, i, false);
            }
            p.ChkGuard = 0;
        },
        [&p] { p.ChkGuard = 0; });
}

void WheelKinds::OptNagasJ_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "OptNagasJ_Click",
        [&] {
            if (index < 0 || index > 1) throw std::out_of_range("wheel option " + std::to_string(index));
            // Index 0 becomes 3 and index 1 becomes 4. The multi box is not reset here, unlike in
            // the other two handlers.
            p.NagasCD = static_cast<int16_t>(index + 3);
            p.setRowTitle(3, "");
            p.setAllVisible(3, false);
            p.setRowTitle(1, "軸");
            p.setAllVisible(1, false);
            p.setRowTitle(2, "相手");
            p.setAllVisible(2, true);
            p.setChkAll(2, 0);
            enablePartnerAllBoxes();
            p.ChkGuard = 1;
            for (int i = 0; i <= p.lastHorseLine(); ++i) {
                // For a line without a runner just the boxes are disabled; its visibility and
                // ticks are not touched in this handler.
                if (!p.horseLineHasRunner(i)) {
                    for (int row = 1; row <= 3; ++row) p.setChkEnabled(row, i, false);
                    continue;
                }
                for (int row = 1; row <= 2; ++row) {
                    p.setLabelVisible(row, i, true);
                    p.setChkVisible(row, i, true);
                    p.setLabelEnabled(row, i, true);
                    p.setChkEnabled(row, i, true);
                    p.setChk(row, i, 0);
                }
                p.setLabelVisible(3, i, false);
                p.setChkVisible(3, i, false);
                p.setLabelEnabled(3, i, false);
                p.setChkEnabled(3, i, false);
                p.setChk(3, i, 0);
            }
            p.ChkGuard = 0;
        },
        [&p] { p.ChkGuard = 0; });
}

void WheelKinds::OptNagasC_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "OptNagasC_Click",
        [&] {
            // Titles of rows 1 / 2 / 3 and the row of the partners (whose all-box is shown).
            static const char* const rowTitles[3][3] = {
                {"１着", "２着", "相手"}, {"１着", "相手", "３着"}, {"相手", "２着", "３着"}};
            // The partner row is the finishing position that no axis holds: index 1 fixes first
            // and third, so the partners are in row 2. This must agree with santanWheel, where
            // code 6 loops over rows 1 and 3 as the axes.
            static const int partnerRow[3] = {3, 2, 1};
            if (index < 0 || index > 2) throw std::out_of_range("wheel option " + std::to_string(index));
            p.NagasCD = static_cast<int16_t>(index + 5);
            p.setChkMlt(0);
            for (int row = 1; row <= 3; ++row) {
                p.setRowTitle(row, rowTitles[index][row - 1]);
                // The all-box is offered for the partners alone, since an axis row holds one
                // horse. It starts cleared, like the boxes below.
                const bool partner = row == partnerRow[index];
                p.setAllVisible(row, partner);
                if (partner) p.setChkAll(row, 0);
            }
            enablePartnerAllBoxes();
            p.ChkGuard = 1;
            for (int i = 0; i <= p.lastHorseLine(); ++i) {
                const bool runner = p.horseLineHasRunner(i);
                for (int row = 1; row <= 3; ++row) {
                    p.setLabelVisible(row, i, true);
                    p.setChkVisible(row, i, true);
                    p.setChk(row, i, 0);
                    // All three rows stay in use for this group, so they differ just in title and
                    // all-box and not in their boxes.
                    p.setChkEnabled(row, i, runner);
                }
            }
            p.ChkGuard = 0;
        },
        [&p] { p.ChkGuard = 0; });
}

}  // namespace kestrova
