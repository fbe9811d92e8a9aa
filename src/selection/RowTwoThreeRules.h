#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// The click handlers of rows 2 and 3 and of the three all-boxes, the same-bracket box (ゾロ目) and
// the bulk setting of a row, which regenerates once at its end.
class RowTwoThreeRules {
public:
    explicit RowTwoThreeRules(SelectionEngine& engine);

    void chk2_Click(int16_t line);
    void chk3_Click(int16_t line);
    // As Chk1Chk_On_Off on row 2 / row 3, without raising `ChkGuard`: each box it changes runs its
    // own click handler.
    void Chk2Chk_On_Off(int16_t line, int16_t last, int16_t flag);
    void Chk3Chk_On_Off(int16_t line, int16_t last, int16_t flag);
    void ChkALL1_Click();
    void ChkALL2_Click();
    void ChkALL3_Click();
    // Gives every enabled runner box 0..last of the row the value of the row's all-box (lines
    // without a runner are disabled and keep their value; disabled runner lines end unticked),
    // then regenerates once. horses 1: horse lines, 0: bracket lines.
    void ChkALL_Chk(int16_t row, int16_t last, int16_t horses);
    // Unticks and enables lines 0..last of row 2, disables box `line` and ticks `ChkALL2`.
    void Chk2Chk_ALL_On_Off(int16_t line, int16_t last);

private:
    void releaseAllBox(int row, int16_t line, int16_t last);
    void setRowAround(int row, int16_t line, int16_t last, int16_t flag);
    void zorome();

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
