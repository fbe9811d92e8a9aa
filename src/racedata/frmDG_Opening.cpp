// The opening of a race: its pages read together (StartRaceOpening, ahead of the opening when the user
// chose the race, else at it), then put in the store: what the caller sets itself up from as soon as
// it is in, the rest once every page is.
#include <chrono>
#include <set>

#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/RaceOpening.h"
#include "racedata/StepTrap.h"
#include "racedata/VendorHost.h"
#include "racedata/frmDG.h"

namespace kestrova {

namespace {

// Pages asked for ahead are taken only this soon after: the odds move, and an opening should show
// them as they were when the user chose the race, not after a long question on the race left.
constexpr auto kPreparedFresh = std::chrono::seconds(3);

// Whether `pages`, asked for ahead, are the opening `request` would ask for, and fresh enough.
bool PreparedFor(const std::shared_ptr<RaceOpeningPages>& pages, const RaceOpeningRequest& request) {
    return pages && SameRaceOpening(*pages, request) &&
           std::chrono::steady_clock::now() - RaceOpeningStarted(*pages) <= kPreparedFresh;
}

}  // namespace

RaceOpeningRequest frmDG::raceOpeningRequest(const std::string& key, const char* label) const {
    RaceOpeningRequest request;
    request.raceKey = key;
    std::vector<std::string> days;
    TrapStep(label, [&] { days = DaysInScope(label); });
    // The race's rows are on the pages of its own day only; the other days' pages are not read
    // (all of them when the race's day is not among the days in scope).
    std::vector<std::string> read;
    for (const std::string& day : days)
        if (key.compare(0, day.size(), day) == 0) read.push_back(day);
    if (read.empty()) read = days;
    for (const std::string& day : read) {
        request.raceListPages.push_back("SCB" + day + ".html");
        request.runnerPages.push_back("SYB" + day + ".html");
    }
    request.vendorUrl = [](const std::string& fileName) {
        return VendorDataUrl("/kestrova/bgmdata/" + fileName, /*secure=*/false);
    };
    request.connectTimeoutMs = m_connectTimeoutMs;
    request.totalTimeoutMs = m_totalTimeoutMs;
    request.jraFactory = m_jraFactory;
    // The grids' columns are fitted by the workers when the measurer allows it.
    if (lblGetCellWidth.safeOnAnyThread()) request.fitter = &lblGetCellWidth;
    return request;
}

void frmDG::letGo(std::shared_ptr<RaceOpeningPages> pages) {
    std::erase_if(m_letGo, [](const auto& p) { return RaceOpeningIn(*p); });
    if (pages && !RaceOpeningIn(*pages)) m_letGo.push_back(std::move(pages));
}

bool frmDG::ListsRace(const std::string& key) const {
    for (int r = 0; r < GridTimeTable.rows(); ++r)
        if (GridTimeTable.text(r, 0) + GridTimeTable.text(r, 1) == key) return true;
    return false;
}

bool frmDG::PrepareRace(const std::string& key) {
    if (m_refreshing || key.empty() || !ListsRace(key)) return false;
    try {
        RaceOpeningRequest request = raceOpeningRequest(key, "frmDG:PrepareRace");
        if (PreparedFor(m_prepared, request)) return true;
        letGo(std::move(m_prepared));
        m_prepared = StartRaceOpening(request);
        return true;
    } catch (const std::exception& e) {
        // The opening asks for the pages itself.
        m_prepared.reset();
        LogProcError("frmDG:PrepareRace", e.what());
        return false;
    }
}

void frmDG::takeOpenedGrid(OpenedJraGrid& opened, const char* label) {
    Grid* target = gridOf(opened.id);
    if (!target) return;
    Grid& grid = *target;
    TrapStep(label, [&] {
        if (m_raceLeft) {
            // What the grid held is kept for a put-back: traded, not copied.
            grid.swapContents(opened.grid);
            m_raceLeft->grids.emplace_back(&grid, std::move(opened.grid));
        } else {
            grid.assignContents(std::move(opened.grid));
        }
        if (opened.count == 0) GridCls(grid);
    });
    if (opened.failed)
        m_jraFailedGrids.insert(&grid);
    else
        m_jraFailedGrids.erase(&grid);
    bool empty = true;
    if (!opened.fitted && TrapStep(label, [&] { empty = GridZeroChk(grid); }) && !empty)
        TrapStep(label, [&] { FitColumns(grid); });
}

void frmDG::keepRaceCard() {
    if (!m_raceLeft) return;
    // The card is filled in place: a copy of it is kept (one race's rows, or every race's).
    TrapStep("frmDG:OpenRace", [&] {
        Grid held = GridRaceList;
        held.setChangeListener(nullptr);
        m_raceLeft->grids.emplace_back(&GridRaceList, std::move(held));
    });
}

void frmDG::KeepOpenedRace() {
    m_raceLeft.reset();
}

bool frmDG::PutRaceLeftBack() {
    constexpr const char* kLabel = "frmDG:PutRaceLeftBack";
    if (!m_raceLeft) return false;
    std::unique_ptr<RaceLeft> left = std::move(m_raceLeft);
    if (m_refreshing) {
        // The running refresh fills some grid in place: nothing is traded under it.
        AppLog.ErrorLog(std::string(kLabel) + "<<refused while another refresh of the store is running>>");
        return false;
    }
    AppLog.TraceLog(kLabel);
    // The last replaced first, so that a grid replaced twice gets what it held before both.
    for (auto it = left->grids.rbegin(); it != left->grids.rend(); ++it)
        TrapStep(kLabel, [&] { it->first->assignContents(std::move(it->second)); });
    m_jraFailedGrids = std::move(left->jraFailed);
    return true;
}

bool frmDG::OpenRace(const std::string& key, const std::function<void(int16_t)>& finished,
                     const std::function<void()>& whileWaiting, const std::function<void()>& setUp) {
    constexpr const char* kLabel = "frmDG:OpenRace";
    AppLog.TraceLog(kLabel);
    if (m_refreshing) {
        AppLog.WarnLog(std::string(kLabel) + ": " + key + " refused while another refresh of the store is running");
        return false;
    }
    m_refreshing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_refreshing};
    // What the race's grids hold now is kept until the caller keeps the race opened or puts it back.
    m_raceLeft = std::make_unique<RaceLeft>();
    m_raceLeft->jraFailed = m_jraFailedGrids;

