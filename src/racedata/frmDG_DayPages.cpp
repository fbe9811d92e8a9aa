// The meeting days (grid 1) and the timetable (grid 2) from the vendor's day pages
// "SCA" + DayKey + ".html", and the page frame shared with the race-card pages.

#include "core/GridHelpers.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/VendorHost.h"
#include "racedata/VendorPage.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

}  // namespace

// True means the page was read or the server answered with something other than 200; `status`
// tells the two apart, and in the second case no row is handed on. False means an exception ended
// the read, and rows already given to `onRow` stay where it put them.
bool frmDG::ReadDayPage(const char* name, const std::string& fileName, int32_t& status,
                        const std::function<void(const std::vector<std::string>&)>& onRow) {
    try {
        AppLog.TraceLog(name);
        std::unique_ptr<HttpRequest> request = NewVendorRequest();
        HtmlDocument document;
        const std::string url = VendorDataUrl("/kestrova/bgmdata/" + fileName, /*secure=*/false);
        // A request that ends without an answer then leaves 0 here, not a status from an earlier
        // page.
        status = 0;
        SendVendorRequest(*request, "GET", url);
        status = request->status();
        if (status != 200) return true;
        LoadVendorDocument(*request, document);
        AppLog.TraceLog(std::string(name) + "1");
        AppLog.TraceLog(std::string(name) + "2");
        for (const HtmlElement* table : document.getElementsByTagName("table")) {
            for (const HtmlElement* row : DataRows(*table)) {
                onRow(RowTexts(*row));
                // Events run between rows, so other code can see the grid partly filled. The busy
                // mark keeps a second refresh from moving CurRow meanwhile.
                DoEvents();
            }
        }
        AppLog.TraceLog(std::string(name) + "3");
        return true;
    } catch (...) {
        MsgWarning(std::string(name) + "<<" + CurrentErrorDescription() + ">>");
        return false;
    }
}

void frmDG::AddKaisaiDayRow(const std::vector<std::string>& cells) {
    if (cells.size() <= 3) return;  // a row without a race key adds nothing
    const std::string& raceKey = cells[3];
    if (!IsDigitKey(raceKey, 16)) {
        AppLog.WarnLog("Get_SCAData: row skipped, race key \"" + raceKey + "\" is not 16 digits");
        return;
    }
    const std::string kaisaiKey = raceKey.substr(0, 14);
    // Races of one meeting share the first 14 digits, so keys that differ only in the endings 01
    // and 02 give one row. Only the last added meeting is remembered, so its races must stand
    // together on the page for it to be listed once.
    if (kaisaiKey == LastKaisaiKey) return;
    const std::string dateText = MeetingDateText(kaisaiKey);
    if (dateText.empty() || cells.size() <= 4) {
        AppLog.WarnLog("Get_SCAData: row of " + raceKey + " skipped, " +
                       (dateText.empty() ? "its date is no calendar date" : "it has no meeting name"));
        return;
    }
    AppendRow(GridKaisaiDay, {kaisaiKey, dateText, cells[4]});
    ++LoadRowCount;
    // Set only after the row is in: a row skipped for want of a meeting name leaves the next race
    // of that meeting free to add it.
    LastKaisaiKey = kaisaiKey;
}

void frmDG::AddTimeTableRow(const std::vector<std::string>& cells) {
    if (cells.size() <= 3) return;
    const std::string& raceKey = cells[3];
    if (!IsDigitKey(raceKey, 16)) {
        AppLog.WarnLog("Get_SCAData: row skipped, race key \"" + raceKey + "\" is not 16 digits");
        return;
    }
    // Cell 10 is the highest one read below, so a row needs at least 11 cells; empty ones are
    // accepted.
    if (cells.size() <= 10) {
        AppLog.WarnLog("Get_SCAData: row of " + raceKey + " skipped, it ends before its field size");
        return;
    }
    const std::string& name = cells[6].empty() ? cells[7] : cells[6];
    // Six texts go into a grid reset to seven columns, so the last column stays empty. A key
    // ending in 05 is split into its first 14 digits and "05".
    AppendRow(GridTimeTable,
              {raceKey.substr(0, 14), raceKey.substr(14, 2), name, cells[8], cells[9], cells[10]});
    ++LoadRowCount;
}

bool frmDG::Get_SCAData(const std::string& fileName, int32_t& status) {
    // TimeTableMode chooses both the grid and the row handler, so it must be set before this call
    // and stay unchanged until the page is read.
    Grid& grid = TimeTableMode == 0 ? GridKaisaiDay : GridTimeTable;
    grid.setRedraw(false);
    const bool ok =
        ReadDayPage("Get_SCAData", fileName, status, [this](const std::vector<std::string>& cells) {
            if (TimeTableMode == 0)
                AddKaisaiDayRow(cells);
            else
                AddTimeTableRow(cells);
        });
    // ReadDayPage turns a failed read into false, so drawing is switched on again after a bad page
    // too.
    grid.setRedraw(true);
    return ok;
}

void frmDG::RefreshDayGrid(const char* label, Grid& grid, int cols) {
    TrapStep(label, [&] { ResetGrid(grid, cols); });
    // Zeroed once, before the loop and not per day, so the rows of a second day follow those of
    // the first. A day whose page fails does not stop the days after it.
    CurRow = 0;
    LoadRowCount = 0;
    std::vector<std::string> days;
    TrapStep(label, [&] { days = DaysInScope(label); });
    for (const std::string& day : days) {
        int32_t status = 0;
        Get_SCAData("SCA" + day + ".html", status);
    }
    if (LoadRowCount == 0) TrapStep(label, [&] { GridCls(grid); });
    bool empty = true;
    if (TrapStep(label, [&] { empty = GridZeroChk(grid); }) && !empty)
        TrapStep(label, [&] { FitColumns(grid); });
}

void frmDG::SetGridKaisaiDay() {
    constexpr const char* kLabel = "frmDG:SetGridKaisaiDay";
    AppLog.TraceLog(kLabel);
    TimeTableMode = 0;
    // A key left from the last refresh could make the first meeting look like a repeat and keep it
    // out of the grid.
    LastKaisaiKey.clear();
    RefreshDayGrid(kLabel, GridKaisaiDay, 3);
}

void frmDG::SetGridTimeTable() {
    constexpr const char* kLabel = "frmDG:SetGridTimeTable";
    AppLog.TraceLog(kLabel);
    TimeTableMode = 1;
    RefreshDayGrid(kLabel, GridTimeTable, 7);
}

}  // namespace kestrova
