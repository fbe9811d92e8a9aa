// Opening a race of 18 runners against the stand-in vendor and JRA sites on loopback, through the
// data layer the bet window uses, beside a bare libcurl client making the same requests (recorded
// from the opening) one after another on kept connections, and all at once.
//   RaceOpen/Store        the store's grids refreshed one after another, as the window did
//   RaceOpen/Loader       the race opening (concurrent requests, parsing off the caller's thread)
//   RaceNext/...          ▶ through the races of one meeting with one store
//   RaceReopen/...        the same race opened again with one store
//   RaceOpen/BareChain_*  the recorded requests, one after another over one connection a host
//   RaceOpen/BareAtOnce_* the recorded requests all at once (libcurl multi)
// Run: taskset -c 0 build/bench/kestrova_bench --benchmark_filter='Race(Open|Next)'
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BareReplay.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/TextMeasurer.h"
#include "racedata/OddsDownload.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/RaceOpening.h"
#include "racedata/frmDG.h"
#include "racedata/jra/JraMessagePump.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"

namespace {

using namespace kestrova;

constexpr const char* kOpenKey = "2026032206020806";  // 中山 6R, 18 runners
constexpr const char* kNextMeeting = "20260322070104";  // 中京: ▶ through its races

class ByteMeasurer : public TextMeasurer {
public:
    double textWidth(std::string_view, double, bool, bool, std::string_view text) override {
        return 10.0 * static_cast<double>(text.size());
    }
};

// The requests the stand-ins answered while recording was on (with their conditions), and of every
// request: how many, their body bytes, and when the first and the last were answered.
using Recorded = bench::BareRequest;
std::mutex g_recordMutex;
bool g_recording = false;
std::vector<Recorded> g_recorded;
std::map<std::string, std::string> g_siteBase;  // server name -> base address
size_t g_requests = 0, g_bytes = 0;
std::chrono::steady_clock::time_point g_firstAnswer, g_lastAnswer;

void installRecorder(httplib::Server& server, const sites::SiteOptions&) {
    server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        const auto now = std::chrono::steady_clock::now();
        if (g_requests++ == 0) g_firstAnswer = now;
        g_lastAnswer = now;
        g_bytes += res.body.size();
        if (!g_recording) return;
        std::string base;
        for (const auto& [name, url] : g_siteBase)
            if (std::to_string(req.local_port) == url.substr(url.rfind(':') + 1)) base = url;
        g_recorded.push_back(bench::BareRequestOf(req, base));
    });
}
const sites::RouteRegistration kVendorRecorder(sites::Site::VendorData, &installRecorder);
const sites::RouteRegistration kJraRecorder(sites::Site::Jra, &installRecorder);

// The stand-in sites and the program's settings, once for the whole run.
struct World {
    std::filesystem::path home;
    std::unique_ptr<sites::StandInSites> sites;
    ByteMeasurer measurer;

