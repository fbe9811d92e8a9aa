#include "racedata/RaceOpening.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/ComError.h"
#include "core/GridHelpers.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/HttpRequest.h"
#include "core/PersistStreamInit.h"
#include "core/SsLogging.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/StepTrap.h"
#include "racedata/VendorPage.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/JraPageMemo.h"
#include "racedata/jra/JraRaceCodes.h"
#include "racedata/jra/OddsPageHeading.h"
#include "racedata/jra/RaceResultParser.h"
#include "racedata/jra/TanPukuOddsParser.h"

namespace kestrova {

namespace {

// The vendor day pages read with validators, kept for the next openings: a few pages (the two of a
// race day, with room for a second day), the oldest dropped first. A page is kept only as the server
// last sent it, and used again only when the server answers that it has not changed since.
class VendorPageMemory {
public:
    std::optional<VendorDayPage> find(const std::string& fileName) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const VendorDayPage& page : m_pages)
            if (page.fileName == fileName) return page;
        return std::nullopt;
    }
    void keep(const VendorDayPage& page) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::erase_if(m_pages, [&](const VendorDayPage& p) { return p.fileName == page.fileName; });
        if (!page.error.empty() || (page.status != 200 && page.status != 304) ||
            (page.etag.empty() && page.lastModified.empty()))
            return;
        if (m_pages.size() >= kMaxPages) m_pages.pop_front();
        m_pages.push_back(page);
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages.clear();
    }

private:
    static constexpr size_t kMaxPages = 4;
    mutable std::mutex m_mutex;
    std::deque<VendorDayPage> m_pages;
};

VendorPageMemory& vendorMemory() {
    static VendorPageMemory memory;
    return memory;
}

JraRaceCodes& raceCodes() {
    static JraRaceCodes codes;
    return codes;
}

}  // namespace

VendorDayPage ReadVendorDayPage(const std::string& fileName, const VendorPageUrl& url, long connectTimeoutMs,
                                long totalTimeoutMs, const VendorDayPage* kept) {
    VendorDayPage page;
    page.fileName = fileName;
    try {
        const std::string address = url(fileName);
        HttpRequestLease request(address);
        if (connectTimeoutMs > 0) request->setConnectTimeoutMs(connectTimeoutMs);
        if (totalTimeoutMs > 0) request->setTotalTimeoutMs(totalTimeoutMs);
        std::vector<std::pair<std::string, std::string>> conditions;
        if (kept && !kept->etag.empty()) conditions.emplace_back("If-None-Match", kept->etag);
        if (kept && !kept->lastModified.empty())
            conditions.emplace_back("If-Modified-Since", kept->lastModified);
        SendVendorRequest(*request, "GET", address, conditions);
        page.status = request->status();
        if (page.status == 304 && kept) {
            page.rows = kept->rows;
            page.etag = kept->etag;
            page.lastModified = kept->lastModified;
            return page;
        }
        if (page.status != 200) return page;
        HtmlDocument document;
        LoadVendorDocument(*request, document);
        auto rows = std::make_shared<VendorRows>();
        for (const HtmlElement* table : document.getElementsByTagName("table"))
            for (const HtmlElement* row : DataRows(*table)) rows->push_back(RowTexts(*row));
        page.rows = std::move(rows);
        page.etag = request->responseHeader("ETag");
        page.lastModified = request->responseHeader("Last-Modified");
    } catch (...) {
        page.rows = std::make_shared<const VendorRows>();
        page.etag.clear();
        page.lastModified.clear();
        page.error = CurrentErrorDescription();
    }
    return page;
}

namespace {

// The holder of one JRA walk of the opening: parses the race's page into its own grid on the
// walk's thread, notes failed requests and hands out the opening's shared pages.
class WalkSink : public JraEvents {
public:
    WalkSink(OpenedJraGrid& out, JraPageMemo& memo, const std::string& raceKey, HtmlDocument& document)
        : m_out(out), m_memo(memo), m_raceKey(raceKey), m_document(document) {}

