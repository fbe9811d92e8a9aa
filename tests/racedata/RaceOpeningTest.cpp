// A race's opening against the stand-in vendor and JRA sites: its requests go together, no page is
// read twice, only the race's day is read from the vendor, and the store ends as the one-by-one
// refreshes leave it; failures are kept per grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "JraWeekStore.h"
#include "RequestRecorder.h"
#include "racedata/OddsDownload.h"
#include "racedata/RaceOpening.h"
#include "core/IniFile.h"
#include "racedata/jra/JraMessagePump.h"

namespace kestrova::test {
namespace {

constexpr const char* kRaceKey = "2026032206020811";
constexpr const char* kSlowSwitch = "test_slow_requests";

// With kSlowSwitch every vendor and JRA request is held 40 ms before it is answered, and the
// largest number of requests held at one moment is kept.
std::atomic<int> g_inFlight{0};
std::atomic<int> g_mostInFlight{0};
void installSlowness(httplib::Server& server, const sites::SiteOptions& options) {
    if (!options.on(kSlowSwitch)) return;
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        const int now = ++g_inFlight;
        int most = g_mostInFlight.load();
        while (now > most && !g_mostInFlight.compare_exchange_weak(most, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        --g_inFlight;
        return httplib::Server::HandlerResponse::Unhandled;
    });
}
const sites::RouteRegistration kVendorSlow(sites::Site::VendorData, &installSlowness);
const sites::RouteRegistration kJraSlow(sites::Site::Jra, &installSlowness);

class RaceOpeningTest : public StoreJraWeekOddsTest {
protected:
    void SetUp() override {
        StoreJraWeekOddsTest::SetUp();
        Revniw = "10";
        CurRaceKey = kRaceKey;
        SetJraMessagePump([this] { ++m_pumped; });
        m_store->setEventPump([this] { ++m_pumped; });
    }
    void TearDown() override {
        SetJraMessagePump(nullptr);
        ClearSeenRequests();
        StoreJraWeekOddsTest::TearDown();
    }
    void startSites(std::vector<sites::Site> which, bool slow) {
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches["clock"] = "2026-03-22T23:00@" + std::to_string(std::time(nullptr));
        options.switches[kRecordSwitch] = "1";
        if (slow) options.switches[kSlowSwitch] = "1";
        m_site = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_site->start(which));
        ASSERT_TRUE(m_site->writeSysHost(IniFilePath(), false));
        ClearSeenRequests();
        g_mostInFlight = 0;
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
    startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/true);
    std::vector<int16_t> finished;
    ASSERT_TRUE(m_store->OpenRace(kRaceKey, [&](int16_t id) { finished.push_back(id); }));
    const std::vector<SeenRequest> seen = SeenRequests();

    // The stand-ins held several requests at one moment, and no event processing ran.
    EXPECT_GE(g_mostInFlight.load(), 4);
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
        startSites({c.up}, /*slow=*/false);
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
        m_site.reset();
    }
}

// The odds dialog's bar over an opening: 0, then 10 more as each combination odds grid comes in,
// up to 60, each message one of the six steps', and 0 again at the end.
TEST_F(RaceOpeningTest, TheOddsDialogMovesThroughItsStepsAsTheGridsComeIn) {
    startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false);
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
    startSites({sites::Site::VendorData, sites::Site::Jra}, /*slow=*/false);
    bool refused = false;
    m_store->setEventPump([&] { refused = refused || !m_store->OpenRace(kRaceKey, {}); });
    m_store->GetGridData(grid_id::RaceList);
    EXPECT_TRUE(refused);
    for (const SeenRequest& r : SeenRequests()) EXPECT_EQ(r.path.find("JRADB"), std::string::npos) << r.path;
}

}  // namespace
}  // namespace kestrova::test
