#include "selection/PanelLayout.h"

#include <stdexcept>

#include "core/Currency.h"
#include "selection/GenerationDriver.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

namespace {
constexpr int16_t kHorse = 1, kBracket = 0, kShow = -1;
// Wheel codes of the options the layout selects.
constexpr int16_t kOptNagasFirst = 0, kOptNagasJOneAxis = 3;
}  // namespace

PanelLayout::PanelLayout(SelectionEngine& engine) : m_engine(engine), m_panel(engine.panel()) {}

void PanelLayout::Kumi_Ini() {
    OptSiki_Click(siki::kTansho);
}

void PanelLayout::ChkMLT_Click() {
    RunProcedure("ChkMLT_Click", [&] { m_engine.generationDriver().EDIT_CHK(0); });
}

void PanelLayout::OptSiki_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    RunProcedure("OptSiki_Click", [&] {
        if (index < 0 || index > 7) throw std::out_of_range("bet type " + std::to_string(index));
        p.SikiCD = index;
        p.selectOptSiki(index);
        p.unselectOptHos(hos::kNormal);
        SikiCls();
        p.selectOptHos(hos::kNormal);
        if (index >= siki::kWakuren) p.selectOptHos(hos::kFormation);
    });
}

void PanelLayout::SikiCls() {
    SelectionPanel& p = m_panel;
    const auto clearOutputs = [&p] {
        p.KumiCnt = 0;
        p.KumiStr.clear();
        p.lblTensu = "0";
        p.TxtKUMI.clear();
    };
    RunProcedure(
        "SikiCls",
        [&] {
            p.ChkGuard = 1;
            clearOutputs();
            for (int16_t i = 0; i < 8; ++i) p.setOptSikiEnabled(i, true);
            for (int16_t i = 0; i < 4; ++i) p.setOptHosEnabled(i, true);
            p.setChkMltVisible(false);
            p.setChkMlt(0);  // regenerates when it was ticked; the outputs are cleared again below
            for (int16_t code = 0; code < 8; ++code) p.setOptNagasEnabled(code, false);
            for (int row = 1; row <= 3; ++row) p.setRowTitle(row, "");
            for (int i = 0; i < kRowLines; ++i) {
                for (int row = 1; row <= 3; ++row) {
                    p.setLabelVisible(row, i, false);
                    p.setChkVisible(row, i, false);
                    p.setChk(row, i, 0);
                }
            }
            for (int row = 1; row <= 3; ++row) {
                p.setAllCaption(row, "全通り");
                p.setAllVisible(row, false);
                p.setChkAll(row, 0);
            }
            if (p.lastHorseLine() < 8) p.setOptSikiEnabled(siki::kWakuren, false);
            p.ChkGuard = 0;
            // The panel ends empty in every case: a regeneration run above (マルチ or an all-box being
            // cleared) must not leave combinations of the rows that were just cleared.
            clearOutputs();
        },
        [&p] { p.ChkGuard = 0; });
}

void PanelLayout::OptHos_Click(int16_t index) {
    SelectionPanel& p = m_panel;
    RunProcedure("OptHos_Click", [&] {
        if (!UW_Chk()) return;
        p.HosCD = index;
        SikiCls();
        layOut(index);
        const bool anyRunner = UWA_ALL_Chk();
        for (int row = 1; row <= 3; ++row) {
            if (p.allBox(row).visible) p.setAllEnabled(row, anyRunner);
        }
    });
}

void PanelLayout::titles(const char* row1, const char* row2, const char* row3) {
    m_panel.setRowTitle(1, row1);
    m_panel.setRowTitle(2, row2);
    m_panel.setRowTitle(3, row3);
}

void PanelLayout::showAll(int row) {
    m_panel.setAllVisible(row, true);
}