    void SetRaceRest(std::string& InHTML, bool& Cancel) override {
        ParseRaceResult(InHTML, m_out.grid, m_row, "frmDG:jra_SetRaceRest");
        Cancel = true;  // no event processing on this thread
    }
    void SetGridOzTanPuku(ResponseStream& s, bool& Cancel) override {
        constexpr const char* kLabel = "frmDG:jra_SetGridOzTanPuku";
        if (load(s, kLabel)) ParseTanPukuOdds(m_document, m_out.grid, m_row, kLabel);
        Cancel = true;
    }
    void SetGridOzWaku(ResponseStream& s, bool& c) override {
        combination(CombinationKind::Waku, "frmDG:jra_SetGridOzWaku", s, c);
    }
    void SetGridOzUmaRen(ResponseStream& s, bool& c) override {
        combination(CombinationKind::UmaRen, "frmDG:jra_SetGridOzUmaRen", s, c);
    }
    void SetGridOzWide(ResponseStream& s, bool& c) override {
        combination(CombinationKind::Wide, "frmDG:jra_SetGridOzWide", s, c);
    }
    void SetGridOzUmaTan(ResponseStream& s, bool& c) override {
        combination(CombinationKind::UmaTan, "frmDG:jra_SetGridOzUmaTan", s, c);
    }
    void SetGridOz3Ren(ResponseStream& s, bool& c) override {
        combination(CombinationKind::Fuku3, "frmDG:jra_SetGridOz3Ren", s, c);
    }
    void SetGridOz3Tan(ResponseStream& s, bool& c) override {
        combination(CombinationKind::Tan3, "frmDG:jra_SetGridOz3Tan", s, c);
    }

    bool TakeRequestFailure(const std::string&, const std::string&) override {
        m_out.failed = true;
        return false;  // the client logs it as usual
    }
    JraPageMemo* PageMemo() override { return &m_memo; }
    JraRaceCodes* RaceCodes() override { return &raceCodes(); }
    const std::string* RaceKey() override { return &m_raceKey; }

private:
    bool load(const ResponseStream& s, const char* label) { return LoadOddsPage(m_stream, m_document, s, label); }
    void combination(CombinationKind kind, const char* label, ResponseStream& s, bool& Cancel) {
        if (load(s, label)) ParseCombinationOdds(kind, m_document, m_out.grid, m_row, label);
        Cancel = true;
    }

