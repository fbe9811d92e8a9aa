#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "racedata/RaceListRec.h"

namespace kestrova {

class frmDG;

// Values that the data store builds and other windows read. All work runs on the interface thread.

// The grid numbers of the data store.
namespace grid_id {
constexpr int16_t KaisaiDay = 1, TimeTable = 2, RaceList = 3, RaceRest = 4, OzTanPuku = 5, OzWaku = 6,
                  OzUmaRen = 7, OzWide = 8, OzUmaTan = 9, Oz3Ren = 10, Oz3Tan = 11, IPATInfo = 50,
                  PreData = 80, PreDataCheck = 81, TRQ = 82, TRQCsv = 84;
}

// The current data store; the main window and the meeting calendar set it.
extern frmDG* DataForm;

// Page names per meeting day of the meeting-day grid, rebuilt by every pre-race data refresh:
// "KKJC" + yymmdd + ".html" and, parallel to it, "TRQ20" + yymmdd + ".html".
extern std::vector<std::string> PreDataFiles;
extern std::vector<std::string> TRQFiles;
// The number of meeting days in those lists; 0 when there is none.
extern int16_t TarselDataCount;
// One line "yyyy年mm月dd日" + CR LF per day whose analysis page exists; "" when none does.
extern std::string AnalysisDaysText;
// Full paths of the user's axis files; the list ends at the first empty entry.
extern std::vector<std::string> TRQCsvFiles;

// The races of the last race-card refresh, and the index of the last one (-1 when empty).
extern std::vector<RaceListRec> RaceListLst;
extern int32_t RaceListCnt;

// The grid the day-page reader fills: 0 the meeting days, 1 the timetable.
extern int16_t TimeTableMode;
// Rows completed by the current vendor page load, over all its pages.
extern int32_t LoadRowCount;

}  // namespace kestrova
