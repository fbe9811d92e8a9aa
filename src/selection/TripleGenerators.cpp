/*
 * Builds three-horse combinations from the ticked lines of the panel's rows, with one entry point
 * for unordered and one for ordered bets. HosCD picks the scheme: a plain pick writes KumiStr and
 * KumiCnt directly, while wheel, box and formation hand their combinations one by one to the
 * driver's append. The wheel schemes have their own methods, which also depend on the wheel option
 * or NagasCD set beforehand on the panel. Box and some wheels copy one row onto another, so
 * generating can change the panel. An unknown HosCD produces nothing.
 */
#include "selection/TripleGenerators.h"

#include <algorithm>
#include <array>

#include "core/UserInterface.h"
#include "selection/GenerationDriver.h"
#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

namespace {
// One-axis ３連複 is the wheel option "軸１頭" (`OptNagasJ`(0), wheel code 3).
constexpr int kOneAxisOption = 3;
}  // namespace

TripleGenerators::TripleGenerators(SelectionEngine& engine)
    : m_engine(engine), m_panel(engine.panel()), m_driver(engine.generationDriver()) {}

bool TripleGenerators::KUMI_SANFUKU(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    return RunProcedure("KUMI_SANFUKU", [&] {
        const int last = p.lastHorseLine();
        const auto U = GenerationDriver::MkUban;
        switch (p.HosCD) {
            case hos::kNormal: {
                const auto row1 = m_driver.tickedLines(1, last);
                // More than three ticks are accepted, but just the first three are used. The
                // return leaves the lambda without throwing, so an incomplete pick is not raised
                // as an error.
                if (row1.size() < 3) {
                    if (showMsg == 1) MsgInfo("馬番を３つ選択して下さい。");
                    return;
                }
                p.KumiStr = U(row1[0]) + kKumiDash + U(row1[1]) + kKumiDash + U(row1[2]);
                p.KumiCnt = 1;
                return;
            }
            case hos::kWheel:
                sanfukuWheel(showMsg);
                return;
            case hos::kBox: {
                // The loops below read row 1 alone; the copies bring rows 2 and 3 in line with it
                // on the panel.
                m_driver.copyRow(1, 2, last);
                m_driver.copyRow(1, 3, last);
                const auto r = m_driver.tickedLines(1, last);
                // Rising indexes give each set of three once, whatever its order: 4 ticked horses
                // yield 4 combinations and 5 yield 10.
                for (size_t a = 0; a < r.size(); ++a) {
                    for (size_t b = a + 1; b < r.size(); ++b) {
                        for (size_t c = b + 1; c < r.size(); ++c)
                            m_driver.append(U(r[a]), kKumiDash, U(r[b]), U(r[c]));
                    }
                }
                return;
            }
            case hos::kFormation: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                const auto row3 = m_driver.tickedLines(3, last);
                for (const int a : row1) {
                    for (const int b : row2) {
                        if (b == a) continue;
                        for (const int c : row3) m_driver.append(U(a), kKumiDash, U(b), U(c));
                    }
                }
                return;
            }
            default:
                return;
        }
    });
}

// The branch is chosen by the selected wheel option, not by NagasCD as in santanWheel. Anything
// other than the one-axis option is handled as two axes.
void TripleGenerators::sanfukuWheel(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    const int last = p.lastHorseLine();
    // Must run before the rows are read: row 3 serves as the second partner list, so that q below
    // runs over the same horses as pp.
    m_driver.copyRow(2, 3, last);
    const auto row1 = m_driver.tickedLines(1, last);
    const auto row2 = m_driver.tickedLines(2, last);
    const auto row3 = m_driver.tickedLines(3, last);
    // Order does not matter in this bet, so the members are sorted by line. Axis 5 with partners 2
    // and 8 comes out as 2, 5, 8, with the axis in the middle.
    const auto appendSorted = [this](int x, int y, int z) {
        std::array<int, 3> m{x, y, z};
        std::sort(m.begin(), m.end());
        m_driver.append(GenerationDriver::MkUban(m[0]), kKumiDash, GenerationDriver::MkUban(m[1]),
                        GenerationDriver::MkUban(m[2]));
    };
    if (p.optNagas().isSelected(kOneAxisOption)) {
        for (const int a : row1) {
            for (const int pp : row2) {
                if (pp == a) continue;
                for (const int q : row3) {
                    // Requiring q above pp takes each partner pair once and excludes pairing a
                    // horse with itself. Partners 1, 3 and 8 give the pairs 1-3, 1-8 and 3-8,
                    // hence three combinations per axis.
                    if (q > pp && q != a) appendSorted(a, pp, q);
                }
            }
        }
        return;
    }
    // An empty axis row ends quietly even with showMsg 1; the message is kept for the case where
    // one axis is there and the second is still to be chosen.
    if (row1.empty()) return;
    if (row1.size() == 1) {
        if (showMsg == 1) MsgInfo("軸馬番２頭選択して下さい。");
        return;
    }
    // The first two ticked lines are the axes, and each remaining partner adds one combination:
    // axes 2 and 5 with partners 1, 7 and 9 give three.
    const int a1 = row1[0];
    const int a2 = row1[1];
    for (const int pp : row2) {
        if (pp != a1 && pp != a2) appendSorted(a1, pp, a2);
    }
}

