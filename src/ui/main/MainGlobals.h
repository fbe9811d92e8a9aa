#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/Grid.h"

namespace kestrova {

// Program-wide values of the main window, the side panel and the meeting calendar. All work runs
// on the interface thread.

// The side panel's rectangle in twips, set when the panel opens; all 0 while no panel is loaded.
extern int32_t PnlTop;
extern int32_t PnlLeft;
extern int32_t PnlWidth;
extern int32_t PnlHeight;

// The day the side panel showed at its last complete refresh ("yyyy/mm/dd"), and the next race
// still on sale of meetings A, B and C: the two-character course name, the race label, one blank
// and the closing time "hh:mm" ("中山11R 15:40"); empty when the meeting has none. Written by the
// panel's refresh and kept after the panel unloads; read by the main timer.
extern std::string PnlRaceDate;
extern std::string NextRaceA;
extern std::string NextRaceB;
extern std::string NextRaceC;

// The DayKey last chosen in the meeting calendar; empty after start-up.
extern std::string SelKaisaiDate;

// The keys of the races whose post-time alarm has sounded, concatenated; emptied when the main
// window loads.
extern std::string AlarmDone;

// One race-card row: cells 0 to 4 of a row of grid 3 (0 the KaisaiKey, 1 the race number).
struct KaisaiRec {
    std::array<std::string, 5> fields;
};
// The races of the loaded days, in race-card order.
extern std::vector<KaisaiRec> KaisaiLst;

// Settings keys of the main window (read at its load, written at its unload).
extern int16_t MosFlag;    // SYS_ENV MOS: 1 = a window that opens the side panel closes it again at once
extern Currency OZCHK;     // USE_ENV OZCHK: percentage of the base win odds for the odds highlight; 0 = none
extern int16_t KJN_MODE;   // USE_ENV KJN_MODE: style of that highlight
extern int16_t SNDTIM;     // USE_ENV SNDTIM: lead time of the post-time alarm in minutes; 0 = no alarm
extern std::string TFJV_Path;               // USE_OPT5 TFJV_Path
extern std::array<std::string, 7> TFJV_SGN;  // USE_OPT5 TFJV_SGN2 .. TFJV_SGN8 ("000" = none)

// Erases KaisaiLst and, when the race-card grid's current cell is not empty (the store leaves it
// on the last cell it wrote, so the grid holds data), refills it: every row whose cells 0, 1 and 2
// are all numeric becomes one KaisaiRec (cells 0 to 4), in row order.
void RebuildKaisaiLst(const Grid& raceCards);

}  // namespace kestrova
