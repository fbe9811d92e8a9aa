/*
 * Holds the rows of an ordered bet to one pick each and bars a picked horse from the other rows.
 * Both entry points run the same steps, over two rows or three: tick the given line alone in its
 * row, gather the picks of the rows, then rebuild the enabled states.
 */
#include "selection/OrderedRowRules.h"

#include <array>
#include <stdexcept>

#include "selection/ProcedureTrap.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"

namespace kestrova {

OrderedRowRules::OrderedRowRules(SelectionEngine& engine) : m_panel(engine.panel()) {}

void OrderedRowRules::Chk_UMATAN_TU(int16_t row, int16_t line) {
    apply("Chk_UMATAN_TU", 2, row, line);
}

void OrderedRowRules::Chk_SANTAN_TU(int16_t row, int16_t line) {
    apply("Chk_SANTAN_TU", 3, row, line);
}

void OrderedRowRules::apply(const char* name, int rows, int16_t row, int16_t line) {
    SelectionPanel& p = m_panel;
    RunProcedure(
        name,
        [&] {
            if (row < 1 || row > rows) throw std::out_of_range("row " + std::to_string(row));
            p.ChkGuard = 1;
            const int last = p.lastHorseLine();
            for (int i = 0; i <= last; ++i) p.setChk(row, i, i == line ? 1 : 0);
            std::array<int, 3> pick{kNoLine, kNoLine, kNoLine};
            for (int r = 1; r <= rows; ++r) {
                if (r == row) {
                    pick[static_cast<size_t>(r - 1)] = line;
                    continue;
                }
                // The lowest ticked line stands for the row; a row without a tick keeps kNoLine
                // and bars nothing.
                for (int i = 0; i <= last; ++i) {
                    if (p.ticked(r, i)) {
                        pick[static_cast<size_t>(r - 1)] = i;
                        break;
                    }
                }
            }
            for (int i = 0; i <= last; ++i) {
                const bool runner = p.horseLineHasRunner(i);
                for (int r = 1; r <= rows; ++r) p.setChkEnabled(r, i, runner);
            }
            for (int r = 1; r <= rows; ++r) {
                const int picked = pick[static_cast<size_t>(r - 1)];
                if (picked == kNoLine) continue;
                for (int other = 1; other <= rows; ++other) {
                    if (other != r) p.setChkEnabled(other, picked, false);
                }
            }
            p.ChkGuard = 0;
        },
        [&p] { p.ChkGuard = 0; });
}

}  // namespace kestrova
