/*
 * Applies a changed box in row 2 or 3, or a changed all-box of rows 1 to 3, to the rest of its row
 * and then has the combinations regenerated. Bet type (SikiCD), mode (HosCD) and wheel code
 * (NagasCD) choose the rule, which runs here or in the wheel, ordered-row or trifecta-axis rules.
 * Panel setters run click handlers nested inside the statement that changes a value, so these
 * methods re-enter each other through the engine. Two shared panel flags control that: ChkGuard
 * makes the row 2 and 3 box handlers return at once, and EditSkip holds back their regeneration.
 */
#include "selection/RowTwoThreeRules.h"

#include "core/UserInterface.h"
#include "selection/GenerationDriver.h"
#include "selection/OrderedRowRules.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "selection/TrifectaAxisRules.h"
#include "selection/WheelRules.h"

namespace kestrova {

namespace {
// Inclusive upper bound, as the row loops run with `<=`: 8 bracket lines give 0 to 7.
constexpr int16_t kLastBracketLine = kBracketLines - 1;
// A wheel code as used to index optNagas(), not a position inside one of the smaller option
// arrays.
constexpr int kOneAxisOption = 3;
}  // namespace

// The parts are fetched from the engine at each use, not here, because the engine is still
// creating them while this constructor runs.
RowTwoThreeRules::RowTwoThreeRules(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

void RowTwoThreeRules::releaseAllBox(int row, int16_t line, int16_t last) {
    SelectionPanel& p = m_panel;
    if (p.chkAll(row) != 1 || p.ticked(row, line)) return;
    // Must come before the re-ticking: its nested handler may clear the row, and the box handlers
    // run by the re-ticking return from here early only because the all-box is already 0.
    p.setChkAll(row, 0);
    if (row == 2) {
        Chk2Chk_On_Off(line, last, 0);
    } else {
        Chk3Chk_On_Off(line, last, 0);
    }
}

// Runs after the box has its new value. The row rule comes first and the regeneration last, so the
// combinations are built from the adjusted row.
void RowTwoThreeRules::chk2_Click(int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure("chk2_Click", [&] {
        // ChkALL_Chk raises the guard while it writes a whole row; without this return each box it
        // changes would apply the row rules again.
        if (p.ChkGuard == 1) return;
        const auto lastHorse = static_cast<int16_t>(p.lastHorseLine());
        const int16_t mode = p.HosCD;
        switch (p.SikiCD) {
            case siki::kWakuren:
                if (mode == hos::kWheel || mode == hos::kBox || mode == hos::kFormation)
                    releaseAllBox(2, line, kLastBracketLine);
                break;
            case siki::kUmaren:
            case siki::kWide:
            case siki::kSanrenpuku:
                if (mode == hos::kWheel) m_engine.wheelRules().Chk2Chk_NAGASI(line);
                if (mode == hos::kFormation) releaseAllBox(2, line, lastHorse);
                break;
            case siki::kUmatan:
                if (mode == hos::kNormal) m_engine.orderedRowRules().Chk_UMATAN_TU(2, line);
                if (mode == hos::kWheel) m_engine.wheelRules().Chk2Chk_NAGASI(line);
                if (mode == hos::kFormation) releaseAllBox(2, line, lastHorse);
                break;
            case siki::kSanrentan:
                if (mode == hos::kNormal) m_engine.orderedRowRules().Chk_SANTAN_TU(2, line);
                if (mode == hos::kWheel) {
                    // Codes 3 and 4 have no row 2 rule here, but the click still regenerates
                    // below.
                    switch (p.NagasCD) {
                        case 0:
                        case 1:
                        case 2:
                            m_engine.wheelRules().Chk2Chk_NAGASI(line);
                            break;
                        case 5:
                            m_engine.trifectaAxisRules().Chk2Chk_SANTAN12(line);
                            break;
                        case 6:
                            m_engine.trifectaAxisRules().Chk2Chk_SANTAN13(line);
                            break;
                        case 7:
                            m_engine.trifectaAxisRules().Chk2Chk_SANTAN23(line);
                            break;
                        default:
                            break;
                    }
                }
                if (mode == hos::kBox || mode == hos::kFormation) releaseAllBox(2, line, lastHorse);
                break;
            default:
                break;
        }
        // While EditSkip is 1 the procedure that raised it regenerates itself, so a bulk change
        // does not do so once per box.
        if (p.EditSkip != 1) m_engine.generationDriver().EDIT_CHK(0);
    });
}

// Row 3 has rules for two bet types only; with another type the click goes straight to the
// regeneration.
void RowTwoThreeRules::chk3_Click(int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure("chk3_Click", [&] {
        if (p.ChkGuard == 1) return;
        const auto lastHorse = static_cast<int16_t>(p.lastHorseLine());
        const int16_t mode = p.HosCD;
        if (p.SikiCD == siki::kSanrenpuku) {
            if (mode == hos::kFormation && p.EditSkip != 1) releaseAllBox(3, line, lastHorse);
        } else if (p.SikiCD == siki::kSanrentan) {
            if (mode == hos::kNormal) m_engine.orderedRowRules().Chk_SANTAN_TU(3, line);
            if (mode == hos::kWheel) {
                switch (p.NagasCD) {
                    case 5:
                        m_engine.trifectaAxisRules().Chk3Chk_SANTAN12(line);
                        break;
                    case 6:
                        m_engine.trifectaAxisRules().Chk3Chk_SANTAN13(line);
                        break;
                    case 7:
                        m_engine.trifectaAxisRules().Chk3Chk_SANTAN23(line);
                        break;
                    default:
                        break;
                }
            }
            if (mode == hos::kBox || mode == hos::kFormation) releaseAllBox(3, line, lastHorse);
        }
        if (p.EditSkip != 1) m_engine.generationDriver().EDIT_CHK(0);
    });
}

void RowTwoThreeRules::setRowAround(int row, int16_t line, int16_t last, int16_t flag) {
    SelectionPanel& p = m_panel;
    for (int j = 0; j <= last; ++j) {
        if (!p.chkEnabled(row, j)) {
            p.setChk(row, j, 0);
        } else if (flag == 1) {
            p.setChk(row, j, j == line ? 1 : 0);
        } else {
            p.setChk(row, j, j == line ? 0 : 1);
        }
    }
}

void RowTwoThreeRules::Chk2Chk_On_Off(int16_t line, int16_t last, int16_t flag) {
    RunProcedure("Chk2Chk_On_Off", [&] { setRowAround(2, line, last, flag); });
}

void RowTwoThreeRules::Chk3Chk_On_Off(int16_t line, int16_t last, int16_t flag) {
    RunProcedure("Chk3Chk_On_Off", [&] { setRowAround(3, line, last, flag); });
}

// Also runs when code resets the all-box, not just on a user's click, so the called procedures
// must handle the value 0 as well as 1.
void RowTwoThreeRules::ChkALL1_Click() {
    SelectionPanel& p = m_panel;
    RunProcedure("ChkALL1_Click", [&] {
        const auto lastHorse = static_cast<int16_t>(p.lastHorseLine());
        const int16_t mode = p.HosCD;
        const bool boxOrFormation = mode == hos::kBox || mode == hos::kFormation;
        switch (p.SikiCD) {
            case siki::kWakuren:
                // In this mode the all-box of row 1 is the same-bracket box, so it must not tick
                // the row.
                if (mode == hos::kNormal) zorome();
                if (boxOrFormation) ChkALL_Chk(1, kLastBracketLine, 0);
                break;
            case siki::kUmaren:
            case siki::kWide:
            case siki::kUmatan:
            case siki::kSanrenpuku:
                if (boxOrFormation) ChkALL_Chk(1, lastHorse, 1);
                break;
            case siki::kSanrentan:
                if (mode == hos::kWheel || boxOrFormation) ChkALL_Chk(1, lastHorse, 1);
                break;
            default:
                break;
        }
    });
}

void RowTwoThreeRules::ChkALL2_Click() {
    SelectionPanel& p = m_panel;
    RunProcedure("ChkALL2_Click", [&] {
        const auto lastHorse = static_cast<int16_t>(p.lastHorseLine());
        const int16_t mode = p.HosCD;
        switch (p.SikiCD) {
            case siki::kWakuren:
                if (mode == hos::kWheel || mode == hos::kFormation) ChkALL_Chk(2, kLastBracketLine, 0);
                break;
            case siki::kUmaren:
            case siki::kWide:
            case siki::kUmatan:
                if (mode == hos::kWheel) m_engine.wheelRules().Chk2Chk_NAGASI_ALL();
                if (mode == hos::kFormation) ChkALL_Chk(2, lastHorse, 1);
                break;
            case siki::kSanrenpuku:
                if (mode == hos::kWheel) {
                    // For this bet type the selected wheel option, not NagasCD, decides which of
                    // the two wheel procedures fills the row.
                    if (p.optNagas().isSelected(kOneAxisOption)) {
                        m_engine.wheelRules().Chk2Chk_NAGASI_ALL();
                    } else {
                        m_engine.wheelRules().Chk2Chk_NAGASI2_ALL();
                    }
                }
                if (mode == hos::kFormation) ChkALL_Chk(2, lastHorse, 1);
                break;
            case siki::kSanrentan:
                if (mode == hos::kWheel || mode == hos::kFormation) ChkALL_Chk(2, lastHorse, 1);
                break;
            default:
                break;
        }
    });
}

void RowTwoThreeRules::ChkALL3_Click() {
    SelectionPanel& p = m_panel;
    RunProcedure("ChkALL3_Click", [&] {
        const int16_t mode = p.HosCD;
        const bool applies =
            (p.SikiCD == siki::kSanrenpuku && mode == hos::kFormation) ||
            (p.SikiCD == siki::kSanrentan && (mode == hos::kWheel || mode == hos::kFormation));
        if (applies) ChkALL_Chk(3, static_cast<int16_t>(p.lastHorseLine()), 1);
    });
}

void RowTwoThreeRules::zorome() {
    SelectionPanel& p = m_panel;
    // Reached on unticking by the user and also nested from the setChkAll(1, 0) calls below, which
    // is how a refused choice still gets its regeneration.
    if (p.chkAll(1) != 1) {
        m_engine.generationDriver().EDIT_CHK(0);
        return;
    }
    int count = 0;
    int first = kNoLine;
    for (int i = 0; i <= kLastBracketLine; ++i) {
        if (!p.ticked(1, i)) continue;
        if (count == 0) first = i;
        ++count;
    }
    if (count == 1) {
        // `first` is a real line here, since count is 1; kNoLine (99) would make the lookup throw.
        if (p.bracketRunnerCount(first) == 1) {
            p.setChkAll(1, 0);
            MsgInfo("枠１頭の為、ゾロ目では選択できません");
        }
        m_engine.generationDriver().EDIT_CHK(0);
    } else if (count >= 2) {
        // The nested handler regenerates before the message appears, so this branch needs no
        // EDIT_CHK of its own.
        p.setChkAll(1, 0);
        MsgInfo("ゾロ目の場合、選択は１つです。");
    }
}

void RowTwoThreeRules::ChkALL_Chk(int16_t row, int16_t last, int16_t horses) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "ChkALL_Chk",
        [&] {
            // Both flags go up before the first box changes, as setChk runs the box's handler at
            // once.
            p.ChkGuard = 1;
            p.EditSkip = 1;
            if (row >= 1 && row <= 3) {
                // Read once before the loop, so the whole row gets the same value.
                const int16_t value = p.chkAll(row);
                for (int j = 0; j <= last; ++j) {
                    const bool runner = horses != 0 ? p.horseLineHasRunner(j) : p.bracketHasRunner(j);
                    if (!runner) {
                        p.setChkEnabled(row, j, false);
                    } else if (!p.chkEnabled(row, j)) {
                        p.setChk(row, j, 0);
                    } else {
                        p.setChk(row, j, value);
                    }
                }
            }
            // The guard drops before the regeneration, but EditSkip stays 1 until it is done, so
            // boxes of rows 2 and 3 changed during EDIT_CHK would not start another one.
            p.ChkGuard = 0;
            m_engine.generationDriver().EDIT_CHK(0);
            p.EditSkip = 0;
        },
        [&p] {
            // Lowers both flags when the body does not reach its end; a ChkGuard left at 1 would
            // make chk2_Click and chk3_Click ignore later clicks.
            p.ChkGuard = 0;
            p.EditSkip = 0;
        });
}

// ChkGuard is not raised here, so unticking a box runs chk2_Click unless the caller has set it.
void RowTwoThreeRules::Chk2Chk_ALL_On_Off(int16_t line, int16_t last) {
    SelectionPanel& p = m_panel;
    RunProcedure("Chk2Chk_ALL_On_Off", [&] {
        for (int j = 0; j <= last; ++j) {
            p.setChk(2, j, 0);
            p.setChkEnabled(2, j, true);
        }
        // Has to precede the all-box: where ChkALL2_Click fills the row through ChkALL_Chk, the
        // disabled box `line` ends unticked while the enabled runner lines get 1.
        p.setChkEnabled(2, line, false);
        p.setChkAll(2, 1);
    });
}

}  // namespace kestrova
