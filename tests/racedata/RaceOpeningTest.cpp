// A race's opening against the stand-in vendor and JRA sites: its requests go together, no page is
// read twice, only the race's day is read from the vendor, and the store ends as the one-by-one
// refreshes leave it; failures are kept per grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "JraWeekStore.h"
#include "RequestRecorder.h"
#include "core/IniFile.h"
#include "racedata/OddsDownload.h"
#include "racedata/RaceOpening.h"
#include "racedata/jra/JraMessagePump.h"
#include "racedata/jra/JraRaceCodes.h"

namespace kestrova::test {
namespace {

constexpr const char* kRaceKey = "2026032206020811";
constexpr const char* kSlowSwitch = "test_slow_requests";

// With kSlowSwitch every vendor and JRA request is held 40 ms before it is answered, and the
// largest number of requests held at one moment is kept. The first requests after the sites start
// are held until kGathered of them are held at once (or a time limit): requests sent together are
// then seen together, however late a busy machine runs one of the threads that sends them.
constexpr int kGathered = 4;
std::atomic<int> g_inFlight{0};
std::atomic<int> g_mostInFlight{0};
std::mutex g_gatherMutex;
std::condition_variable g_gatherCv;
bool g_gathered = false;
void installSlowness(httplib::Server& server, const sites::SiteOptions& options) {
    if (!options.on(kSlowSwitch)) return;
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        const int now = ++g_inFlight;
        int most = g_mostInFlight.load();
        while (now > most && !g_mostInFlight.compare_exchange_weak(most, now)) {
        }
        {
            std::unique_lock<std::mutex> lock(g_gatherMutex);
            if (now >= kGathered) g_gathered = true;
            g_gatherCv.notify_all();
            g_gatherCv.wait_for(lock, std::chrono::seconds(5), [] { return g_gathered; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        --g_inFlight;
        return httplib::Server::HandlerResponse::Unhandled;
    });
}
const sites::RouteRegistration kVendorSlow(sites::Site::VendorData, &installSlowness);
const sites::RouteRegistration kJraSlow(sites::Site::Jra, &installSlowness);

// A timetable that lists these races, one row each below its heading row.
void ListRaces(Grid& timetable, const std::vector<std::string>& keys) {
    timetable.setRows(static_cast<int>(keys.size()) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        timetable.setText(static_cast<int>(i) + 1, 0, keys[i].substr(0, 14));
        timetable.setText(static_cast<int>(i) + 1, 1, keys[i].substr(14));
    }
}

class RaceOpeningTest : public StoreJraWeekOddsTest {
protected:
    void SetUp() override {
        StoreJraWeekOddsTest::SetUp();
        Revniw = "10";
        CurRaceKey = kRaceKey;
        SetJraMessagePump([this] { ++m_pumped; });
        m_store->setEventPump([this] { ++m_pumped; });
        ForgetRaceOpenings();
    }
    void TearDown() override {
        SetJraMessagePump(nullptr);
        ClearSeenRequests();
        ForgetRaceOpenings();
        StoreJraWeekOddsTest::TearDown();
    }
    void startSites(std::vector<sites::Site> which, bool slow,
                    const std::map<std::string, std::string>& switches = {},
                    const std::string& dataFolder = {}) {
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        if (!dataFolder.empty()) options.dataFolder = dataFolder;
        for (const auto& [name, value] : switches) options.switches[name] = value;
        options.switches["clock"] = "2026-03-22T23:00@" + std::to_string(std::time(nullptr));
        options.switches[kRecordSwitch] = "1";
        if (slow) options.switches[kSlowSwitch] = "1";
        m_site = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_site->start(which));
        ASSERT_TRUE(m_site->writeSysHost(IniFilePath(), false));
        ClearSeenRequests();
        g_mostInFlight = 0;
        std::lock_guard<std::mutex> lock(g_gatherMutex);
        g_gathered = false;
    }

    int m_pumped = 0;
};

// The grids of ids 3 to 11 as rows of texts, with their column widths and failure flags.
struct StoreImage {
    std::map<int16_t, std::vector<std::vector<std::string>>> rows;
    std::map<int16_t, std::vector<int>> widths;
    std::set<int16_t> failed;
};
StoreImage imageOf(frmDG& store) {
    StoreImage image;
    for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
        Grid* g = nullptr;
        store.SetGridData(id, g);
        for (int r = 0; r < g->rows(); ++r) image.rows[id].push_back(g->rowTexts(r));
        for (int c = 0; c < g->cols(); ++c) image.widths[id].push_back(g->colWidth(c));
        if (store.JraFetchFailed(id)) image.failed.insert(id);
    }
    return image;
}

// What the window's old sequence made: every grid refreshed on its own, one after another.
StoreImage refreshedOneByOne(frmDG& store) {
    OddsDownload odds(store);
    odds.ODDS_Load();
    for (int16_t id : {grid_id::RaceList, grid_id::OzTanPuku, grid_id::RaceRest}) store.GetGridData(id);
    return imageOf(store);
}

TEST_F(RaceOpeningTest, TheRacesPagesGoTogetherEachOnceAndFillTheStoreAsRefreshesDo) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/true));
    std::vector<int16_t> finished;
    ASSERT_TRUE(m_store->OpenRace(kRaceKey, [&](int16_t id) { finished.push_back(id); }));
    const std::vector<SeenRequest> seen = SeenRequests();

    // The stand-ins held several requests at one moment, and no event processing ran.
    EXPECT_GE(g_mostInFlight.load(), kGathered);
    EXPECT_EQ(m_pumped, 0);
    // Each grid was told once.
    std::sort(finished.begin(), finished.end());
    std::vector<int16_t> all;
    for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) all.push_back(id);
    EXPECT_EQ(finished, all);

    // No page twice; of the vendor only the race's day.
    std::set<std::string> pages;
    for (const SeenRequest& r : seen) {
        EXPECT_TRUE(pages.insert(r.path + "?" + r.body).second) << "read twice: " << r.path << " " << r.body;
        if (r.path.find("bgmdata") != std::string::npos) {
            EXPECT_NE(r.path.find("20260322"), std::string::npos) << r.path;
        }
    }
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const SeenRequest& r) { return r.path.find("bgmdata") != std::string::npos; }),
              2);

    // The store as the old sequence leaves it, with more than the heading in every grid.
    const StoreImage opened = imageOf(*m_store);
    for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id)
        EXPECT_GT(opened.rows.at(id).size(), 1u) << "grid " << id;
    EXPECT_TRUE(opened.failed.empty());
    frmDG oneByOne(cJRA::Factory(), m_measurer);
    int pumpedOneByOne = 0;
    oneByOne.setEventPump([&] { ++pumpedOneByOne; });
    const StoreImage expected = refreshedOneByOne(oneByOne);
    EXPECT_GT(pumpedOneByOne + m_pumped, 100) << "the refreshes one by one let events run per row and page";
    EXPECT_LT(seen.size(), SeenRequests().size() - seen.size()) << "fewer requests than one refresh a grid";
    for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(opened.rows.at(id), expected.rows.at(id));
        EXPECT_EQ(opened.widths.at(id), expected.widths.at(id));
    }
}