    OpenedJraGrid& m_out;
    JraPageMemo& m_memo;
    const std::string& m_raceKey;
    int32_t m_row = 0;
    HtmlDocument& m_document;
    PersistStreamInit m_stream;
};

using JraMethod = int16_t (JraClientApi::*)();
struct WalkPlan {
    int16_t id;
    int cols;
    JraMethod method;
};
// The walks of an opening, in the order of their grids.
constexpr WalkPlan kWalks[] = {
    {grid_id::RaceRest, 17, &JraClientApi::GetRaceRest},   {grid_id::OzTanPuku, 15, &JraClientApi::GetGridOzTanPuku},
    {grid_id::OzWaku, 7, &JraClientApi::GetGridOzWaku},     {grid_id::OzUmaRen, 7, &JraClientApi::GetGridOzUmaRen},
    {grid_id::OzWide, 7, &JraClientApi::GetGridOzWide},     {grid_id::OzUmaTan, 7, &JraClientApi::GetGridOzUmaTan},
    {grid_id::Oz3Ren, 7, &JraClientApi::GetGridOz3Ren},     {grid_id::Oz3Tan, 7, &JraClientApi::GetGridOz3Tan},
};

// The documents the walks read their pages into, kept from one opening to the next, a few for
// each walk: a document keeps the room of the last page it held (Html element store), so the
// next race's page of the same walk is built into it without tens of thousands of allocations,
// and the last page is never freed piece by piece on the way. Two openings at once (one asked
// for at a button's press while another ends) each take a document of their own.
class WalkDocuments {
public:
    std::unique_ptr<HtmlDocument> take(size_t walk) {
        std::lock_guard lock(m_mutex);
        auto& kept = m_kept[walk];
        if (kept.empty()) return std::make_unique<HtmlDocument>();
        auto document = std::move(kept.back());
        kept.pop_back();
        return document;
    }
    // Empties the document first (the walk's grid is handed over by then): the next opening finds
    // its elements ready.
    void put(size_t walk, std::unique_ptr<HtmlDocument> document) {
        document->clear();
        std::lock_guard lock(m_mutex);
        auto& kept = m_kept[walk];
        if (kept.size() < kKeptForEachWalk) kept.push_back(std::move(document));
    }

private:
    static constexpr size_t kKeptForEachWalk = 2;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<HtmlDocument>> m_kept[std::size(kWalks)];
};

// Never destroyed: a worker may still hand a document back while the program ends.
WalkDocuments& KeptWalkDocuments() {
    static auto* documents = new WalkDocuments;
    return *documents;
}

// `document` holds the walk's pages as they are read; the caller keeps it for the next opening
// once the grid is handed over.
void runWalk(const WalkPlan& walk, const RaceOpeningRequest& request, JraPageMemo& memo, OpenedJraGrid& out,
             HtmlDocument& document) {
    const JraClientFactory& factory = request.jraFactory;
    // out.id was set when the pages were asked for: the taker reads it while other walks still run.
    out.grid = Grid(1, walk.cols, 0, 0);
    WalkSink sink(out, memo, request.raceKey, document);
    try {
        if (!factory) throw std::runtime_error("No JRA client factory");
        std::unique_ptr<JraClientApi> client = factory(sink);
        if (!client) throw std::runtime_error("The JRA client could not be created");
        out.count = (client.get()->*walk.method)();
    } catch (const std::exception& e) {
        LogProcError("RaceOpening", e.what());
        out.failed = true;
        out.count = 0;
    } catch (...) {
        LogProcError("RaceOpening", "the walk failed");
        out.failed = true;
        out.count = 0;
    }
    // Fitted as the store fits a grid it takes: one with its heading row only stays as it is (a
    // grid whose walk counted nothing is cleared by its taker first, and left to it).
    if (request.fitter && out.count != 0 && !GridZeroChk(out.grid)) {
        for (int c = 0; c < out.grid.cols(); ++c) sAutoColWidth(out.grid, *request.fitter, c);
        out.fitted = true;
    }
}

// The grids done, handed from the worker threads to the waiting caller.
class DoneQueue {
public:
    // Notifies under the lock: the waiter may leave (and the queue end) as soon as it has the last id.
    void push(int16_t id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done.push_back(id);
        ++m_pushed;
        m_cv.notify_one();
    }
    size_t pushed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pushed;
    }
    // The next grid done; waits in slices so that no single wait is unbounded (each worker's
    // requests end by their own time-outs).
    int16_t pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_done.empty()) m_cv.wait_for(lock, std::chrono::milliseconds(200));
        const int16_t id = m_done.front();
        m_done.pop_front();
        return id;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<int16_t> m_done;
    size_t m_pushed = 0;
};

// The openings' workers: a few threads started with the first opening and kept for the life of the
// process, so that each opening finds their parse memory and connections warm. Each keeps one
// connection per host (KeptHttpRequests) and closes them once idle for kKeepIdle, shorter than
// servers commonly keep an idle connection, so that no kept connection holds a server's thread
// beyond what the server allows anyway (a server keeps a thread or a slot for each open connection).
class OpeningWorkers {
public:
    static constexpr size_t kWorkers = 5;
    static constexpr auto kKeepIdle = std::chrono::seconds(2);

    static OpeningWorkers& instance() {
        static OpeningWorkers workers;
        return workers;
    }
    static bool started() { return s_started; }
    ~OpeningWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        for (std::thread& t : m_threads) t.join();
    }

    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_cv.notify_one();
    }
    // A task that reads and parses a page of several hundred KB: the first worker runs it whenever
    // it is free, so that such a page finds memory that page already used (each fresh page of
    // memory costs a fault, and one such page needs thousands), and its request the first worker's
    // kept connection. Another worker takes it only once it has waited kStealAfter for the first,
    // still busy with an earlier task.
    static constexpr auto kStealAfter = std::chrono::milliseconds(25);
    void postLarge(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_large.push_back({std::chrono::steady_clock::now(), std::move(task)});
        }
        m_cv.notify_all();
    }

    // Has every worker close its kept connections once its task in hand (if any) is done; waits
    // for that a bounded while.
    void closeConnections() {
        std::unique_lock<std::mutex> lock(m_mutex);
        const uint64_t generation = ++m_closeGeneration;
        m_cv.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        const auto allClosed = [&] {
            return std::all_of(m_acked.begin(), m_acked.end(), [&](uint64_t g) { return g >= generation; });
        };
        while (!allClosed() && std::chrono::steady_clock::now() < deadline)
            m_cv.wait_for(lock, std::chrono::milliseconds(50));
    }

    size_t size() const { return m_threads.size(); }

