// The data store with the real JRA client against the stand-in JRA site: the result grid and the
// eight odds grids of the sample race (2026-03-22 中山 11R) end as the page parsers make them from
// the site's pages, and a race the site does not offer leaves each grid empty.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>

#include "RequestRecorder.h"
#include "StoreFixture.h"
#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/PersistStreamInit.h"
#include "racedata/OddsDownload.h"
#include "racedata/jra/CombinationOddsParser.h"
#include "racedata/jra/OddsPageHeading.h"
#include "racedata/jra/RaceResultParser.h"
#include "racedata/jra/TanPukuOddsParser.h"
#include "racedata/jra/cJRA.h"

namespace kestrova::test {
namespace {

constexpr const char* kRaceKey = "2026032206020811";
constexpr const char* kKaisai = "20260322060208";

// A page of the stand-in JRA site's data folder (CP932 bytes).
std::string sitePage(const std::string& name) {
    return sites::ReadDataFile(sites::StandInSites::defaultOptions(), "jra/" + name);
}

// What the parsers make of a page in a grid as a refresh leaves it (one row of `cols`).
Grid parsedResult(const std::string& file) {
    Grid grid(1, 17, 0, 0);
    int32_t row = 0;
    ParseRaceResult(Cp932ToUtf8(sitePage(file)), grid, row, "expected");
    return grid;
}
Grid parsedOdds(int16_t id, const std::string& file) {
    Grid grid(1, id == 5 ? 15 : 7, 0, 0);
    int32_t row = 0;
    HtmlDocument doc;
    PersistStreamInit adapter;
    EXPECT_TRUE(LoadOddsPage(adapter, doc, {sitePage(file), "Shift_JIS"}, "expected"));
    if (id == 5)
        ParseTanPukuOdds(doc, grid, row, "expected");
    else
        ParseCombinationOdds(static_cast<CombinationKind>(id - 4), doc, grid, row, "expected");
    return grid;
}

struct GridCase {
    int16_t id;
    const char* file;  // the race's page on the site
    int cols;
    int rows;              // after the refresh
    const char* racePost;  // the prefix of the race page's code
};
const GridCase kGrids[] = {
    {4, "jradb_accessS_race_202603220611.html", 17, 1 + 16 + 12, "pw01sde"},
    {5, "jradb_accessO_race_202603220611.html", 15, 1 + 16, "pw151ou"},
    {6, "gen_accessO_waku_202603220611.html", 7, 1 + 36, "pw153ou"},
    {7, "gen_accessO_umaren_202603220611.html", 7, 1 + 120, "pw154ou"},
    {8, "gen_accessO_wide_202603220611.html", 7, 1 + 120, "pw155ou"},
    {9, "gen_accessO_umatan_202603220611.html", 7, 1 + 240, "pw156ou"},
    {10, "gen_accessO_fuku3_202603220611.html", 7, 1 + 560, "pw157ou"},
    {11, "gen_accessO_tan3_202603220611.html", 7, 1 + 3360, "pw158ou"},
};

double number(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// Every row's popularity is 1 + the number of rows with lower odds (equal odds share it); rows
// whose odds are not a number have none.
void expectRanks(const Grid& g, int oddsCol, int rankCol) {
    std::vector<double> odds;
    for (int r = 1; r < g.rows(); ++r)
        if (!g.text(r, rankCol).empty()) odds.push_back(number(g.text(r, oddsCol)));
    std::sort(odds.begin(), odds.end());
    ASSERT_FALSE(odds.empty());
    for (int r = 1; r < g.rows(); ++r) {
        if (g.text(r, rankCol).empty()) continue;
        const double mine = number(g.text(r, oddsCol));
        const auto lower = std::lower_bound(odds.begin(), odds.end(), mine) - odds.begin();
        ASSERT_EQ(g.text(r, rankCol), std::to_string(lower + 1))
            << "row " << r << " odds " << g.text(r, oddsCol);
    }
}

class StoreJraSiteTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches[kRecordSwitch] = "1";
        m_jraSite = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_jraSite->start({sites::Site::Jra}));
        ASSERT_TRUE(m_jraSite->writeSysHost(IniFilePath(), false));
        ClearSeenRequests();
        m_real = std::make_unique<frmDG>(cJRA::Factory(), m_measurer);
        CurRaceKey = kRaceKey;
    }
    void TearDown() override {
        m_real.reset();
        m_jraSite.reset();
        ClearSeenRequests();
        StoreTest::TearDown();
    }
    Grid& realGrid(int16_t id) {
        Grid* g = nullptr;
        m_real->SetGridData(id, g);
        EXPECT_NE(g, nullptr) << "grid " << id;
        return *g;
    }
    // The race pages posted since the last clear (their code prefixes), in order.
    static std::vector<std::string> racePagesPosted() {
        std::vector<std::string> out;
        for (const SeenRequest& r : SeenRequests())
            for (const GridCase& c : kGrids)
                if (r.cname.rfind(c.racePost, 0) == 0) out.push_back(c.racePost);
        return out;
    }