// The fake's widths, from any thread, counting the texts measured on the test's own thread and on
// others.
class AnyThreadMeasurer : public FakeMeasurer {
public:
    double textWidth(std::string_view font, double size, bool bold, bool italic, std::string_view text) override {
        ++(std::this_thread::get_id() == m_own ? onOwnThread : onOthers);
        return FakeMeasurer::textWidth(font, size, bold, italic, text);
    }
    bool safeOnAnyThread() const override { return true; }
    std::atomic<long> onOwnThread{0}, onOthers{0};

private:
    const std::thread::id m_own = std::this_thread::get_id();
};

// With a measurer safe on any thread the workers fit the JRA grids they read: the store ends
// exactly as when it fits them itself, and its own thread measures only the race card.
TEST_F(RaceOpeningTest, AMeasurerSafeOnAnyThreadHasTheWorkersFitTheOddsGrids) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false));
    ASSERT_TRUE(m_store->OpenRace(kRaceKey, {}));
    const StoreImage fittedByTaker = imageOf(*m_store);

    ForgetRaceOpenings();
    AnyThreadMeasurer measurer;
    frmDG store(cJRA::Factory(), measurer);
    store.setEventPump([this] { ++m_pumped; });
    ASSERT_TRUE(store.OpenRace(kRaceKey, {}));
    const StoreImage fittedByWorkers = imageOf(store);
    for (int16_t id = grid_id::RaceList; id <= grid_id::Oz3Tan; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fittedByWorkers.rows.at(id), fittedByTaker.rows.at(id));
        EXPECT_EQ(fittedByWorkers.widths.at(id), fittedByTaker.widths.at(id));
    }
    const auto cells = [&](int16_t id) {
        const auto& rows = fittedByWorkers.rows.at(id);
        return static_cast<long>(rows.size() * rows.front().size());
    };
    long oddsCells = 0;
    for (int16_t id = grid_id::RaceRest; id <= grid_id::Oz3Tan; ++id) oddsCells += cells(id);
    EXPECT_EQ(measurer.onOwnThread.load(), cells(grid_id::RaceList));
    EXPECT_EQ(measurer.onOthers.load(), oddsCells);
}