private:
    OpeningWorkers() : m_acked(kWorkers, 0) {
        // What the tasks keep outlives the workers at the process's end.
        vendorMemory();
        raceCodes();
        for (size_t i = 0; i < kWorkers; ++i) m_threads.emplace_back([this, i] { run(i); });
        s_started = true;
    }

    void run(size_t index) {
        KeptHttpRequests kept;
        std::unique_lock<std::mutex> lock(m_mutex);
        uint64_t generation = m_closeGeneration;
        auto idleSince = std::chrono::steady_clock::now();
        while (!(m_stop && m_tasks.empty() && m_large.empty())) {
            std::function<void()> task;
            // How long a large task still waits for the first worker (zero: none is waiting).
            auto largeWaits = std::chrono::steady_clock::duration::zero();
            if (index == 0 && !m_large.empty()) {
                task = std::move(m_large.front().second);
                m_large.pop_front();
            } else if (!m_tasks.empty()) {
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            } else if (!m_large.empty() && m_firstBusy) {
                largeWaits = m_large.front().first + kStealAfter - std::chrono::steady_clock::now();
                if (largeWaits <= std::chrono::steady_clock::duration::zero()) {
                    task = std::move(m_large.front().second);
                    m_large.pop_front();
                }
            }
            if (task) {
                if (index == 0) m_firstBusy = true;
                lock.unlock();
                try {
                    task();
                } catch (...) {
                    // a task reports its own failures; the worker stays
                }
                task = nullptr;
                idleSince = std::chrono::steady_clock::now();
                lock.lock();
                if (index == 0) m_firstBusy = false;
                continue;
            }
            if (generation != m_closeGeneration) {
                generation = m_closeGeneration;
                kept.clear();
                m_acked[index] = generation;
                m_cv.notify_all();
                continue;
            }
            if (kept.size() > 0 && std::chrono::steady_clock::now() - idleSince >= kKeepIdle) kept.clear();
            if (largeWaits > std::chrono::steady_clock::duration::zero())
                m_cv.wait_for(lock, largeWaits);
            else
                m_cv.wait_for(lock,
                              kept.size() > 0 ? std::chrono::milliseconds(250) : std::chrono::milliseconds(2000));
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_tasks;
    // for the first worker first, with when each was posted
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> m_large;
    bool m_firstBusy = false;                   // the first worker runs a task
    bool m_stop = false;
    uint64_t m_closeGeneration = 0;
    std::vector<uint64_t> m_acked;  // the last close each worker did
    static inline std::atomic<bool> s_started{false};
    std::vector<std::thread> m_threads;
};

// One vendor page of the opening: conditional when the page was kept with validators; the rows
// then kept for the next opening as the server sent them.
VendorDayPage readVendorPage(const std::string& fileName, const RaceOpeningRequest& request) {
    const std::optional<VendorDayPage> kept = vendorMemory().find(fileName);
    VendorDayPage page = ReadVendorDayPage(fileName, request.vendorUrl, request.connectTimeoutMs,
                                           request.totalTimeoutMs, kept ? &*kept : nullptr);
    vendorMemory().keep(page);
    return page;
}

}  // namespace

// The state of one opening's pages, shared by its tasks and its taker: the tasks may outlive the
// taker's interest (an opening asked for ahead and never taken), so each holds it.
class RaceOpeningPages {
public:
    explicit RaceOpeningPages(const RaceOpeningRequest& r) : request(r), started(std::chrono::steady_clock::now()) {
        request.finished = nullptr;
        request.whileWaiting = nullptr;
        // Each grid's id is set before any worker starts: a taker reads the ids while walks still
        // run, and a walk writes only the other fields of its own grid.
        result.jra.resize(std::size(kWalks));
        for (size_t i = 0; i < std::size(kWalks); ++i) result.jra[i].id = kWalks[i].id;
        result.raceListPages.resize(request.raceListPages.size());
        result.runnerPages.resize(request.runnerPages.size());
        vendorLeft = request.raceListPages.size() + request.runnerPages.size();
        grids = std::size(kWalks) + (vendorLeft > 0 ? 1 : 0);
    }

    RaceOpeningRequest request;
    const std::chrono::steady_clock::time_point started;
    RaceOpeningResult result;  // written by the tasks, read once every grid is done
    JraPageMemo memo;
    DoneQueue done;
    std::atomic<size_t> vendorLeft{0};
    size_t grids = 0;
    bool taken = false;  // the taker's own
};