    RaceOpeningRequest request = raceOpeningRequest(key, kLabel);
    std::shared_ptr<RaceOpeningPages> pages = std::move(m_prepared);
    if (!PreparedFor(pages, request)) {
        letGo(std::move(pages));
        pages = StartRaceOpening(request);
    }

    // The grids the caller's set-up reads are put in as soon as they are all in; the rest once
    // every page is. The round of events while the pages came in may have pointed CurRaceKey
    // elsewhere: the race card is put in for the race opened, and the set-up reads that race.
    RaceOpeningResult& soFar = RaceOpeningSoFar(*pages);
    const bool hasCard = !request.raceListPages.empty() || !request.runnerPages.empty();
    std::set<int16_t> waitedFor = {grid_id::OzTanPuku};
    if (hasCard) waitedFor.insert(grid_id::RaceList);
    bool cardTaken = false;
    std::set<int16_t> taken;
    bool setUpRan = !setUp;
    const auto takeJra = [&](OpenedJraGrid& opened) {
        if (!taken.insert(opened.id).second) return;
        takeOpenedGrid(opened, kLabel);
    };
    const auto runSetUp = [&] {
        setUpRan = true;
        CurRaceKey = key;
        try {
            setUp();
        } catch (const std::exception& e) {
            LogProcError(kLabel, e.what());
        } catch (...) {
            LogProcError(kLabel, "Unknown error");
        }
    };
    const auto heard = [&](int16_t id) {
        if (finished) finished(id);
        if (setUpRan || !waitedFor.erase(id) || !waitedFor.empty()) return;
        CurRaceKey = key;
        keepRaceCard();
        ApplyRaceCard(soFar.raceListPages, soFar.runnerPages);
        cardTaken = true;
        for (OpenedJraGrid& opened : soFar.jra)
            if (opened.id == grid_id::OzTanPuku) takeJra(opened);
        runSetUp();
    };
    RaceOpeningResult result = FinishRaceOpening(*pages, heard, whileWaiting);
    CurRaceKey = key;
    if (!cardTaken) {
        keepRaceCard();
        ApplyRaceCard(result.raceListPages, result.runnerPages);
    }
    for (OpenedJraGrid& opened : result.jra) takeJra(opened);
    if (!setUpRan) runSetUp();
    return true;
}

}  // namespace kestrova
