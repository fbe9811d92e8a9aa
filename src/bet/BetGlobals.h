#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "racefiles/OddsKaimeRec.h"

namespace kestrova {

// Program-wide values that the bet window leaves for the windows it opens, and the amount
// keypad's values that its settings keys keep. All on the interface thread.

// Set by the race set-up: the result window's caption (date, course, race number), and the two
// race labels of the bet window, which the analysis window's caption uses.
extern std::string RaceTitle;
extern std::string RaceInfo0;
extern std::string RaceInfo1;
// Set by the toolbar's ODDS and LookRst: the start of the odds window's caption, and the bet
// window's top and left in twips, beside which the odds and IPAT windows place themselves.
extern std::string OddsTitle;
extern int32_t KaimeTop;
extern int32_t KaimeLeft;

// The amount keypad: 0 the amount of the amount box, 1 the amount of one purchase-list row (both
// in hundreds of yen), 2 the odds bound being edited. Its position slots (twips): 0 lower odds
// bound, 1 upper odds bound, 2 amount.
extern std::array<int32_t, 3> CalcValue;
extern std::array<int32_t, 3> CalcTop;
extern std::array<int32_t, 3> CalcLeft;
extern int16_t CalcPosIndex;
extern int16_t CalcMode;

// The combinations the odds window picked for the purchase list, and their number.
extern std::vector<OddsKaimeRec> OddsKaimeLst;
extern int32_t OddsKaimeCnt;

}  // namespace kestrova
