// The race cards (grid 3) from the vendor's race-list pages "SCB" + DayKey + ".html" and runners
// pages "SYB" + DayKey + ".html": a race row before the runners of each race, one row per runner.
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/RaceOpening.h"
#include "racedata/StepTrap.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

// Builds the race card in GridRaceList in two passes. The race-list rows are collected in
// RaceListLst first; then each runner row is written to the grid, with the row of its race, looked
// up in that list, ahead of the race's first runner. The race lists must therefore be complete
// before any runners page is handled. SetGridRaceList reads the pages itself, while ApplyRaceCard
// takes pages already read; both use the same row, start and finish methods. CurRaceKey selects
// the races shown and must be set beforehand.
const std::string& CellOrEmpty(const std::vector<std::string>& cells, size_t index) {
    static const std::string kEmpty;
    return index < cells.size() ? cells[index] : kEmpty;
}

}  // namespace

// Only the key in cell 2 is required; a cell the row does not have is stored as empty text.
void frmDG::AddRaceListRow(const std::vector<std::string>& cells) {
    const std::string& raceKey = CellOrEmpty(cells, 2);
    if (!IsDigitKey(raceKey, 16)) {
        AppLog.WarnLog("Get_SCBData: row skipped, race key \"" + raceKey + "\" is not 16 digits");
        return;
    }
    RaceListRec rec;
    rec.RaceKey = raceKey;
    rec.KaisaiName = CellOrEmpty(cells, 3);
    rec.SpareText = CellOrEmpty(cells, 4);
    rec.RaceName = CellOrEmpty(cells, 5);
    rec.RaceClass = CellOrEmpty(cells, 6);
    rec.PostTime = CellOrEmpty(cells, 7);
    rec.CourseText1 = CellOrEmpty(cells, 8);
    rec.CourseText2 = CellOrEmpty(cells, 9);
    rec.RaceDate = CellOrEmpty(cells, 10);
    RaceListLst.push_back(std::move(rec));
    // Holds the last index, not the number of races: -1 for an empty list, 0 after the first race.
    RaceListCnt = static_cast<int32_t>(RaceListLst.size()) - 1;
    ++LoadRowCount;
}

bool frmDG::Get_SCBData(const std::string& fileName, int32_t& status) {
    return ReadDayPage("Get_SCBData", fileName, status,
                       [this](const std::vector<std::string>& cells) { AddRaceListRow(cells); });
}

// `lastKey` belongs to the caller and lasts for one page. A race row is written whenever the key
// changes, so the runners of a race have to stand together or its race row is repeated.
void frmDG::AddRunnerRow(const std::vector<std::string>& cells, std::string& lastKey) {
    const std::string& raceKey = CellOrEmpty(cells, 2);
    if (!IsDigitKey(raceKey, 16)) {
        AppLog.WarnLog("Get_SYBData: row skipped, race key \"" + raceKey + "\" is not 16 digits");
        return;
    }
    if (raceKey != CurRaceKey && CurRaceKey != kAllRacesKey) return;
    // The 16-digit key is split 14 and 2: "2026032106010111" gives "20260321060101" and "11".
    const std::string kaisaiKey = raceKey.substr(0, 14);
    const std::string raceNo = raceKey.substr(14, 2);
    if (lastKey.empty() || raceKey != lastKey) {
        // The first entry with the key is used. When there is none, the runners are still added,
        // just without a race row.
        for (const RaceListRec& race : RaceListLst) {
            if (race.RaceKey != raceKey) continue;
            AppendRow(GridRaceList, {kaisaiKey, raceNo, raceNo, "0", "0", race.RaceDate, race.KaisaiName,
                                     race.RaceClass, race.CourseText1 + " " + race.CourseText2, race.RaceName,
                                     race.PostTime});
            break;
        }
        lastKey = raceKey;
    }
    // Cell 10 is read below without a check, so at least 11 cells are needed. The test comes after
    // the race row, which therefore stays even if the race's first runner is skipped.
    if (cells.size() <= 10) {
        AppLog.WarnLog("Get_SYBData: runner row of " + raceKey + " skipped, it ends before its trainer");
        return;
    }
    // Cell 8 is placed ahead of cells 6 and 7; the other cells keep the page's order.
    AppendRow(GridRaceList,
              {kaisaiKey, raceNo, cells[3], cells[4], cells[5], cells[8], cells[6], cells[7], cells[9], cells[10]});
    // Race rows are not counted, so FinishRaceList clears a grid that received race rows but no
    // runner.
    ++LoadRowCount;
}

bool frmDG::Get_SYBData(const std::string& fileName, int32_t& status) {
    GridRaceList.setRedraw(false);
    std::string lastKey;
    const bool ok = ReadDayPage("Get_SYBData", fileName, status,
                                [&](const std::vector<std::string>& cells) { AddRunnerRow(cells, lastKey); });
    GridRaceList.setRedraw(true);
    return ok;
}

void frmDG::SetGridRaceList() {
    constexpr const char* kLabel = "frmDG:SetGridRaceList";
    StartRaceList(kLabel);
    LoadRowCount = 0;
    std::vector<std::string> days;
    TrapStep(kLabel, [&] { days = DaysInScope(kLabel); });
    for (const std::string& day : days) {
        int32_t status = 0;
        Get_SCBData("SCB" + day + ".html", status);
    }
    // Drops the count of race-list rows: from here on only runners decide whether the grid counts
    // as filled.
    LoadRowCount = 0;
    for (const std::string& day : days) {
        int32_t status = 0;
        Get_SYBData("SYB" + day + ".html", status);
    }
    FinishRaceList(kLabel);
}

void frmDG::StartRaceList(const char* label) {
    AppLog.TraceLog(label);
    TrapStep(label, [&] { ResetGrid(GridRaceList, 11); });
    CurRow = 0;
    RaceListLst.clear();
    RaceListCnt = -1;
}

void frmDG::FinishRaceList(const char* label) {
    if (LoadRowCount == 0) TrapStep(label, [&] { GridCls(GridRaceList); });
    bool empty = true;
    if (TrapStep(label, [&] { empty = GridZeroChk(GridRaceList); }) && !empty)
        TrapStep(label, [&] { FitColumns(GridRaceList); });
}

// `raceLists` and `runners` play the part of the two reading loops in SetGridRaceList, in the same
// order and with the same count resets.
void frmDG::ApplyRaceCard(const std::vector<VendorDayPage>& raceLists, const std::vector<VendorDayPage>& runners) {
    constexpr const char* kLabel = "frmDG:SetGridRaceList";
    StartRaceList(kLabel);
    // A page that could not be read is reported as its reader reports it; its rows are none.
    const auto rowsOf = [](const char* name, const VendorDayPage& page) -> const auto& {
        if (!page.error.empty()) MsgWarning(std::string(name) + "<<" + page.error + ">>");
        // The rows are handed out by reference, and also after an error, so `rows` must point to a
        // list even for a page that could not be read.
        return *page.rows;
    };
    LoadRowCount = 0;
    for (const VendorDayPage& page : raceLists)
        for (const auto& cells : rowsOf("Get_SCBData", page)) AddRaceListRow(cells);
    LoadRowCount = 0;
    GridRaceList.setRedraw(false);
    for (const VendorDayPage& page : runners) {
        // Starts afresh for each page, as in Get_SYBData.
        std::string lastKey;
        for (const auto& cells : rowsOf("Get_SYBData", page)) AddRunnerRow(cells, lastKey);
    }
    GridRaceList.setRedraw(true);
    FinishRaceList(kLabel);
}

}  // namespace kestrova