// A site that does not answer: its grids are empty and marked failed (the JRA ones) or reported
// as their reader reports it (the vendor's), the others are filled; the store is free afterwards.
TEST_F(RaceOpeningTest, ASiteDownFailsOnlyItsGrids) {
    ScriptedMessageBox boxes;
    const struct {
        const char* name;
        sites::Site up;
        bool jraFailed;
    } cases[] = {{"JRA down", sites::Site::VendorData, true}, {"vendor down", sites::Site::Jra, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startSites({c.up}, /*slow=*/false));
        if (c.jraFailed) WriteIniSetting(IniFilePath(), "SYS_HOST", "JRA", "http://127.0.0.1:1");
        if (!c.jraFailed) WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", "http://127.0.0.1:1");
        boxes.clear();
        ASSERT_TRUE(m_store->OpenRace(kRaceKey, {}));
        const StoreImage opened = imageOf(*m_store);
        for (int16_t id = grid_id::RaceRest; id <= grid_id::Oz3Tan; ++id) {
            EXPECT_EQ(opened.failed.count(id) == 1, c.jraFailed) << "grid " << id;
            EXPECT_EQ(opened.rows.at(id).size() > 1, !c.jraFailed) << "grid " << id;
        }
        EXPECT_EQ(opened.rows.at(grid_id::RaceList).size() > 1, c.jraFailed);
        bool warned = false;
        for (const auto& b : boxes.shown()) warned = warned || b.text.rfind("Get_SCBData<<", 0) == 0;
        EXPECT_EQ(warned, c.jraFailed == false);
        EXPECT_FALSE(m_store->refreshing());
        stopSite();
    }
}

// The odds dialog's bar over an opening: 0, then 10 more as each combination odds grid comes in,
// up to 60, each message one of the six steps', and 0 again at the end.
TEST_F(RaceOpeningTest, TheOddsDialogMovesThroughItsStepsAsTheGridsComeIn) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false));
    OddsDownload dialog(*m_store);
    std::vector<ProgressState> states;
    dialog.setChangeHandler([&](const ProgressState& s) { states.push_back(s); });
    ASSERT_TRUE(dialog.RaceOpen_Load(kRaceKey));
    std::vector<int> values;
    for (const ProgressState& s : states) {
        values.push_back(s.value);
        EXPECT_NE(s.message.find("オッズ取得中..."), std::string::npos) << s.message;
        EXPECT_EQ(s.maximum, 60);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 0}));
}

// An opening asked for while a refresh of the store runs is refused and changes nothing.
TEST_F(RaceOpeningTest, AnOpeningDuringARefreshIsRefused) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false));
    bool refused = false;
    m_store->setEventPump([&] { refused = refused || !m_store->OpenRace(kRaceKey, {}); });
    m_store->GetGridData(grid_id::RaceList);
    EXPECT_TRUE(refused);
    for (const SeenRequest& r : SeenRequests()) EXPECT_EQ(r.path.find("JRADB"), std::string::npos) << r.path;
}

// The caller's round of events runs while the pages are already being asked for, before anything
// of the store changes; the walks read the race opened even when the round points CurRaceKey at
// another race, and the store ends as a plain opening of that race leaves it.
TEST_F(RaceOpeningTest, TheRoundOfEventsRunsWhileThePagesComeInAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/true));
    constexpr const char* kOther = "2026032206020810";
    CurRaceKey = kOther;
    ASSERT_TRUE(m_store->OpenRace(kOther, {}));
    const StoreImage other = imageOf(*m_store);

    bool asked = false, unchanged = false;
    int rounds = 0;
    CurRaceKey = kRaceKey;
    ASSERT_TRUE(m_store->OpenRace(kRaceKey, {}, [&] {
        ++rounds;
        // The stand-ins hold each request 40 ms: one is held while the round runs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_inFlight.load() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        asked = g_inFlight.load() > 0;
        unchanged = imageOf(*m_store).rows == other.rows;
        CurRaceKey = kOther;  // a handler of the round points the global elsewhere
    }));
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(CurRaceKey, kRaceKey);
    const StoreImage opened = imageOf(*m_store);

    ASSERT_TRUE(m_store->OpenRace(kRaceKey, {}));
    const StoreImage plain = imageOf(*m_store);
    EXPECT_EQ(opened.rows, plain.rows);
    EXPECT_EQ(opened.failed, plain.failed);
    EXPECT_NE(opened.rows.at(grid_id::Oz3Tan), other.rows.at(grid_id::Oz3Tan));
    EXPECT_EQ(m_pumped, 0);
}