    std::unique_ptr<sites::StandInSites> m_jraSite;
    std::unique_ptr<frmDG> m_real;
};

TEST_F(StoreJraSiteTest, EveryJraGridEndsAsTheParsersMakeTheSitesPage) {
    for (const GridCase& c : kGrids) {
        SCOPED_TRACE(c.id);
        ClearSeenRequests();
        m_real->GetGridData(c.id);
        const Grid& g = realGrid(c.id);
        const Grid expected = c.id == 4 ? parsedResult(c.file) : parsedOdds(c.id, c.file);
        ASSERT_EQ(g.rows(), c.rows);
        ASSERT_EQ(g.cols(), c.cols);
        ASSERT_EQ(expected.rows(), c.rows);
        for (int r = 0; r < g.rows(); ++r) ASSERT_EQ(g.rowTexts(r), expected.rowTexts(r)) << "row " << r;
        // Every column fitted to its widest text plus 90 twips (10 twips a byte here).
        for (int col = 0; col < g.cols(); ++col) {
            size_t widest = 0;
            for (int r = 0; r < g.rows(); ++r) widest = std::max(widest, g.text(r, col).size());
            EXPECT_EQ(g.colWidth(col), static_cast<int>(widest) * 10 + 90) << "col " << col;
        }
        // The race's page was asked for once, by its own code.
        EXPECT_EQ(racePagesPosted(), std::vector<std::string>{c.racePost});
        // The other grids were not touched.
        for (const GridCase& other : kGrids) {
            if (other.id > c.id) {
                EXPECT_EQ(realGrid(other.id).rows(), 1) << other.id;
            }
        }
    }

    // Grid 4: an empty first row, the 16 runners in finishing order, the 12 refunds.
    const Grid& result = realGrid(4);
    EXPECT_EQ(result.rowTexts(0), std::vector<std::string>(17));
    std::set<std::string> horses;
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(result.text(r, 0), kKaisai);
        EXPECT_EQ(result.text(r, 1), "11");
        EXPECT_EQ(result.text(r, 2), std::to_string(r));
        horses.insert(result.text(r, 4));
    }
    EXPECT_EQ(horses.size(), 16u);
    EXPECT_EQ(result.text(1, 4), "10");
    EXPECT_EQ(result.text(1, 5), "ドラゴンウェルズ");
    const std::vector<std::string> betTypes = {"単勝",   "複勝",   "複勝", "複勝", "枠連",   "ワイド",
                                               "ワイド", "ワイド", "馬連", "馬単", "３連複", "３連単"};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(result.text(17 + i, 2), betTypes[static_cast<size_t>(i)]) << i;
    const std::vector<std::string> last = result.rowTexts(28);
    EXPECT_EQ(std::vector<std::string>(last.begin(), last.begin() + 6),
              (std::vector<std::string>{kKaisai, "11", "３連単", "10-11-4", "186,600円", "592番人気"}));

    // Grid 5: the heading, then horses 1 to 16 with their win and place odds and popularity.
    const Grid& tanPuku = realGrid(5);
    EXPECT_EQ(tanPuku.text(0, 6), "最終オッズ");
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(tanPuku.text(r, 3), std::to_string(r));
        EXPECT_GT(number(tanPuku.text(r, 5)), 1.0) << r;
        EXPECT_GE(number(tanPuku.text(r, 7)), number(tanPuku.text(r, 6))) << r;
    }
    EXPECT_EQ(tanPuku.text(14, 5), "3.7");
    ASSERT_NO_FATAL_FAILURE(expectRanks(tanPuku, 5, 13));
    ASSERT_NO_FATAL_FAILURE(expectRanks(tanPuku, 6, 14));

    // Grids 6 to 11: the heading row first, then each combination with its popularity.
    for (int16_t id = 6; id <= 11; ++id) {
        SCOPED_TRACE(id);
        const Grid& g = realGrid(id);
        EXPECT_EQ(g.rowTexts(0), (std::vector<std::string>{kKaisai, "11", "0", "0", "", "", "最終オッズ"}));
        std::set<std::string> codes;
        for (int r = 1; r < g.rows(); ++r) {
            ASSERT_EQ(g.text(r, 0), kKaisai) << r;
            ASSERT_EQ(g.text(r, 1), "11") << r;
            codes.insert(g.text(r, 2));
        }
        EXPECT_EQ(codes.size(), static_cast<size_t>(g.rows() - 1));
        ASSERT_NO_FATAL_FAILURE(expectRanks(g, 3, 4));
        if (id >= 10) {  // ３連複 and ３連単 stand in order of their odds
            for (int r = 2; r < g.rows(); ++r) ASSERT_LE(number(g.text(r - 1, 3)), number(g.text(r, 3))) << r;
        }
    }
}

