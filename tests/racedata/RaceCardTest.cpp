/*
 * Checks how grid 3 is put together from the vendor's two daily pages: SCB pages list the races
 * and SYB pages the runners, joined by a 16-digit race key. CurRaceKey selects one race or, with
 * kAllRacesKey, all of them. The same refresh fills RaceListLst, which covers all days in scope
 * whichever race is selected.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"

namespace kestrova::test {
namespace {

class RaceCardTest : public StoreTest {};

TEST_F(RaceCardTest, AllRacesOfTheSampleWeek) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    CurRaceKey = kAllRacesKey;
    store().GetGridData(3);
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(3), readTsv("racedata/sample_grid3_all.tsv")));
    EXPECT_EQ(RaceListCnt, 71);
    // RaceListCnt is the last index, not the number of entries: 71 goes with 72 races.
    ASSERT_EQ(RaceListLst.size(), 72u);
    const auto chiba = std::find_if(RaceListLst.begin(), RaceListLst.end(),
                                    [](const RaceListRec& r) { return r.RaceKey == "2026032206020811"; });
    ASSERT_NE(chiba, RaceListLst.end());
    EXPECT_EQ(chiba->RaceName, "千葉ステークス");
    EXPECT_EQ(chiba->PostTime, "15:30");
    EXPECT_EQ(chiba->RaceDate, "2026年3月22日(日)");
}

TEST_F(RaceCardTest, OneRaceIsItsRaceRowThenItsRunners) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    CurRaceKey = "2026032206020811";
    store().GetGridData(3);
    std::vector<std::vector<std::string>> expected;
    for (const auto& row : readTsv("racedata/sample_grid3_all.tsv"))
        if (row[0] == "20260322060208" && row[1] == "11") expected.push_back(row);
    // One race row and sixteen runners.
    ASSERT_EQ(expected.size(), 17u);
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(3), expected));
    EXPECT_EQ(grid(3).text(0, 9), "千葉ステークス");
    EXPECT_EQ(grid(3).text(10, 4), "ドラゴンウェルズ");
    EXPECT_EQ(grid(3).text(10, 8), "戸崎 圭太");
    // RaceListLst still covers every day in scope.
    EXPECT_EQ(RaceListCnt, 71);
}

TEST_F(RaceCardTest, RaceUnknownToTheRaceListsAndOutsideTheDays) {
    // Without the day's race list there is no race row to put first, so 16 rows remain of the 17
    // above.
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "SCB20260322.html"}}));
    CurRaceKey = "2026032206020811";
    store().GetGridData(3);
    ASSERT_EQ(grid(3).rows(), 16);  // runners only
    EXPECT_EQ(grid(3).text(0, 3), "01");
    EXPECT_EQ(grid(3).text(0, 4), "ジャスパーゴールド");

    CurRaceKey = "2026031506020101";  // no day in scope has it
    store().GetGridData(3);
    EXPECT_EQ(grid(3).rows(), 1);
    EXPECT_EQ(grid(3).cols(), 1);
}

// A race row is put in whenever the key changes from one runner to the next. The runners come as
// race 1, race 2, race 1, so race 1's row appears twice. The runner with a cell too few and the
// one with key "12345" add nothing.
TEST_F(RaceCardTest, SplitRunnersGetASecondRaceRowAndIncompleteRowsAreNotAppended) {
    const std::string k1 = "2026032106020701", k2 = "2026032106020702";
    auto scb = [](std::string key, std::string name) {
        return std::vector<std::string>{
            "",     "",       key,     "2回中山7日",       "定量", name, "3歳未勝利",
            "9:55", "ダート", "1200m", "2026年3月21日(土)"};
    };
    auto syb = [](std::string key, std::string no, bool full = true) {
        std::vector<std::string> row = {"",    "",     key,      "1",    no,    "ホース" + no,
                                        "牡3", "57.0", "480(0)", "騎手", "厩舎"};
        // Leaves ten cells of eleven, the shape of an incomplete row.
        if (!full) row.pop_back();
        return row;
    };
    writeData("vendor/bgmdata/SCB20260321.html",
              TablesPage({{scb(k1, "一"), scb(k2, "二"), scb("BAD", "x")}}));
    writeData("vendor/bgmdata/SYB20260321.html", TablesPage({{syb(k1, "01"), syb(k2, "01"), syb(k1, "02"),
                                                              syb(k1, "03", false), syb("12345", "04")}}));
    ASSERT_NO_FATAL_FAILURE(startVendor({}, dataFolder()));
    // Limits the refresh to the one day whose pages were written above.
    ThisWeekDays = {"20260321"};
    store().GetGridData(3);
    // The key is split over two columns: "2026032106020701" becomes "20260321060207" and race
    // number "01". The zeros in columns 3 and 4 mark a race row, where a runner has its own
    // numbers.
    const std::vector<std::string> race1 = {
        "20260321060207", "01",        "01",           "0",  "0",   "2026年3月21日(土)",
        "2回中山7日",     "3歳未勝利", "ダート 1200m", "一", "9:55"};
    std::vector<std::string> race2 = race1;
    race2[1] = race2[2] = "02";
    race2[9] = "二";
    ASSERT_NO_FATAL_FAILURE(expectGrid(
        grid(3),
        {race1,
         {"20260321060207", "01", "1", "01", "ホース01", "480(0)", "牡3", "57.0", "騎手", "厩舎", ""},
         race2,
         {"20260321060207", "02", "1", "01", "ホース01", "480(0)", "牡3", "57.0", "騎手", "厩舎", ""},
         race1,
         {"20260321060207", "01", "1", "02", "ホース02", "480(0)", "牡3", "57.0", "騎手", "厩舎", ""}}));
    EXPECT_EQ(RaceListCnt, 1);  // the row with a bad key was skipped
}

// Race rows need runners: with no SYB page the grid falls back to one empty cell, though the race
// list itself is still filled.
TEST_F(RaceCardTest, RaceRowsAloneDoNotKeepTheGrid) {
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "SYB20260321.html,SYB20260322.html"}}));
    store().GetGridData(3);
    EXPECT_EQ(grid(3).rows(), 1);
    EXPECT_EQ(grid(3).cols(), 1);
    EXPECT_EQ(RaceListCnt, 71);
}

}  // namespace
}  // namespace kestrova::test