// The caller's set-up runs once, as soon as the store holds the card and the win odds of the race
// opened (also when the round of events pointed CurRaceKey elsewhere), with the store still busy
// and no event run; the grids not yet heard of still hold the race before. The store ends as a
// plain opening leaves it.
TEST_F(RaceOpeningTest, TheCallersSetUpRunsOnceTheCardAndWinOddsOfTheRaceAreIn) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/true));
    constexpr const char* kOther = "2026032206020810";
    ASSERT_TRUE(m_store->OpenRace(kRaceKey, {}));
    const StoreImage plain = imageOf(*m_store);
    CurRaceKey = kOther;
    ASSERT_TRUE(m_store->OpenRace(kOther, {}));
    const StoreImage other = imageOf(*m_store);

    CurRaceKey = kRaceKey;
    std::set<int16_t> heard;
    int setUps = 0;
    ASSERT_TRUE(m_store->OpenRace(
        kRaceKey, [&](int16_t id) { heard.insert(id); }, [&] { CurRaceKey = kOther; },
        [&] {
            ++setUps;
            EXPECT_EQ(CurRaceKey, kRaceKey);
            EXPECT_TRUE(m_store->refreshing());
            EXPECT_TRUE(heard.count(grid_id::RaceList) && heard.count(grid_id::OzTanPuku));
            const StoreImage now = imageOf(*m_store);
            for (const int16_t id : {grid_id::RaceList, grid_id::OzTanPuku}) {
                EXPECT_EQ(now.rows.at(id), plain.rows.at(id)) << id;
                EXPECT_EQ(now.widths.at(id), plain.widths.at(id)) << id;
            }
            for (int16_t id = grid_id::OzWaku; id <= grid_id::Oz3Tan; ++id) {
                if (!heard.count(id)) {
                    EXPECT_EQ(now.rows.at(id), other.rows.at(id)) << id;
                }
            }
        }));
    EXPECT_EQ(setUps, 1);
    const StoreImage opened = imageOf(*m_store);
    EXPECT_EQ(opened.rows, plain.rows);
    EXPECT_EQ(opened.widths, plain.widths);
    EXPECT_EQ(opened.failed, plain.failed);
    EXPECT_EQ(m_pumped, 0);
    EXPECT_FALSE(m_store->refreshing());
}

// ---- what openings keep between them

bool isJra(const SeenRequest& r) {
    return r.path.find("JRADB") != std::string::npos;
}
bool isVendor(const SeenRequest& r) {
    return r.path.find("bgmdata") != std::string::npos;
}
// The first and meeting pages of the result and odds chains.
bool isListPage(const SeenRequest& r) {
    for (const char* marker : {"pw01sli", "pw01srl", "pw15oli", "pw15orl"})
        if (r.cname.rfind(marker, 0) == 0) return true;
    return false;
}
size_t countOf(const std::vector<SeenRequest>& seen, bool (*which)(const SeenRequest&)) {
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), which));
}

class RaceReopeningTest : public RaceOpeningTest {
protected:
    // Opens a race (as the window does: CurRaceKey first) and returns the requests it made.
    std::vector<SeenRequest> open(const std::string& key) {
        ClearSeenRequests();
        CurRaceKey = key;
        EXPECT_TRUE(m_store->OpenRace(key, {}));
        return SeenRequests();
    }
    // The store after an opening that knows nothing from earlier ones.
    StoreImage freshImage(const std::string& key) {
        ForgetRaceOpenings();
        open(key);
        return imageOf(*m_store);
    }
};

constexpr const char* kPreviousRace = "2026032206020810";  // the same meeting's 10R
constexpr const char* kTan3Code = "pw158ouS306202602081120260322Z/31";