TEST_F(StoreJraSiteTest, ARaceTheSiteDoesNotOfferLeavesEachGridEmpty) {
    // The odds pages of 中山12R, as its meeting page lists them, and the meeting page of 阪神 are
    // missing (a file that does not exist: 404).
    httplib::Client client(m_jraSite->url(sites::Site::Jra));
    const auto meeting = client.Post("/JRADB/accessO.html", httplib::Params{{"cname", "pw15orl00062026020820260322/FD"}});
    ASSERT_TRUE(meeting);
    const std::regex race12("pw15[1-8]ouS3062026020812[0-9]{8}Z[0-9]*/[0-9A-F]{2}");
    int missing = 0;
    for (auto it = std::sregex_iterator(meeting->body.begin(), meeting->body.end(), race12);
         it != std::sregex_iterator(); ++it, ++missing)
        m_jraSite->options().switches["jra_page:accessO.html " + it->str()] = "missing.html";
    ASSERT_EQ(missing, 7);
    m_jraSite->stop();
    m_jraSite->options().switches["jra_page:accessO.html pw15orl00092026011020260322/22"] = "missing.html";
    ASSERT_TRUE(m_jraSite->start({sites::Site::Jra}));
    ASSERT_TRUE(m_jraSite->writeSysHost(IniFilePath(), false));
    const char* const keys[] = {
        "2026032906020911",  // a day the site lists no meeting for
        "2026032206020813",  // the meeting is listed, the race number is not
        "2026032206020812",  // the race is listed, its page is missing (404)
        "2026032209011011",  // the meeting is listed, its page is missing (404)
        "9999999999999999",  // every race
    };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        CurRaceKey = key;
        for (const GridCase& c : kGrids) {
            SCOPED_TRACE(c.id);
            // Rows of an earlier race, with a width that only a fit would change.
            Grid& g = realGrid(c.id);
            g.setRows(5);
            g.setCols(c.cols);
            g.setText(0, 0, "stale");
            g.setText(4, 3, "stale");
            g.setColWidth(0, 1234);
            m_real->GetGridData(c.id);
            EXPECT_EQ(g.rows(), 1);
            EXPECT_EQ(g.cols(), 1);
            EXPECT_EQ(g.text(0, 0), "");
            EXPECT_EQ(g.colWidth(0), 1234);
        }
    }
    EXPECT_FALSE(m_real->refreshing());
}

TEST_F(StoreJraSiteTest, OddsDownloadRefreshesTheSixCombinationGridsInOrder) {
    OddsDownload dialog(*m_real);
    std::vector<std::pair<std::string, int>> steps;
    dialog.setChangeHandler([&](const ProgressState& s) { steps.emplace_back(s.message, s.value); });
    bool closed = false;
    dialog.setCloseHandler([&] { closed = true; });
    dialog.Form_Load();
    dialog.ODDS_Load();
    dialog.kill();

    // Grids 6 to 11, one after the other, and nothing else.
    EXPECT_EQ(racePagesPosted(),
              (std::vector<std::string>{"pw153ou", "pw154ou", "pw155ou", "pw156ou", "pw157ou", "pw158ou"}));
    for (const GridCase& c : kGrids) {
        SCOPED_TRACE(c.id);
        if (c.id < 6) {
            EXPECT_EQ(realGrid(c.id).rows(), 1);
            continue;
        }
        const Grid& g = realGrid(c.id);
        const Grid expected = parsedOdds(c.id, c.file);
        ASSERT_EQ(g.rows(), c.rows);
        for (int r = 0; r < g.rows(); ++r) ASSERT_EQ(g.rowTexts(r), expected.rowTexts(r)) << "row " << r;
    }
    // Each step names its bet type before its grid is fetched and advances the bar by 10 after.
    const std::vector<std::string> messages = {"枠連オッズ取得中...",   "馬連オッズ取得中...",
                                               "ワイドオッズ取得中...", "馬単オッズ取得中...",
                                               "３連複オッズ取得中...", "３連単オッズ取得中..."};
    std::vector<std::pair<std::string, int>> expectedSteps = {{"", 0}};
    for (size_t i = 0; i < messages.size(); ++i) {
        expectedSteps.emplace_back(messages[i], static_cast<int>(i) * 10);
        expectedSteps.emplace_back(messages[i], static_cast<int>(i + 1) * 10);
    }
    expectedSteps.emplace_back(messages.back(), 0);
    EXPECT_EQ(steps, expectedSteps);
    EXPECT_EQ(dialog.state().maximum, 60);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace kestrova::test
