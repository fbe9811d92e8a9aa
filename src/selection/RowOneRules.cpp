#include "selection/RowOneRules.h"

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
constexpr int16_t kLastBracketLine = kBracketLines - 1;
// One-axis ３連複 is the wheel option "軸１頭" (wheel code 3).
constexpr int kOneAxisOption = 3;
}  // namespace

RowOneRules::RowOneRules(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

template <class Body>
void RowOneRules::guardedRule(const char* name, Body&& body) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        name,
        [&] {
            p.ChkGuard = 1;
            body();
            p.ChkGuard = 0;
        },
        [&p] { p.ChkGuard = 0; });
}

void RowOneRules::chk1_Click(int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure("chk1_Click", [&] {
        if (p.ChkGuard == 1) return;
        switch (p.SikiCD) {
            case siki::kTansho:
            case siki::kFukusho:
                Chk1Chk_TANFUKU(line);
                break;
            case siki::kWakuren:
                Chk1Chk_WAKUREN(line);
                break;
            case siki::kUmaren:
            case siki::kWide:
                Chk1Chk_UMAREN_WIDE(line);
                break;
            case siki::kUmatan:
                Chk1Chk_UMATAN(line);
                break;
            case siki::kSanrenpuku:
                Chk1Chk_SANRENFUKU(line);
                break;
            case siki::kSanrentan:
                Chk1Chk_SANRENTAN(line);
                break;
            default:
                break;
        }
        if (p.EditSkip != 1) m_engine.generationDriver().EDIT_CHK(0);
    });
}

void RowOneRules::Chk1Chk_TANFUKU(int16_t) {
    // 単勝 and 複勝 take any number of horses in row 1.
}

void RowOneRules::releaseAllBox(int16_t line, int16_t last) {
    SelectionPanel& p = m_panel;
    if (p.chkAll(1) != 1 || p.ticked(1, line)) return;
    p.setChkAll(1, 0);
    Chk1Chk_On_Off(line, last, 0);
}

void RowOneRules::Chk1Chk_WAKUREN(int16_t line) {
    SelectionPanel& p = m_panel;
    guardedRule("Chk1Chk_WAKUREN", [&] {
        switch (p.HosCD) {
            case hos::kNormal:
                if (!p.ticked(1, line)) return;
                if (p.chkAll(1) == 1) {
                    Chk1Chk(line, 2);
                    if (p.bracketRunnerCount(line) == 1 && p.ticked(1, line)) {
                        p.setChk(1, line, 0);
                        MsgInfo("枠１頭の為、ゾロ目では選択できません");
                    }
                } else {
                    Chk1Chk(line, 3);
                }
                return;
            case hos::kWheel:
                if (p.ticked(1, line)) Chk1Chk_On_Off(line, kLastBracketLine, 1);
                return;
            case hos::kBox:
            case hos::kFormation:
                releaseAllBox(line, kLastBracketLine);
                return;
            default:
                return;
        }
    });
}

void RowOneRules::Chk1Chk_UMAREN_WIDE(int16_t line) {
    SelectionPanel& p = m_panel;
    guardedRule("Chk1Chk_UMAREN_WIDE", [&] {
        switch (p.HosCD) {
            case hos::kNormal:
                if (p.ticked(1, line)) Chk1Chk(line, 3);
                return;
            case hos::kWheel:
                m_engine.wheelRules().Chk1Chk_NAGASI(line);
                return;
            case hos::kBox:
            case hos::kFormation:
                releaseAllBox(line, static_cast<int16_t>(p.lastHorseLine()));
                return;
            default:
                return;
        }
    });
}

void RowOneRules::Chk1Chk_UMATAN(int16_t line) {
    SelectionPanel& p = m_panel;
    guardedRule("Chk1Chk_UMATAN", [&] {
        switch (p.HosCD) {
            case hos::kNormal:
                m_engine.orderedRowRules().Chk_UMATAN_TU(1, line);
                return;
            case hos::kWheel:
                m_engine.wheelRules().Chk1Chk_NAGASI(line);
                return;
            case hos::kBox:
            case hos::kFormation:
                releaseAllBox(line, static_cast<int16_t>(p.lastHorseLine()));
                return;
            default:
                return;
        }
    });
}

void RowOneRules::Chk1Chk_SANRENFUKU(int16_t line) {
    SelectionPanel& p = m_panel;
    guardedRule("Chk1Chk_SANRENFUKU", [&] {
        switch (p.HosCD) {
            case hos::kNormal:
                if (p.ticked(1, line)) Chk1Chk(line, 4);
                return;
            case hos::kWheel:
                if (p.optNagas().isSelected(kOneAxisOption)) {
                    m_engine.wheelRules().Chk1Chk_NAGASI(line);
                } else {
                    m_engine.wheelRules().Chk1Chk_NAGASI2(line);
                }
                return;
            case hos::kBox:
            case hos::kFormation:
                if (p.EditSkip != 1) releaseAllBox(line, static_cast<int16_t>(p.lastHorseLine()));
                return;
            default:
                return;
        }
    });
}

void RowOneRules::Chk1Chk_SANRENTAN(int16_t line) {
    SelectionPanel& p = m_panel;
    guardedRule("Chk1Chk_SANRENTAN", [&] {
        switch (p.HosCD) {
            case hos::kNormal:
                m_engine.orderedRowRules().Chk_SANTAN_TU(1, line);
                return;
            case hos::kWheel:
                switch (p.NagasCD) {
                    case 0:
                    case 1:
                    case 2:
                        m_engine.wheelRules().Chk1Chk_NAGASI(line);
                        return;
                    case 5:
                        m_engine.trifectaAxisRules().Chk1Chk_SANTAN12(line);
                        return;
                    case 6:
                        m_engine.trifectaAxisRules().Chk1Chk_SANTAN13(line);
                        return;
                    case 7:
                        m_engine.trifectaAxisRules().Chk1Chk_SANTAN23(line);
                        return;
                    default:
                        return;
                }
            case hos::kBox:
            case hos::kFormation:
                releaseAllBox(line, static_cast<int16_t>(p.lastHorseLine()));
                return;
            default:
                return;
        }
    });
}

void RowOneRules::Chk1Chk(int16_t line, int16_t limit) {
    SelectionPanel& p = m_panel;
    RunProcedure("Chk1Chk", [&] {
        int count = 0;
        for (int i = 0; i <= p.lastHorseLine(); ++i) {
            if (p.ticked(1, i)) ++count;
        }
        if (count > limit - 1) {
            p.setChk(1, line, 0);
            MsgInfo("これ以上選択できません！");
        }
    });
}

void RowOneRules::Chk1Chk_On_Off(int16_t line, int16_t last, int16_t flag) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        "Chk1Chk_On_Off",
        [&] {
            p.ChkGuard = 1;
            for (int j = 0; j <= last; ++j) {
                if (!p.chkEnabled(1, j)) {
                    p.setChk(1, j, 0);
                } else if (flag == 1) {
                    p.setChk(1, j, j == line ? 1 : 0);
                } else {
                    p.setChk(1, j, j == line ? 0 : 1);
                }
            }
            p.ChkGuard = 0;
        },
        [&p] { p.ChkGuard = 0; });
}

}  // namespace kestrova