    World() {
        home = std::filesystem::temp_directory_path() / ("kestrova-bench-open-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("KESTROVA_HOME", home.c_str(), 1);
        AppLog.setEnabled(false);
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches["clock"] = "2026-03-22T23:00";
        sites = std::make_unique<sites::StandInSites>(options);
        if (!sites->start({sites::Site::VendorData, sites::Site::Jra}) ||
            !sites->writeSysHost(IniFilePath(), false))
            std::abort();
        g_siteBase["vendor"] = sites->url(sites::Site::VendorData);
        g_siteBase["jra"] = sites->url(sites::Site::Jra);
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        Revniw = "10";
        SetJraMessagePump([] {});
    }
    ~World() {
        sites.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

World& world() {
    static World w;
    return w;
}

std::unique_ptr<frmDG> newStore() {
    auto store = std::make_unique<frmDG>(cJRA::Factory(), world().measurer);
    store->setEventPump([] {});
    return store;
}

// The opening as the bet window made it: the six combination odds (the progress dialog), the race
// card, the win and place odds, and the result, one grid after another.
void openThroughStore(frmDG& store, const std::string& key) {
    CurRaceKey = key;
    OddsDownload odds(store);
    odds.ODDS_Load();
    store.GetGridData(grid_id::RaceList);
    store.GetGridData(grid_id::OzTanPuku);
    store.GetGridData(grid_id::RaceRest);
}

// Where the opening's time goes: from its start to the first request answered, from there to the
// last request answered (the wire, with the parsing done meanwhile), from there until its last grid
// is in (the last pages' parsing), and from there until the store holds the grids (rows put in,
// columns fitted); and the requests and their body bytes.
double g_fetchParseMs = 0;
double g_installMs = 0;
double g_toFirstMs = 0, g_wireMs = 0, g_tailParseMs = 0;
double g_requestCount = 0, g_requestBytes = 0;

void openThroughLoader(frmDG& store, const std::string& key) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    CurRaceKey = key;
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_requests = g_bytes = 0;
    }
    const auto start = Clock::now();
    auto last = start;
    if (!store.OpenRace(key, [&](int16_t) { last = Clock::now(); })) std::abort();
    g_fetchParseMs += ms(last - start);
    g_installMs += ms(Clock::now() - last);
    std::lock_guard<std::mutex> lock(g_recordMutex);
    if (g_requests > 0) {
        g_toFirstMs += ms(g_firstAnswer - start);
        g_wireMs += ms(g_lastAnswer - g_firstAnswer);
        g_tailParseMs += ms(last - g_lastAnswer);
    }
    g_requestCount += static_cast<double>(g_requests);
    g_requestBytes += static_cast<double>(g_bytes);
}

using Opener = void (*)(frmDG&, const std::string&);

void checkOpened(benchmark::State& state, frmDG& store) {
    Grid* card = nullptr;
    store.SetGridData(grid_id::RaceList, card);
    Grid* tan3 = nullptr;
    store.SetGridData(grid_id::Oz3Tan, tan3);
    if (!card || card->rows() < 19 || !tan3 || tan3->rows() < 2) state.SkipWithError("the race was not opened");
}

void resetSplit() {
    g_fetchParseMs = g_installMs = g_toFirstMs = g_wireMs = g_tailParseMs = g_requestCount = g_requestBytes =
        0;
}

void splitCounters(benchmark::State& state) {
    if (g_fetchParseMs == 0) return;
    const double n = static_cast<double>(state.iterations());
    state.counters["fetch_parse_ms"] = g_fetchParseMs / n;
    state.counters["to_first_ms"] = g_toFirstMs / n;
    state.counters["wire_ms"] = g_wireMs / n;
    state.counters["tail_parse_ms"] = g_tailParseMs / n;
    state.counters["install_ms"] = g_installMs / n;
    state.counters["requests"] = g_requestCount / n;
    state.counters["MB"] = g_requestBytes / n / 1e6;
}

void openRace(benchmark::State& state, Opener open) {
    world();
    resetSplit();
    for (auto _ : state) {
        state.PauseTiming();
        ForgetRaceOpenings();  // a first opening: nothing kept from earlier ones
        state.ResumeTiming();
        auto store = newStore();
        open(*store, kOpenKey);
        state.PauseTiming();
        checkOpened(state, *store);
        store.reset();
        state.ResumeTiming();
    }
    splitCounters(state);
}

void nextRace(benchmark::State& state, Opener open) {
    world();
    auto store = newStore();
    int race = 1;
    resetSplit();
    for (auto _ : state) {
        const std::string key = std::string(kNextMeeting) + (race < 10 ? "0" : "") + std::to_string(race);
        open(*store, key);
        race = race % 12 + 1;
    }
    splitCounters(state);
}

// The same race opened again and again with one store (after a first opening).
void reopenRace(benchmark::State& state, Opener open) {
    world();
    auto store = newStore();
    open(*store, kOpenKey);
    resetSplit();
    for (auto _ : state) open(*store, kOpenKey);
    splitCounters(state);
}

void BM_RaceOpen_Store(benchmark::State& state) { openRace(state, &openThroughStore); }
void BM_RaceOpen_Loader(benchmark::State& state) { openRace(state, &openThroughLoader); }
void BM_RaceNext_Store(benchmark::State& state) { nextRace(state, &openThroughStore); }
void BM_RaceNext_Loader(benchmark::State& state) { nextRace(state, &openThroughLoader); }
BENCHMARK(BM_RaceOpen_Store)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceOpen_Loader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceNext_Store)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RaceNext_Loader)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RaceReopen_Loader(benchmark::State& state) {
    reopenRace(state, &openThroughLoader);
}
BENCHMARK(BM_RaceReopen_Loader)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the bare client