// A re-open reads only the race's own pages (the odds afresh, the vendor's day pages answered "not
// modified"), a ▶ within the meeting goes straight to the next race's pages that the meeting pages
// listed, and both leave the store as an opening that knew nothing; the workers' connections carry
// several requests each.
TEST_F(RaceReopeningTest, AReopenAndANextRaceReadOnlyTheRacesOwnPages) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false));
    const std::vector<SeenRequest> first = open(kRaceKey);
    const StoreImage opened = imageOf(*m_store);
    EXPECT_EQ(countOf(first, &isListPage), 4u);

    const std::vector<SeenRequest> again = open(kRaceKey);
    EXPECT_EQ(countOf(again, &isListPage), 0u);
    EXPECT_EQ(countOf(again, &isJra), 8u) << "the result page and the seven odds pages";
    EXPECT_EQ(countOf(again, &isVendor), 2u);
    for (const SeenRequest& r : again) {
        if (isVendor(r)) {
            EXPECT_EQ(r.status, 304) << r.path;
        }
    }
    const StoreImage reopened = imageOf(*m_store);
    EXPECT_EQ(reopened.rows, opened.rows);
    EXPECT_EQ(reopened.widths, opened.widths);
    EXPECT_TRUE(reopened.failed.empty());

    const std::vector<SeenRequest> next = open(kPreviousRace);
    EXPECT_EQ(countOf(next, &isListPage), 0u);
    EXPECT_EQ(countOf(next, &isJra), 8u);
    // Fewer connections than requests: no more JRA connections than workers.
    std::set<int> ports;
    for (const SeenRequest& r : next)
        if (isJra(r)) ports.insert(r.remotePort);
    EXPECT_LE(ports.size(), RaceOpeningWorkers());
    EXPECT_LT(ports.size(), countOf(next, &isJra));
    const StoreImage straight = imageOf(*m_store);
    const StoreImage walked = freshImage(kPreviousRace);
    EXPECT_EQ(straight.rows, walked.rows);
    EXPECT_EQ(straight.widths, walked.widths);
    EXPECT_GT(straight.rows.at(grid_id::Oz3Tan).size(), 1u);
}

// A remembered code that the site refuses (an error status, or a page of another race) is forgotten
// after one request: the walk reads its whole chain again and the grid is filled as ever.
TEST_F(RaceReopeningTest, ARememberedCodeTheSiteRefusesCostsOneRequestAndNeverTheGrid) {
    const std::string planted = "pw158ouS306202602081120260322Z/00";
    const struct {
        const char* name;
        std::string code;
        std::map<std::string, std::string> switches;
    } cases[] = {
        {"answered 500", planted, {{"jra_fail_code", planted}}},
        {"answered 404", planted, {{"jra_fail_code", planted}, {"jra_fail_status", "404"}}},
        {"another race's page", "", {}},  // the 10R's code, as the meeting page lists it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(
            startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false, c.switches));
        const StoreImage walked = freshImage(kRaceKey);
        std::string code = c.code;
        if (code.empty()) {
            const auto other = OpeningRaceCodes().find(kPreviousRace, "pw158ou");
            ASSERT_TRUE(other.has_value());
            code = other->code;
        }
        ForgetRaceOpenings();
        OpeningRaceCodes().remember(kRaceKey, "pw158ou", {code, 1});
        const std::vector<SeenRequest> seen = open(kRaceKey);
        EXPECT_EQ(
            std::count_if(seen.begin(), seen.end(), [&](const SeenRequest& r) { return r.cname == code; }),
            1);
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                [](const SeenRequest& r) { return r.cname == kTan3Code; }),
                  1);
        EXPECT_GT(countOf(seen, &isListPage), 0u);
        const StoreImage image = imageOf(*m_store);
        EXPECT_EQ(image.rows.at(grid_id::Oz3Tan), walked.rows.at(grid_id::Oz3Tan));
        EXPECT_TRUE(image.failed.empty());
        const auto known = OpeningRaceCodes().find(kRaceKey, "pw158ou");
        ASSERT_TRUE(known.has_value());
        EXPECT_EQ(known->code, kTan3Code);
        stopSite();
    }
}

// The race card's row of a runner, joined.
std::string cardRowOf(frmDG& store, const std::string& horse) {
    Grid* g = nullptr;
    store.SetGridData(grid_id::RaceList, g);
    for (int r = 0; r < g->rows(); ++r) {
        std::string joined;
        for (const std::string& cell : g->rowTexts(r)) joined += cell + "|";
        if (joined.find(horse) != std::string::npos) return joined;
    }
    return {};
}

