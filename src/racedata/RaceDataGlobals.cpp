/*
 * Holds the single definition and starting value of each race-data global the header declares
 * extern.
 */
#include "racedata/RaceDataGlobals.h"

namespace kestrova {

frmDG* DataForm = nullptr;
std::vector<std::string> PreDataFiles;
std::vector<std::string> TRQFiles;
int16_t TarselDataCount = 0;
std::string AnalysisDaysText;
std::vector<std::string> TRQCsvFiles;
std::vector<RaceListRec> RaceListLst;
// Not 0, which would claim one race: last index = size 0 - 1.
int32_t RaceListCnt = -1;
int16_t TimeTableMode = 0;
int32_t LoadRowCount = 0;

}  // namespace kestrova