bool TripleGenerators::KUMI_SANTAN(int16_t showMsg) {
    SelectionPanel& p = m_panel;
    return RunProcedure("KUMI_SANTAN", [&] {
        const int last = p.lastHorseLine();
        const auto U = GenerationDriver::MkUban;
        switch (p.HosCD) {
            case hos::kNormal: {
                static const char* const messages[3] = {"１着を選択して下さい。", "２着を選択して下さい。",
                                                        "３着を選択して下さい。"};
                std::array<int, 3> pick{};
                // Rows are checked in finishing order, so the message names the first position
                // still empty. KumiStr is written after the loop, which means that an incomplete
                // pick leaves it untouched. When a row has several ticks, its first one is taken.
                for (int row = 1; row <= 3; ++row) {
                    const auto lines = m_driver.tickedLines(row, last);
                    if (lines.empty()) {
                        if (showMsg == 1) MsgInfo(messages[row - 1]);
                        return;
                    }
                    pick[static_cast<size_t>(row - 1)] = lines[0];
                }
                p.KumiStr = U(pick[0]) + kKumiArrow + U(pick[1]) + kKumiArrow + U(pick[2]);
                p.KumiCnt = 1;
                return;
            }
            case hos::kWheel:
                santanWheel();
                return;
            case hos::kBox: {
                m_driver.copyRow(1, 2, last);
                m_driver.copyRow(1, 3, last);
                const auto r = m_driver.tickedLines(1, last);
                // All three loops run over the full list because order counts here: 4 ticked
                // horses yield 4 x 3 x 2 = 24 combinations.
                for (const int a : r) {
                    for (const int b : r) {
                        if (b == a) continue;
                        for (const int c : r) {
                            if (c != a && c != b) m_driver.append(U(a), kKumiArrow, U(b), U(c));
                        }
                    }
                }
                return;
            }
            case hos::kFormation: {
                const auto row1 = m_driver.tickedLines(1, last);
                const auto row2 = m_driver.tickedLines(2, last);
                const auto row3 = m_driver.tickedLines(3, last);
                // Horses ticked in several rows are skipped where they would meet themselves. Rows
                // {1}, {1, 2} and {2, 3} leave just 1, 2, 3.
                for (const int a : row1) {
                    for (const int b : row2) {
                        if (b == a) continue;
                        for (const int c : row3) {
                            if (c != a && c != b) m_driver.append(U(a), kKumiArrow, U(b), U(c));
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

// NagasCD 0 to 2 fixes one axis at first, second or third place, and 5 to 7 fixes two axes. Other
// codes, including the ３連複 codes 3 and 4, append nothing. The multi box additionally appends the
// orders in which the axes leave their fixed places.
void TripleGenerators::santanWheel() {
    SelectionPanel& p = m_panel;
    const int last = p.lastHorseLine();
    const bool multi = p.chkMlt() == 1;
    const auto put = [this](int a, int b, int c) {
        m_driver.append(GenerationDriver::MkUban(a), kKumiArrow, GenerationDriver::MkUban(b),
                        GenerationDriver::MkUban(c));
    };
    const int16_t kind = p.NagasCD;
    if (kind >= 0 && kind <= 2) {
        m_driver.copyRow(2, 3, last);
        const auto row1 = m_driver.tickedLines(1, last);
        const auto row2 = m_driver.tickedLines(2, last);
        const auto row3 = m_driver.tickedLines(3, last);
        for (const int a : row1) {
            for (const int pp : row2) {
                if (pp == a) continue;
                for (const int q : row3) {
                    if (q == a || q == pp) continue;
                    if (kind == 0) {
                        put(a, pp, q);
                        // Three orders per step are enough, because the loops also visit the pair
                        // with pp and q swapped. Axis A with partners x and y gives Axy, xAy, yxA
                        // and then Ayx, yAx, xyA: all six orders, none twice. The other two kinds
                        // rely on the same swap, so adding orders here would create duplicates.
                        if (multi) {
                            put(pp, a, q);
                            put(q, pp, a);
                        }
                    } else if (kind == 1) {
                        put(pp, a, q);
                        if (multi) {
                            put(a, pp, q);
                            put(pp, q, a);
                        }
                    } else {
                        put(pp, q, a);
                        if (multi) {
                            put(a, q, pp);
                            put(pp, a, q);
                        }
                    }
                }
            }
        }
        return;
    }
    if (kind < 5 || kind > 7) return;
    // Two axes: row r holds the horses of finishing position r; the axis rows are looped outside.
    const auto row1 = m_driver.tickedLines(1, last);
    const auto row2 = m_driver.tickedLines(2, last);
    const auto row3 = m_driver.tickedLines(3, last);
    // Unlike the one-axis case, a partner is visited once for a given pair of axes, so no swapped
    // visit supplies the remaining orders and all six are written out here.
    const auto emit = [&](int a, int b, int c) {
        put(a, b, c);
        if (multi) {
            put(a, c, b);
            put(c, a, b);
            put(b, a, c);
            put(b, c, a);
            put(c, b, a);
        }
    };
    if (kind == 5) {
        for (const int a : row1)
            for (const int b : row2) {
                if (b == a) continue;
                for (const int c : row3)
                    if (c != a && c != b) emit(a, b, c);
            }
    } else if (kind == 6) {
        // The axes are in rows 1 and 3 and the partners in row 2, so the partner loop is
        // innermost, yet emit still receives the horses in finishing order.
        for (const int a : row1)
            for (const int c : row3) {
                if (c == a) continue;
                for (const int b : row2)
                    if (b != a && b != c) emit(a, b, c);
            }
    } else {
        for (const int b : row2)
            for (const int c : row3) {
                if (c == b) continue;
                for (const int a : row1)
                    if (a != b && a != c) emit(a, b, c);
            }
    }
}

}  // namespace kestrova