// The vendor's runners page answered 304 fills the race card from the rows kept of it; once the page
// changes (a body weight on race day) it is answered 200 and its new rows replace the kept ones.
TEST_F(RaceReopeningTest, AnUnchangedVendorPageFillsTheCardFromTheKeptRowsAndAChangedOneReplacesThem) {
    const std::filesystem::path data = dir() / "sites-data";
    std::filesystem::copy(sites::DefaultDataFolder(), data, std::filesystem::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(
        startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false, {}, data.string()));
    const std::string horse = "ジャスパーゴールド";
    open(kRaceKey);
    ASSERT_NE(cardRowOf(*m_store, horse).find("470(+4)"), std::string::npos) << cardRowOf(*m_store, horse);

    std::vector<SeenRequest> seen = open(kRaceKey);
    ASSERT_EQ(countOf(seen, &isVendor), 2u);
    for (const SeenRequest& r : seen) {
        if (isVendor(r)) {
            EXPECT_EQ(r.status, 304) << r.path;
        }
    }
    EXPECT_NE(cardRowOf(*m_store, horse).find("470(+4)"), std::string::npos);

    const std::filesystem::path runners = data / "vendor/bgmdata/SYB20260322.html";
    std::stringstream text;
    text << std::ifstream(runners, std::ios::binary).rdbuf();
    std::string page = text.str();
    const size_t at = page.find(horse);
    ASSERT_NE(at, std::string::npos);
    const size_t weight = page.find("470(+4)", at);
    ASSERT_NE(weight, std::string::npos);
    page.replace(weight, 7, "466(-4)");
    std::ofstream(runners, std::ios::binary | std::ios::trunc) << page;

    seen = open(kRaceKey);
    for (const SeenRequest& r : seen) {
        if (r.path.find("SYB") != std::string::npos) {
            EXPECT_EQ(r.status, 200);
        }
    }
    EXPECT_NE(cardRowOf(*m_store, horse).find("466(-4)"), std::string::npos) << cardRowOf(*m_store, horse);
    seen = open(kRaceKey);
    for (const SeenRequest& r : seen) {
        if (isVendor(r)) {
            EXPECT_EQ(r.status, 304) << r.path;
        }
    }
    EXPECT_NE(cardRowOf(*m_store, horse).find("466(-4)"), std::string::npos) << cardRowOf(*m_store, horse);
}

// Pages asked for ahead of an opening (the user chose the race; the race left is saved meanwhile)
// are read once, and the opening of that race takes them: no request of its own, the store as an
// opening alone leaves it. A race the timetable does not list is not asked for; an opening of
// another race than the one asked for reads its own pages and shows its own race.
TEST_F(RaceReopeningTest, PagesAskedForAheadAreTakenOnlyByTheOpeningOfTheirRace) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false));
    const StoreImage alone = freshImage(kRaceKey);
    // What an opening that knows nothing from earlier ones reads of the race.
    const size_t pagesOfTheRace = SeenRequests().size();
    ASSERT_GE(pagesOfTheRace, 10u);
    const StoreImage previousAlone = freshImage(kPreviousRace);
    ForgetRaceOpenings();
    ListRaces(grid(grid_id::TimeTable), {kRaceKey, kPreviousRace});
    ClearSeenRequests();
    m_store->PrepareRace("2026032206020899");  // not in the timetable
    EXPECT_TRUE(SeenRequests().empty());
    m_store->PrepareRace(kRaceKey);
    // Every page of the race comes in without the opening.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (SeenRequests().size() < pagesOfTheRace && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const size_t asked = SeenRequests().size();
    ASSERT_EQ(asked, pagesOfTheRace);
    EXPECT_EQ(m_pumped, 0);
    EXPECT_EQ(imageOf(*m_store).rows, previousAlone.rows) << "the store still shows the race opened last";
    CurRaceKey = kRaceKey;
    ASSERT_TRUE(m_store->OpenRace(kRaceKey, {}));
    EXPECT_EQ(SeenRequests().size(), asked) << "the opening read no page of its own";
    StoreImage taken = imageOf(*m_store);
    EXPECT_EQ(taken.rows, alone.rows);
    EXPECT_EQ(taken.widths, alone.widths);
    EXPECT_TRUE(taken.failed.empty());

    // Asked for one race, opened another: the other's own pages and grids.
    m_store->PrepareRace(kRaceKey);
    const std::vector<SeenRequest> other = open(kPreviousRace);
    EXPECT_GE(countOf(other, &isJra), 8u);
    taken = imageOf(*m_store);
    EXPECT_EQ(taken.rows, previousAlone.rows);
    // Taken once only: a second opening of the race asks again.
    EXPECT_GE(countOf(open(kPreviousRace), &isJra), 8u);
}

