#pragma once

#include <cstdint>

namespace kestrova {

// The click handlers of the selection panel's controls. The panel calls them at once, nested inside
// the statement that changed the control: a check box whenever its value changes, an option button
// when it becomes selected. The selection engine implements them.
class SelectionEvents {
public:
    virtual ~SelectionEvents() = default;
    // A box of row 1, 2 or 3 changed its value.
    virtual void chkClick(int row, int16_t line) = 0;
    // The all-box of row 1, 2 or 3 changed its value.
    virtual void chkAllClick(int row) = 0;
    // The マルチ box of the mode frame changed its value.
    virtual void chkMltClick() = 0;
    virtual void optSikiClick(int16_t index) = 0;
    virtual void optHosClick(int16_t index) = 0;
    // One of the ten wheel options was selected; the index is the wheel-kind code.
    virtual void optNagasClick(int16_t code) = 0;
    virtual void optUserClick(int16_t index) = 0;
};

}  // namespace kestrova