// The requests of an opening of `key`, after an opening of `before` with the same store ("": a first
// opening, nothing kept from earlier ones).
std::vector<Recorded> recordOpening(Opener open, const std::string& key, const std::string& before) {
    ForgetRaceOpenings();
    auto store = newStore();
    if (!before.empty()) open(*store, before);
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_recorded.clear();
        g_recording = true;
    }
    open(*store, key);
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_recording = false;
    }
    // The workers' idle connections hold stand-in threads; the bare client gets them all.
    ForgetRaceOpenings();
    std::lock_guard<std::mutex> lock(g_recordMutex);
    return g_recorded;
}

// One easy handle (one kept connection) a host, the requests one after another.
void bareChain(benchmark::State& state, const std::vector<Recorded>& requests) {
    std::map<std::string, CURL*> handles;
    bench::BareSetup setup;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const Recorded& r : requests) {
            CURL*& curl = handles[r.url.substr(0, r.url.find('/', 8))];
            if (!curl) curl = curl_easy_init();
            setup.prepare(curl, r, &bytes);
            if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("a bare request failed");
        }
    }
    for (auto& [host, curl] : handles) curl_easy_cleanup(curl);
    state.counters["requests"] = static_cast<double>(requests.size());
    state.counters["MB"] = static_cast<double>(bytes) / state.iterations() / 1e6;
}

// Every request at once, each on a handle of its own, at most six connections a host as a
// browser keeps (the stand-ins serve 32 connections at a time; one kept idle holds a server
// thread until it closes).
void bareAtOnce(benchmark::State& state, const std::vector<Recorded>& requests) {
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    std::vector<CURL*> handles;
    std::vector<bench::BareSetup> setups(requests.size());
    for (size_t i = 0; i < requests.size(); ++i) handles.push_back(curl_easy_init());
    size_t bytes = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < requests.size(); ++i) {
            setups[i].prepare(handles[i], requests[i], &bytes);
            curl_multi_add_handle(multi, handles[i]);
        }
        int running = 1;
        while (running) {
            curl_multi_perform(multi, &running);
            if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (CURL* h : handles) curl_multi_remove_handle(multi, h);
    }
    for (CURL* h : handles) curl_easy_cleanup(h);
    curl_multi_cleanup(multi);
}

// The bare client replays the requests of the store's one-by-one refreshes (_Store) or of the
// opening (_Loader).
const std::string kNextKey = std::string(kNextMeeting) + "06";
const std::string kNextBefore = std::string(kNextMeeting) + "05";
#define KESTROVA_BARE(Name, Replay, Opener, Key, Before)   \
    void BM_##Name(benchmark::State& state) {              \
        world();                                           \
        Replay(state, recordOpening(Opener, Key, Before)); \
    }                                                      \
    BENCHMARK(BM_##Name)->Unit(benchmark::kMillisecond)->UseRealTime();
KESTROVA_BARE(RaceOpen_BareChain_Store, bareChain, &openThroughStore, kOpenKey, "")
KESTROVA_BARE(RaceOpen_BareAtOnce_Store, bareAtOnce, &openThroughStore, kOpenKey, "")
KESTROVA_BARE(RaceNext_BareChain_Store, bareChain, &openThroughStore, kNextKey, kNextBefore)
KESTROVA_BARE(RaceNext_BareAtOnce_Store, bareAtOnce, &openThroughStore, kNextKey, kNextBefore)
KESTROVA_BARE(RaceOpen_BareChain_Loader, bareChain, &openThroughLoader, kOpenKey, "")
KESTROVA_BARE(RaceOpen_BareAtOnce_Loader, bareAtOnce, &openThroughLoader, kOpenKey, "")
KESTROVA_BARE(RaceNext_BareChain_Loader, bareChain, &openThroughLoader, kNextKey, kNextBefore)
KESTROVA_BARE(RaceNext_BareAtOnce_Loader, bareAtOnce, &openThroughLoader, kNextKey, kNextBefore)
KESTROVA_BARE(RaceReopen_BareChain_Loader, bareChain, &openThroughLoader, kOpenKey, kOpenKey)
KESTROVA_BARE(RaceReopen_BareAtOnce_Loader, bareAtOnce, &openThroughLoader, kOpenKey, kOpenKey)
#undef KESTROVA_BARE

}  // namespace