// A store that ends while pages it asked for ahead are still coming (one set let go for another
// race, one still held) waits for them: every walk made its client before the store was gone, none
// after (the client factory may hold what the store's owner gave it).
TEST_F(RaceOpeningTest, AStoreThatEndsWaitsForThePagesItAskedForAhead) {
    ASSERT_NO_FATAL_FAILURE(startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/true));
    std::atomic<int> made{0};
    const JraClientFactory real = cJRA::Factory();
    auto store = std::make_unique<frmDG>(
        [&](JraEvents& events) {
            ++made;
            return real(events);
        },
        m_measurer);
    Grid* timetable = nullptr;
    store->SetGridData(grid_id::TimeTable, timetable);
    ASSERT_NE(timetable, nullptr);
    ListRaces(*timetable, {kRaceKey, "2026032206020810"});
    store->PrepareRace(kRaceKey);
    store->PrepareRace("2026032206020810");
    store.reset();
    // Each walk makes its client once: all sixteen made by the end is none made after it.
    EXPECT_EQ(made.load(), 16) << "the eight walks of each race";
}

// A JRA client whose every walk throws (one of them something that is no std::exception).
class ThrowingClient : public JraClientApi {
public:
    int16_t GetRaceRest() override { throw std::runtime_error("broken"); }
    int16_t GetRaceRestAuto() override { throw std::runtime_error("broken"); }
    int16_t GetGridOzTanPuku() override { throw std::runtime_error("broken"); }
    int16_t GetGridOzWaku() override { throw std::runtime_error("broken"); }
    int16_t GetGridOzUmaRen() override { throw std::runtime_error("broken"); }
    int16_t GetGridOzWide() override { throw std::runtime_error("broken"); }
    int16_t GetGridOzUmaTan() override { throw std::runtime_error("broken"); }
    int16_t GetGridOz3Ren() override { throw std::runtime_error("broken"); }
    int16_t GetGridOz3Tan() override { throw 42; }
    int16_t GetRaceList() override { return 0; }
    int16_t GetKaisaiDay() override { return 0; }
    bool PreDataGet(const std::string&, int16_t) override { return true; }
};

// A client whose walks each wait until `wanted` walks are under way at once (or a time limit).
struct Gathering {
    std::mutex mutex;
    std::condition_variable cv;
    size_t inside = 0, most = 0;
    size_t wanted = 0;
};
class GatheringClient : public ThrowingClient {
public:
    explicit GatheringClient(Gathering& g) : m_g(g) {}
    int16_t GetGridOz3Tan() override { return gather(); }
    int16_t GetGridOz3Ren() override { return gather(); }
    int16_t GetGridOzUmaTan() override { return gather(); }
    int16_t GetGridOzWide() override { return gather(); }
    int16_t GetGridOzTanPuku() override { return gather(); }
    int16_t GetGridOzUmaRen() override { return gather(); }
    int16_t GetGridOzWaku() override { return gather(); }
    int16_t GetRaceRest() override { return gather(); }

private:
    int16_t gather() {
        std::unique_lock<std::mutex> lock(m_g.mutex);
        m_g.most = std::max(m_g.most, ++m_g.inside);
        m_g.cv.notify_all();
        m_g.cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_g.most >= m_g.wanted; });
        --m_g.inside;
        return 1;
    }
    Gathering& m_g;
};

