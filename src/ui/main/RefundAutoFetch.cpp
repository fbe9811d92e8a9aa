#include "ui/main/RefundAutoFetch.h"

#include <memory>
#include <stdexcept>

#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/frmDG.h"
#include "racedata/jra/RaceResultParser.h"
#include "racefiles/DividendList.h"
#include "ui/main/RefundBusyGuard.h"

namespace kestrova {

bool RefundAutoFetch::Run(frmDG* store) {
    if (RefundBusy || m_running) return false;
    RefundBusyGuard busy;
    FlagGuard running(m_running);
    RaceRestAuto(store);
    return true;
}

std::vector<std::string> RefundAutoFetch::TimetableRaceKeys(const Grid& timetable) {
    std::vector<std::string> keys;
    if (timetable.text(0, 0).empty()) return keys;
    for (int r = 0; r < timetable.rows(); ++r) keys.push_back(timetable.text(r, 0) + timetable.text(r, 1));
    return keys;
}

void RefundAutoFetch::RaceRestAuto(frmDG* store) {
    constexpr const char* kLabel = "frmMain:RaceRestAuto";
    AppLog.TraceLog(kLabel);
    try {
        if (!store) throw std::runtime_error("Object variable or With block variable not set");
        Grid* timetable = nullptr;
        store->SetGridData(grid_id::TimeTable, timetable);
        if (!timetable) return;
        // The keys are copied first: the pages below let window events run, and a day switch may
        // replace the store (and its timetable) meanwhile.
        const std::vector<std::string> keys = TimetableRaceKeys(*timetable);
        int failed = 0;
        m_firstFailure.clear();
        for (const std::string& key : keys) {
            AutoRaceKey = key;
            m_raceFailed = false;
            SetGridRaceRestAuto();
            if (m_raceFailed) ++failed;
            if (!GridZeroChk(m_grid)) DividendGridToCsv(key, m_grid);
        }
        // One line per run for the races whose pages could not be fetched, not one per race.
        if (failed > 0)
            LogProcError(kLabel, std::to_string(failed) + " of " + std::to_string(keys.size()) +
                                     " races could not be fetched; the first: " + m_firstFailure);
    } catch (const std::exception& e) {
        LogProcError(kLabel, e.what());
    }
}

void RefundAutoFetch::SetGridRaceRestAuto() {
    constexpr const char* kLabel = "frmMain:SetGridRaceRestAuto";
    AppLog.TraceLog(kLabel);
    // The client lives for exactly this call: events reach this object while it runs, and no
    // other caller can drop it from under a running chain.
    std::unique_ptr<JraClientApi> jra;
    TrapStep(kLabel, [&] {
        if (!m_factory) throw std::runtime_error("No JRA client factory");
        jra = m_factory(*this);
        if (!jra) throw std::runtime_error("The JRA client could not be created");
    });
    TrapStep(kLabel, [&] {
        m_grid.setRedraw(false);
        m_grid.setRows(1);
        m_grid.setCols(17);
        m_grid.setFixedRows(0);
        m_grid.setFixedCols(0);
        m_grid.setRedraw(true);
    });
    m_curRow = 0;
    int16_t n = 0;
    TrapStep(kLabel, [&] {
        if (!jra) throw std::runtime_error("Object variable or With block variable not set");
        n = jra->GetRaceRestAuto();
    });
    if (n == 0) TrapStep(kLabel, [&] { GridCls(m_grid); });
    TrapStep(kLabel, [&] { jra.reset(); });
}

void RefundAutoFetch::SetRaceRestAuto(std::string& InHTML, bool& /*Cancel*/) {
    ParseRaceResult(InHTML, m_grid, m_curRow, "frmMain:jra_SetRaceRestAuto");
}

bool RefundAutoFetch::TakeRequestFailure(const std::string& method, const std::string& description) {
    if (!m_raceFailed && m_firstFailure.empty()) m_firstFailure = AutoRaceKey + " " + method + " " + description;
    m_raceFailed = true;
    return true;
}

void RefundAutoFetch::SetRaceRestAutoOff() {
    DoEvents();
}

}  // namespace kestrova
