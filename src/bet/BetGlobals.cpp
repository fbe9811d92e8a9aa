#include "bet/BetGlobals.h"

namespace kestrova {

std::string RaceTitle;
std::string RaceInfo0;
std::string RaceInfo1;
std::string OddsTitle;
int32_t KaimeTop = 0;
int32_t KaimeLeft = 0;

std::array<int32_t, 3> CalcValue{};
std::array<int32_t, 3> CalcTop{};
std::array<int32_t, 3> CalcLeft{};
int16_t CalcPosIndex = 0;
int16_t CalcMode = 0;

std::vector<OddsKaimeRec> OddsKaimeLst;
int32_t OddsKaimeCnt = 0;

}  // namespace kestrova
