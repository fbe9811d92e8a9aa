#include "racedata/RaceOpening.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/ComError.h"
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
#include "racedata/jra/OddsPageHeading.h"
#include "racedata/jra/RaceResultParser.h"
#include "racedata/jra/TanPukuOddsParser.h"

namespace kestrova {

VendorDayPage ReadVendorDayPage(const std::string& fileName, const VendorPageUrl& url, long connectTimeoutMs,
                                long totalTimeoutMs) {
    VendorDayPage page;
    page.fileName = fileName;
    try {
        std::unique_ptr<HttpRequest> request = CreateHttpRequest();
        if (connectTimeoutMs > 0) request->setConnectTimeoutMs(connectTimeoutMs);
        if (totalTimeoutMs > 0) request->setTotalTimeoutMs(totalTimeoutMs);
        SendVendorRequest(*request, "GET", url(fileName));
        page.status = request->status();
        if (page.status != 200) return page;
        HtmlDocument document;
        LoadVendorDocument(*request, document);
        for (const HtmlElement* table : document.getElementsByTagName("table"))
            for (const HtmlElement* row : DataRows(*table)) page.rows.push_back(RowTexts(*row));
    } catch (...) {
        page.rows.clear();
        page.error = CurrentErrorDescription();
    }
    return page;
}

namespace {

// The holder of one JRA walk of the opening: parses the race's page into its own grid on the
// walk's thread, notes failed requests and hands out the opening's shared pages.
class WalkSink : public JraEvents {
public:
    WalkSink(OpenedJraGrid& out, JraPageMemo& memo) : m_out(out), m_memo(memo) {}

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

private:
    bool load(const ResponseStream& s, const char* label) { return LoadOddsPage(m_stream, m_document, s, label); }
    void combination(CombinationKind kind, const char* label, ResponseStream& s, bool& Cancel) {
        if (load(s, label)) ParseCombinationOdds(kind, m_document, m_out.grid, m_row, label);
        Cancel = true;
    }

    OpenedJraGrid& m_out;
    JraPageMemo& m_memo;
    int32_t m_row = 0;
    HtmlDocument m_document;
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

void runWalk(const WalkPlan& walk, const JraClientFactory& factory, JraPageMemo& memo, OpenedJraGrid& out) {
    out.id = walk.id;
    out.grid = Grid(1, walk.cols, 0, 0);
    WalkSink sink(out, memo);
    try {
        if (!factory) throw std::runtime_error("No JRA client factory");
        std::unique_ptr<JraClientApi> client = factory(sink);
        if (!client) throw std::runtime_error("The JRA client could not be created");
        out.count = (client.get()->*walk.method)();
    } catch (const std::exception& e) {
        LogProcError("RaceOpening", e.what());
        out.failed = true;
        out.count = 0;
    }
}

// The grids done, handed from the worker threads to the waiting caller.
class DoneQueue {
public:
    void push(int16_t id) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done.push_back(id);
        }
        m_cv.notify_one();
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
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<int16_t> m_done;
};

}  // namespace

RaceOpeningResult LoadRaceOpening(const RaceOpeningRequest& request) {
    RaceOpeningResult result;
    result.jra.resize(std::size(kWalks));
    result.raceListPages.resize(request.raceListPages.size());
    result.runnerPages.resize(request.runnerPages.size());
    JraPageMemo memo;
    DoneQueue done;
    std::vector<std::thread> threads;
    const auto readPages = [&](const auto& wanted, std::vector<VendorDayPage>& pages) {
        for (size_t i = 0; i < wanted.size(); ++i)
            pages[i] =
                ReadVendorDayPage(wanted[i], request.vendorUrl, request.connectTimeoutMs, request.totalTimeoutMs);
    };
    threads.emplace_back([&] {
        readPages(request.raceListPages, result.raceListPages);
        readPages(request.runnerPages, result.runnerPages);
        done.push(grid_id::RaceList);
    });
    // A few workers take the walks in turn, the largest pages first: the site is asked for no more
    // than kWalkers pages at once, each worker over one connection at a time.
    constexpr size_t kWalkers = 4;
    constexpr size_t kOrder[] = {7, 6, 5, 1, 4, 3, 2, 0};  // indexes of kWalks
    std::atomic<size_t> next{0};
    for (size_t w = 0; w < kWalkers; ++w) {
        threads.emplace_back([&] {
            for (size_t n = next++; n < std::size(kOrder); n = next++) {
                const size_t i = kOrder[n];
                runWalk(kWalks[i], request.jraFactory, memo, result.jra[i]);
                done.push(kWalks[i].id);
            }
        });
    }
    const size_t grids = 1 + std::size(kWalks);
    for (size_t n = 0; n < grids; ++n) {
        const int16_t id = done.pop();
        if (request.finished) {
            try {
                request.finished(id);
            } catch (const std::exception& e) {
                LogProcError("RaceOpening", e.what());
            }
        }
    }
    for (std::thread& t : threads) t.join();
    result.sharedPages = memo.size();
    return result;
}

}  // namespace kestrova
