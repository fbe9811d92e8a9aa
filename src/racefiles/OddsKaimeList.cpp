/*
 * Defines the shared OddsKaimeRec list and its count, initially empty.
 */
#include "racefiles/OddsKaimeRec.h"

namespace kestrova {

std::vector<OddsKaimeRec> OddsKaimeLst;
int32_t OddsKaimeCnt = 0;

}  // namespace kestrova