// Walks that throw and a vendor page that hangs until its time-out fail only their own grids and
// pages; afterwards every worker still takes walks (as many run at once as there are workers).
TEST_F(RaceReopeningTest, TheWorkersSurviveWalksThatThrowAndAHungPage) {
    ASSERT_NO_FATAL_FAILURE(
        startSites({sites::Site::VendorData}, /*slow=*/false, {{"vendor_delay_ms", "3000"}}));
    RaceOpeningRequest request;
    request.raceKey = kRaceKey;
    request.runnerPages = {"SYB20260322.html"};
    request.vendorUrl = [](const std::string& name) {
        return VendorDataUrl("/kestrova/bgmdata/" + name, false);
    };
    request.totalTimeoutMs = 300;
    request.jraFactory = [](JraEvents&) -> std::unique_ptr<JraClientApi> {
        return std::make_unique<ThrowingClient>();
    };
    const RaceOpeningResult broken = LoadRaceOpening(request);
    for (const OpenedJraGrid& g : broken.jra) EXPECT_TRUE(g.failed) << g.id;
    ASSERT_EQ(broken.runnerPages.size(), 1u);
    EXPECT_FALSE(broken.runnerPages[0].error.empty());

    Gathering gathering;
    gathering.wanted = RaceOpeningWorkers();
    request.runnerPages.clear();
    request.jraFactory = [&](JraEvents&) -> std::unique_ptr<JraClientApi> {
        return std::make_unique<GatheringClient>(gathering);
    };
    const RaceOpeningResult gathered = LoadRaceOpening(request);
    EXPECT_EQ(gathering.most, RaceOpeningWorkers());
    for (const OpenedJraGrid& g : gathered.jra) EXPECT_FALSE(g.failed) << g.id;
}


// A client whose ３連単 walk notes the thread it runs on and, while `hold` is set, waits until it
// is let go; every other walk returns at once.
struct LargeWalks {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::thread::id> threads;
    bool hold = false, held = false, released = false;
};
class LargeWalkClient : public ThrowingClient {
public:
    explicit LargeWalkClient(LargeWalks& w) : m_w(w) {}
    int16_t GetGridOz3Tan() override {
        std::unique_lock<std::mutex> lock(m_w.mutex);
        m_w.threads.push_back(std::this_thread::get_id());
        if (m_w.hold) {
            m_w.hold = false;
            m_w.held = true;
            m_w.cv.notify_all();
            m_w.cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_w.released; });
        }
        return 1;
    }
    int16_t GetGridOz3Ren() override { return 1; }
    int16_t GetGridOzUmaTan() override { return 1; }
    int16_t GetGridOzWide() override { return 1; }
    int16_t GetGridOzTanPuku() override { return 1; }
    int16_t GetGridOzUmaRen() override { return 1; }
    int16_t GetGridOzWaku() override { return 1; }
    int16_t GetRaceRest() override { return 1; }

private:
    LargeWalks& m_w;
};

// The ３連単 page, by far the largest, is read by the same worker in every opening (its memory and
// connection stay warm); while that worker is still held by an earlier opening's page, another
// worker reads the new opening's, which does not wait for it.
TEST_F(RaceReopeningTest, TheLargestPageIsReadByOneWorkerAndByAnotherWhileThatOneIsHeld) {
    LargeWalks walks;
    RaceOpeningRequest request;
    request.raceKey = kRaceKey;
    request.jraFactory = [&](JraEvents&) -> std::unique_ptr<JraClientApi> {
        return std::make_unique<LargeWalkClient>(walks);
    };
    for (int i = 0; i < 6; ++i) {
        const RaceOpeningResult opened = LoadRaceOpening(request);
        for (const OpenedJraGrid& g : opened.jra) EXPECT_FALSE(g.failed) << g.id;
    }
    ASSERT_EQ(walks.threads.size(), 6u);
    const std::thread::id first = walks.threads.front();
    for (const std::thread::id& t : walks.threads) EXPECT_EQ(t, first);

    {
        std::lock_guard<std::mutex> lock(walks.mutex);
        walks.hold = true;
    }
    const std::shared_ptr<RaceOpeningPages> earlier = StartRaceOpening(request);
    {
        std::unique_lock<std::mutex> lock(walks.mutex);
        ASSERT_TRUE(walks.cv.wait_for(lock, std::chrono::seconds(20), [&] { return walks.held; }));
    }
    const auto before = std::chrono::steady_clock::now();
    const RaceOpeningResult later = LoadRaceOpening(request);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    for (const OpenedJraGrid& g : later.jra) EXPECT_FALSE(g.failed) << g.id;
    {
        std::lock_guard<std::mutex> lock(walks.mutex);
        ASSERT_EQ(walks.threads.size(), 8u);
        EXPECT_EQ(walks.threads[6], first);
        EXPECT_NE(walks.threads[7], first);
        walks.released = true;
    }
    walks.cv.notify_all();
    const RaceOpeningResult released = FinishRaceOpening(*earlier, {}, {});
    for (const OpenedJraGrid& g : released.jra) EXPECT_FALSE(g.failed) << g.id;
}

}  // namespace
}  // namespace kestrova::test
