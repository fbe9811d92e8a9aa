#include "purchase/CalcPad.h"

namespace kestrova {

// The keypad globals, alone in this file so that one definition can replace them as a whole.
int16_t CalcMode = 0;
std::array<int32_t, 3> CalcValue = {1, 1, 1};
int16_t CalcPosIndex = 0;
std::array<int32_t, 3> CalcTop = {0, 0, 0};
std::array<int32_t, 3> CalcLeft = {0, 0, 0};

}  // namespace kestrova
