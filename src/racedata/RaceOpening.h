#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/TextMeasurer.h"
#include "racedata/jra/JraClientApi.h"

namespace kestrova {

class JraRaceCodes;

using VendorRows = std::vector<std::vector<std::string>>;

// One vendor day page as the opening read it: its data rows' trimmed cells, or why it could not be
// read (a failed request or a page that did not load; a status other than 200 or 304 is no failure
// and brings no rows). A page answered 304 (not modified since the rows kept of it were read)
// brings those rows.
struct VendorDayPage {
    std::string fileName;
    int32_t status = 0;
    std::string error;  // "" unless the page could not be read
    std::shared_ptr<const VendorRows> rows = std::make_shared<const VendorRows>();
    // The validators the server sent with the rows ("" when none).
    std::string etag, lastModified;
};

// The address of a vendor day page by its file name (may throw; the page then fails with the
// error's description).
using VendorPageUrl = std::function<std::string(const std::string& fileName)>;

// Fetches one page of the vendor's day pages from the address `url` gives and cuts its tables'
// data rows into cells. With `kept` (the page as read before, with validators) the request is
// conditional: a 304 answer brings the kept rows. Safe on any thread; throws nothing.
VendorDayPage ReadVendorDayPage(const std::string& fileName, const VendorPageUrl& url, long connectTimeoutMs,
                                long totalTimeoutMs, const VendorDayPage* kept = nullptr);

// One JRA grid of the opening, as the store's refresh of it would leave it before its columns are
// fitted: the rows the page parsers made, the walk's count, and whether a request failed (or no
// client could be made).
struct OpenedJraGrid {
    int16_t id = 0;
    Grid grid;
    int16_t count = 0;
    bool failed = false;
    bool fitted = false;  // its columns were fitted to its texts (RaceOpeningRequest::fitter)
};

// What one opening of a race needs from the sites.
struct RaceOpeningRequest {
    std::string raceKey;
    // The vendor's race-list ("SCB") and runners ("SYB") pages to read, by file name.
    std::vector<std::string> raceListPages, runnerPages;
    VendorPageUrl vendorUrl;
    long connectTimeoutMs = 0;  // of the vendor requests; 0: the request object's defaults
    long totalTimeoutMs = 0;
    JraClientFactory jraFactory;
    // When set (a measurer safe on any thread), each JRA grid with rows is fitted on the worker
    // that read it, as the store fits a grid it takes (every column to its widest text), instead
    // of by its taker. Outlives the pages.
    TextMeasurer* fitter = nullptr;
    // Called on the caller's thread as each grid's pages are in and parsed (the race card's id
    // once both its pages are), in the order they finish.
    std::function<void(int16_t grid)> finished;
    // Called once on the caller's thread when every page has been asked for, before the wait (the
    // caller's one round of window events, while nothing of the store has changed yet).
    std::function<void()> whileWaiting;
};

struct RaceOpeningResult {
    std::vector<OpenedJraGrid> jra;  // grids 4 to 11, in that order
    std::vector<VendorDayPage> raceListPages, runnerPages;
    size_t sharedPages = 0;  // JRA pages read once for several walks
};

// The race's pages fetched together by the openings' workers (a few threads kept between openings,
// each keeping one connection per host): each vendor page and each JRA result and odds walk is a
// task of its own, the longest chains first; the JRA walks share their common first and meeting
// pages, and go straight to the race's pages whose codes an earlier opening of the day learned
// (JraRaceCodes); the vendor pages are asked for conditionally when they were read before with
// validators. Every page is parsed on the thread that read it. The caller's thread runs
// `whileWaiting` once the pages are asked for, then only waits (no event processing) and hears of
// each grid as it is done; it returns once every page is in. The JRA walks read the race as
// `raceKey` (a copy of their own, not the global CurRaceKey).
RaceOpeningResult LoadRaceOpening(const RaceOpeningRequest& request);

// One opening's pages on their way: asked for by StartRaceOpening, taken by FinishRaceOpening.
// The workers' tasks hold it, so it may be let go before its pages are in.
class RaceOpeningPages;

// Asks for the race's pages as LoadRaceOpening does and returns at once (the opening of a race
// the user has chosen can begin while what must come first, a save or a window's set-up, runs).
// The pages hold their own copy of the request; its `finished` and `whileWaiting` are not used.
std::shared_ptr<RaceOpeningPages> StartRaceOpening(const RaceOpeningRequest& request);
// Takes the pages started: runs `whileWaiting` once, then waits as LoadRaceOpening does while
// `finished` hears of each grid (at once of those already in), and returns them. Only the first
// call takes them; a later one returns an empty result.
RaceOpeningResult FinishRaceOpening(RaceOpeningPages& pages, const std::function<void(int16_t)>& finished,
                                    const std::function<void()>& whileWaiting);
// The result as it fills: the parts of the grids that `finished` has heard of are complete and may
// be taken (moved from) on the taker's thread while the others still come (each grid's `id` may be
// read at any time: it is set before the workers start, and no worker writes it); FinishRaceOpening
// returns all of it, taken parts included.
RaceOpeningResult& RaceOpeningSoFar(RaceOpeningPages& pages);
// When the pages were asked for.
std::chrono::steady_clock::time_point RaceOpeningStarted(const RaceOpeningPages& pages);
// True once every page is in (the tasks are done with them).
bool RaceOpeningIn(const RaceOpeningPages& pages);
// True when the pages are the ones `request` asks for (the race, its vendor pages, the time-outs,
// the fitting).
bool SameRaceOpening(const RaceOpeningPages& pages, const RaceOpeningRequest& request);

// Forgets what openings keep between them (the race page codes, the vendor pages' rows) and closes
// the workers' kept connections once they are idle.
void ForgetRaceOpenings();

// The race page codes the openings have learned (inspected and planted by tests).
JraRaceCodes& OpeningRaceCodes();

// How many worker threads the openings have; they stay for the life of the process.
size_t RaceOpeningWorkers();

}  // namespace kestrova
