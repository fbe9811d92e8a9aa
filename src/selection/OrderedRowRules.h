#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// One horse per row in the normal mode of the ordered types (馬単 rows 1-2, ３連単 rows 1-3): the
// clicked row holds exactly the clicked line, a horse picked in one row is disabled in the others,
// lines without a runner are disabled in every row of the bet type.
class OrderedRowRules {
public:
    explicit OrderedRowRules(SelectionEngine& engine);

    void Chk_UMATAN_TU(int16_t row, int16_t line);
    void Chk_SANTAN_TU(int16_t row, int16_t line);

private:
    void apply(const char* name, int rows, int16_t row, int16_t line);

    SelectionPanel& m_panel;
};

}  // namespace kestrova
