#pragma once

#include <cstdint>

namespace kestrova {

class SelectionEngine;
class SelectionPanel;

// The wheel options of the frame "ながし指定": each sets the wheel-kind code `NagasCD`, re-titles
// the rows, shows the partner row's all-box and empties the rows. None regenerates the combinations.
class WheelKinds {
public:
    explicit WheelKinds(SelectionEngine& engine);

    // "１着", "２着", "３着" (馬単 and ３連単): code = index.
    void OptNagas_Click(int16_t index);
    // "軸１頭", "軸２頭" (３連複): code = index + 3.
    void OptNagasJ_Click(int16_t index);
    // "１・２着", "１・３着", "２・３着" (３連単): code = index + 5.
    void OptNagasC_Click(int16_t index);

private:
    void enablePartnerAllBoxes();

    SelectionEngine& m_engine;
    SelectionPanel& m_panel;
};

}  // namespace kestrova
