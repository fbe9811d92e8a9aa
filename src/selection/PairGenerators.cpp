#include "selection/PairGenerators.h"

#include <algorithm>

#include "core/UserInterface.h"
#include "selection/GenerationDriver.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

namespace {
bool contains(const std::vector<int>& lines, int line) {
    return std::binary_search(lines.begin(), lines.end(), line);
}
}  // namespace

PairGenerators::PairGenerators(SelectionEngine& engine)
    : m_engine(engine), m_panel(engine.panel()), m_driver(engine.generationDriver()) {}

bool PairGenerators::KUMI_TAN_FUKU(int16_t showMsg) {
    return RunProcedure("KUMI_TAN_FUKU", [&] {
        const auto row1 = m_driver.tickedLines(1, m_panel.lastHorseLine());
        if (row1.empty()) {
            if (showMsg == 1) MsgInfo("馬番が選択されていません！");
            return;
        }
        for (const int a : row1) {
            m_panel.KumiStr += GenerationDriver::MkUban(a);
            m_panel.KumiStr += ',';
            ++m_panel.KumiCnt;
        }
    });
}

bool PairGenerators::KUMI_WAKUREN(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    return RunProcedure("KUMI_WAKUREN", [&] {
        const int last = kBracketLines - 1;
        const auto W = GenerationDriver::MkWban;
        switch (p.HosCD) {
            case hos::kNormal: {
                const auto row1 = m_driver.tickedLines(1, last);
                if (p.chkAll(1) == 1) {
                    if (row1.empty()) {
                        if (showMsg == 1) MsgInfo("ゾロ目の時は、枠番を１つ選択して下さい。");
                        return;
                    }
                    p.KumiStr = W(row1[0]) + kKumiDash + W(row1[0]);
                    p.KumiCnt = 1;
                } else {
                    if (row1.size() < 2) {
                        if (showMsg == 1) MsgInfo("枠番が選択されていません！！");
                        return;
                    }
                    p.KumiStr = W(row1[0]) + kKumiDash + W(row1[1]);
                    p.KumiCnt = 1;
                }
                return;
            }
            case hos::kWheel: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                for (const int a : row1) {
                    for (const int c : row2) {
                        if (c == a) {
                            if (p.bracketRunnerCount(a) > 1) m_driver.append(W(a), kKumiDash, W(a));
                        } else {
                            m_driver.append(W(std::min(a, c)), kKumiDash, W(std::max(a, c)));
                        }
                    }
                }
                return;
            }
            case hos::kBox: {
                m_driver.copyRow(1, 2, last);
                const auto row1 = m_driver.tickedLines(1, last);
                for (size_t x = 0; x < row1.size(); ++x) {
                    for (size_t y = x + 1; y < row1.size(); ++y)
                        m_driver.append(W(row1[x]), kKumiDash, W(row1[y]));
                }
                return;
            }
            case hos::kFormation: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                for (const int a : row1) {
                    for (const int c : row2) {
                        if (c == a) {
                            if (p.bracketRunnerCount(a) > 1) m_driver.append(W(a), kKumiDash, W(a));
                        } else if (a < c) {
                            m_driver.append(W(a), kKumiDash, W(c));
                        } else if (!(contains(row1, c) && contains(row2, a))) {
                            m_driver.append(W(c), kKumiDash, W(a));
                        }
                    }
                }
                return;
            }
            default:
                return;
        }
    });
}

bool PairGenerators::KUMI_UMAREN_WAIDO(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    return RunProcedure("KUMI_UMAREN_WAIDO", [&] {
        const int last = p.lastHorseLine();
        const auto U = GenerationDriver::MkUban;
        switch (p.HosCD) {
            case hos::kNormal: {
                const auto row1 = m_driver.tickedLines(1, last);
                if (row1.size() < 2) {
                    if (showMsg == 1) MsgInfo("馬番を２つ選択して下さい。");
                    return;
                }
                p.KumiStr = U(row1[0]) + kKumiDash + U(row1[1]);
                p.KumiCnt = 1;
                return;
            }
            case hos::kWheel: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                for (const int a : row1) {
                    for (const int c : row2) m_driver.append(U(std::min(a, c)), kKumiDash, U(std::max(a, c)));
                }
                return;
            }
            case hos::kBox: {
                m_driver.copyRow(1, 2, last);
                const auto row1 = m_driver.tickedLines(1, last);
                for (size_t x = 0; x < row1.size(); ++x) {
                    for (size_t y = x + 1; y < row1.size(); ++y)
                        m_driver.append(U(row1[x]), kKumiDash, U(row1[y]));
                }
                return;
            }
            case hos::kFormation: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                for (const int a : row1) {
                    for (const int c : row2) {
                        if (c == a) continue;
                        if (a < c) {
                            m_driver.append(U(a), kKumiDash, U(c));
                        } else if (!(contains(row1, c) && contains(row2, a))) {
                            m_driver.append(U(c), kKumiDash, U(a));
                        }
                    }
                }
                return;
            }
            default:
                return;
        }
    });
}

bool PairGenerators::KUMI_UMATAN(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    return RunProcedure("KUMI_UMATAN", [&] {
        const int last = p.lastHorseLine();
        const auto U = GenerationDriver::MkUban;
        switch (p.HosCD) {
            case hos::kNormal: {
                const auto row1 = m_driver.tickedLines(1, last);
                if (row1.empty()) {
                    if (showMsg == 1) MsgInfo("１着を選択して下さい。");
                    return;
                }
                const auto row2 = m_driver.tickedLines(2, last);
                if (row2.empty()) {
                    if (showMsg == 1) MsgInfo("２着を選択して下さい。");
                    return;
                }
                p.KumiStr = U(row1[0]) + kKumiArrow + U(row2[0]);
                p.KumiCnt = 1;
                return;
            }
            case hos::kWheel: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                const bool multi = p.chkMlt() == 1;
                for (const int a : row1) {
                    for (const int c : row2) {
                        if (p.NagasCD == 0) {
                            m_driver.append(U(a), kKumiArrow, U(c));
                            if (multi) m_driver.append(U(c), kKumiArrow, U(a));
                        } else {
                            m_driver.append(U(c), kKumiArrow, U(a));
                            if (multi) m_driver.append(U(a), kKumiArrow, U(c));
                        }
                    }
                }
                return;
            }
            case hos::kBox: {
                m_driver.copyRow(1, 2, last);
                const auto row1 = m_driver.tickedLines(1, last);
                for (const int a : row1) {
                    for (const int c : row1) {
                        if (c != a) m_driver.append(U(a), kKumiArrow, U(c));
                    }
                }
                return;
            }
            case hos::kFormation: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                for (const int a : row1) {
                    for (const int c : row2) {
                        if (c != a) m_driver.append(U(a), kKumiArrow, U(c));
                    }
                }
                return;
            }
            default:
                return;
        }
    });
}

}  // namespace kestrova