std::shared_ptr<RaceOpeningPages> StartRaceOpening(const RaceOpeningRequest& request) {
    auto pages = std::make_shared<RaceOpeningPages>(request);
    OpeningWorkers& workers = OpeningWorkers::instance();
    // The race card's pages, each a task; the last one in tells that the card is.
    const auto vendorTask = [&](const std::string& fileName, VendorDayPage& out) {
        return [pages, &fileName, &out] {
            try {
                out = readVendorPage(fileName, pages->request);
            } catch (...) {
                out.error = CurrentErrorDescription();
            }
            if (--pages->vendorLeft == 0) pages->done.push(grid_id::RaceList);
        };
    };
    const auto walkTask = [&](size_t i) {
        return [pages, i] {
            auto document = KeptWalkDocuments().take(i);
            runWalk(kWalks[i], pages->request, pages->memo, pages->result.jra[i], *document);
            pages->done.push(kWalks[i].id);
            KeptWalkDocuments().put(i, std::move(document));
        };
    };
    const RaceOpeningRequest& own = pages->request;
    RaceOpeningResult& result = pages->result;
    // The ３連単 page first (the largest to read and parse, by far), then what a window sets itself
    // up from (the race card's pages and the win odds), then the other odds, the longest first.
    workers.postLarge(walkTask(7));
    for (size_t i = 0; i < own.runnerPages.size(); ++i)
        workers.post(vendorTask(own.runnerPages[i], result.runnerPages[i]));
    for (size_t i = 0; i < own.raceListPages.size(); ++i)
        workers.post(vendorTask(own.raceListPages[i], result.raceListPages[i]));
    for (const size_t i : {1, 6, 5, 4, 3, 2, 0}) workers.post(walkTask(i));
    return pages;
}

RaceOpeningResult& RaceOpeningSoFar(RaceOpeningPages& pages) {
    return pages.result;
}

std::chrono::steady_clock::time_point RaceOpeningStarted(const RaceOpeningPages& pages) {
    return pages.started;
}

bool RaceOpeningIn(const RaceOpeningPages& pages) {
    return pages.done.pushed() >= pages.grids;
}

bool SameRaceOpening(const RaceOpeningPages& pages, const RaceOpeningRequest& request) {
    const RaceOpeningRequest& own = pages.request;
    return own.raceKey == request.raceKey && own.raceListPages == request.raceListPages &&
           own.runnerPages == request.runnerPages && own.connectTimeoutMs == request.connectTimeoutMs &&
           own.totalTimeoutMs == request.totalTimeoutMs && own.fitter == request.fitter;
}

RaceOpeningResult FinishRaceOpening(RaceOpeningPages& pages, const std::function<void(int16_t)>& finished,
                                    const std::function<void()>& whileWaiting) {
    if (pages.taken) return {};
    pages.taken = true;
    // Every page is asked for: the caller's round of events runs while they come in.
    if (whileWaiting) {
        try {
            whileWaiting();
        } catch (const std::exception& e) {
            LogProcError("RaceOpening", e.what());
        } catch (...) {
            LogProcError("RaceOpening", "Unknown error");
        }
    }
    for (size_t n = 0; n < pages.grids; ++n) {
        const int16_t id = pages.done.pop();
        if (finished) {
            try {
                finished(id);
            } catch (const std::exception& e) {
                LogProcError("RaceOpening", e.what());
            }
        }
    }
    // Every task is done with the result (each pushed its grid last).
    RaceOpeningResult result = std::move(pages.result);
    result.sharedPages = pages.memo.size();
    return result;
}

RaceOpeningResult LoadRaceOpening(const RaceOpeningRequest& request) {
    const std::shared_ptr<RaceOpeningPages> pages = StartRaceOpening(request);
    return FinishRaceOpening(*pages, request.finished, request.whileWaiting);
}

void ForgetRaceOpenings() {
    raceCodes().clear();
    vendorMemory().clear();
    if (OpeningWorkers::started()) OpeningWorkers::instance().closeConnections();
}

JraRaceCodes& OpeningRaceCodes() {
    return raceCodes();
}

size_t RaceOpeningWorkers() {
    return OpeningWorkers::instance().size();
}

}  // namespace kestrova