void PanelLayout::layOut(int16_t mode) {
    SelectionPanel& p = m_panel;
    switch (p.SikiCD) {
        case siki::kTansho:
        case siki::kFukusho:
            titles("馬番選択", "", "");
            Chk_Use(1, kHorse, kShow);
            for (int16_t i = 1; i <= 3; ++i) p.setOptHosEnabled(i, false);
            return;
        case siki::kWakuren:
            switch (mode) {
                case hos::kNormal:
                    titles("枠選択", "", "");
                    Chk_Use(1, kBracket, kShow);
                    showAll(1);
                    p.setAllCaption(1, "ゾロ目");
                    return;
                case hos::kWheel:
                    titles("軸", "相手", "");
                    Chk_Use(1, kBracket, kShow);
                    Chk_Use(2, kBracket, kShow);
                    showAll(2);
                    return;
                case hos::kBox:
                    titles("枠選択", "", "");
                    Chk_Use(1, kBracket, kShow);
                    showAll(1);
                    return;
                case hos::kFormation:
                    titles("枠１", "枠２", "");
                    Chk_Use(1, kBracket, kShow);
                    Chk_Use(2, kBracket, kShow);
                    showAll(1);
                    showAll(2);
                    return;
                default:
                    return;
            }
        case siki::kUmaren:
        case siki::kWide:
            switch (mode) {
                case hos::kNormal:
                    titles("馬番選択", "", "");
                    Chk_Use(1, kHorse, kShow);
                    return;
                case hos::kWheel:
                    titles("軸", "相手", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    showAll(2);
                    return;
                case hos::kBox:
                    titles("馬番選択", "", "");
                    Chk_Use(1, kHorse, kShow);
                    showAll(1);
                    return;
                case hos::kFormation:
                    titles("馬番１", "馬番２", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    showAll(1);
                    showAll(2);
                    return;
                default:
                    return;
            }
        case siki::kUmatan:
            switch (mode) {
                case hos::kNormal:
                    titles("１着", "２着", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    return;
                case hos::kWheel:
                    p.setOptNagasEnabled(0, true);
                    p.setOptNagasEnabled(1, true);
                    p.setChkMltVisible(true);
                    p.setChkMlt(0);
                    p.selectOptNagas(kOptNagasFirst);
                    titles("１着軸", "相手", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    showAll(2);
                    return;
                case hos::kBox:
                    titles("馬番選択", "", "");
                    Chk_Use(1, kHorse, kShow);
                    showAll(1);
                    return;
                case hos::kFormation:
                    titles("１着", "２着", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    showAll(1);
                    showAll(2);
                    return;
                default:
                    return;
            }
        case siki::kSanrenpuku:
            switch (mode) {
                case hos::kNormal:
                    titles("馬番選択", "", "");
                    Chk_Use(1, kHorse, kShow);
                    return;
                case hos::kWheel:
                    p.setOptNagasEnabled(3, true);
                    p.setOptNagasEnabled(4, true);
                    titles("軸", "相手", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    showAll(2);
                    p.selectOptNagas(kOptNagasJOneAxis);
                    return;
                case hos::kBox:
                    titles("馬番選択", "", "");
                    Chk_Use(1, kHorse, kShow);
                    showAll(1);
                    return;
                case hos::kFormation:
                    titles("馬番１選択", "馬番２選択", "馬番３選択");
                    for (int16_t row = 1; row <= 3; ++row) Chk_Use(row, kHorse, kShow);
                    for (int row = 1; row <= 3; ++row) showAll(row);
                    return;
                default:
                    return;
            }
        case siki::kSanrentan:
            switch (mode) {
                case hos::kNormal:
                    titles("１着", "２着", "３着");
                    for (int16_t row = 1; row <= 3; ++row) Chk_Use(row, kHorse, kShow);
                    return;
                case hos::kWheel:
                    for (int16_t code = 0; code <= 2; ++code) p.setOptNagasEnabled(code, true);
                    for (int16_t code = 5; code <= 7; ++code) p.setOptNagasEnabled(code, true);
                    p.setChkMltVisible(true);
                    p.setChkMlt(0);
                    p.selectOptNagas(kOptNagasFirst);
                    titles("１着軸", "相手", "");
                    Chk_Use(1, kHorse, kShow);
                    Chk_Use(2, kHorse, kShow);
                    showAll(2);
                    return;
                case hos::kBox:
                    titles("馬番選択", "", "");
                    Chk_Use(1, kHorse, kShow);
                    showAll(1);
                    return;
                case hos::kFormation:
                    titles("１着", "２着", "３着");
                    for (int16_t row = 1; row <= 3; ++row) Chk_Use(row, kHorse, kShow);
                    for (int row = 1; row <= 3; ++row) showAll(row);
                    return;
                default:
                    return;
            }
        default:
            return;
    }
}

void PanelLayout::Chk_Use(int16_t row, int16_t horse, int16_t visible) {
    SelectionPanel& p = m_panel;
    RunProcedure("Chk_Use", [&] {
        if (row < 1 || row > 3) return;
        const int last = horse != 0 ? p.lastHorseLine() : kBracketLines - 1;
        for (int i = 0; i <= last; ++i) {
            p.setLabelVisible(row, i, visible != 0);
            p.setChkVisible(row, i, visible != 0);
            const bool runner = horse != 0 ? p.horseLineHasRunner(i) : p.bracketHasRunner(i);
            p.setLabelEnabled(row, i, runner);
            p.setChkEnabled(row, i, runner);
        }
    });
}

bool PanelLayout::UW_Chk() {
    bool present = false;
    RunProcedure("UW_Chk", [&] {
        const RunnerData& r = m_panel.runners();
        present = IsNumeric(r.Uma1[0]) && IsNumeric(r.Waku1[0]);
    });
    return present;
}

bool PanelLayout::UWA_ALL_Chk() {
    bool any = false;
    RunProcedure("UWA_ALL_Chk", [&] {
        const RunnerData& r = m_panel.runners();
        for (int i = 0; i <= m_panel.lastHorseLine(); ++i) {
            if (r.Uma1[static_cast<size_t>(i)] == "1") {
                any = true;
                return;
            }
        }
    });
    return any;
}

}  // namespace kestrova
