#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// The axis and partner rows of the wheels (馬連, ワイド, 馬単, ３連複 and the one-axis ３連単 kinds):
// an axis is never a partner, a ticked partner cannot become an axis while "全通り" is off, the
// one-axis kinds hold one axis and "軸２頭" at most two, "全通り" stands for every runner but the axes.
class WheelRules {
public:
    explicit WheelRules(SelectionEngine& engine);

    // Row 1 of a one-axis wheel: the clicked line becomes the only axis.
    void Chk1Chk_NAGASI(int16_t line);
    // Row 1 of ３連複 "軸２頭": up to two axes; a third is refused with "これ以上選択できません！".
    void Chk1Chk_NAGASI2(int16_t line);
    // A partner box of row 2 was clicked.
    void Chk2Chk_NAGASI(int16_t line);
    // Row 2 takes the state of "全通り" for one axis / for up to two axes.
    void Chk2Chk_NAGASI_ALL();
    void Chk2Chk_NAGASI2_ALL();

    // The partner step for line j of the partner row, given up to two axes (kNoLine for none) and
    // the value of the partner row's all-box: an axis line or a line without a runner is unticked
    // and disabled; with the all-box ticked every other line is ticked and enabled, without it every
    // other unticked line is enabled.
    void partnerStep(int partnerRow, int line, int axisA, int axisB, int16_t partnerAll);

private:
    // Step 3 of the row-1 rules: row-1 enabled state and the partner step, line by line.
    void applyAxes(int axisA, int axisB);
    void applyAll(const char* name, int axisCount);

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
