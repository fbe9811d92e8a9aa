/*
 * Loads day pages from a test vendor server and checks the two grids built from them: the meeting
 * days in grid 1 and the race timetable in grid 2. The days to fetch come from ThisWeekDays, or
 * from PrevKaisaiDate in the past-day mode, and must be set before the load. The pages are either
 * the stored sample week or small ones written by the test. Missing pages, an unset host and
 * faulty rows are covered as well.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace kestrova::test {
namespace {

class DayPagesTest : public StoreTest {};

TEST_F(DayPagesTest, LoadFillsMeetingDaysAndTimetableOfTheSampleWeek) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    store().Form_Load();
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(1), readTsv("racedata/sample_grid1.tsv")));
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(2), readTsv("racedata/sample_grid2.tsv")));
    // Widths are fitted: the widest text (10 twips per byte here) plus 90.
    EXPECT_EQ(grid(1).colWidth(0), 14 * 10 + 90);
    // The race number, such as 01, is 2 bytes wide, so this column gets 110.
    EXPECT_EQ(grid(2).colWidth(1), 2 * 10 + 90);
    EXPECT_TRUE(m_boxes.shown().empty());
}

TEST_F(DayPagesTest, PastDayFetchesOnlyThatDay) {
    ASSERT_NO_FATAL_FAILURE(startVendor());
    // In this mode PrevKaisaiDate replaces the days of the week.
    WeekMode = "1";
    PrevKaisaiDate = "20260322";
    store().GetGridData(1);
    const auto all = readTsv("racedata/sample_grid1.tsv");
    // Rows 3 to 5 of the sample belong to 20260322; the rows before them must not appear.
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(1), {all[3], all[4], all[5]}));
}

TEST_F(DayPagesTest, MissingDayPageLeavesTheOtherDays) {
    // The server is told to treat the page of the first day as missing.
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "SCA20260321.html"}}));
    store().GetGridData(2);
    const auto all = readTsv("racedata/sample_grid2.tsv");
    // The first 36 rows of the sample belong to the missing day, so the timetable starts with the
    // row after them.
    ASSERT_NO_FATAL_FAILURE(
        expectGrid(grid(2), std::vector<std::vector<std::string>>(all.begin() + 36, all.end())));
    EXPECT_TRUE(m_boxes.shown().empty());  // a status other than 200 shows nothing
}

TEST_F(DayPagesTest, NoPagesLeaveOneEmptyCellAndNoDaysFetchNothing) {
    ASSERT_NO_FATAL_FAILURE(startVendor({{"vendor_missing", "SCA20260321.html,SCA20260322.html"}}));
    store().GetGridData(1);
    // An empty result is a grid of one blank cell, not one without rows.
    EXPECT_EQ(grid(1).rows(), 1);
    EXPECT_EQ(grid(1).cols(), 1);
    EXPECT_EQ(grid(1).text(0, 0), "");

    // With no days there is nothing to ask for, and the grid ends up in the same one-cell form.
    ThisWeekDays.clear();
    store().GetGridData(2);
    EXPECT_EQ(grid(2).rows(), 1);
    EXPECT_EQ(grid(2).cols(), 1);
}

TEST_F(DayPagesTest, UnreachableServerWarnsPerPageAndLeavesTheGridEmpty) {
    // The host is not configured at all.
    store().GetGridData(1);
    // Both days of the week are tried, and each one that fails shows its own box.
    ASSERT_EQ(m_boxes.shown().size(), 2u);
    EXPECT_EQ(m_boxes.shown()[0].text, "Get_SCAData<<SYS_HOST の VENDOR_DATA が設定されていません。>>");
    EXPECT_EQ(m_boxes.shown()[0].style & 0xF0, mb::kIconExclamation);
    EXPECT_EQ(grid(1).rows(), 1);
    EXPECT_EQ(grid(1).cols(), 1);
}

// Crafted pages: rows that collapse, rows with bad keys, incomplete rows.
TEST_F(DayPagesTest, RowsAreCheckedAndAppendedOnlyWhenComplete) {
    // Builds the cells of one race row. The key has 16 digits: 2018052705010201 is the meeting
    // 20180527050102 followed by race 01. Without full the row lacks its last cell, the field
    // size.
    auto sca = [](std::string key, std::string race, std::string cls, bool full = true) {
        std::vector<std::string> row = {"", "", "", key, "1回東京2日", "", race, cls, "10:00", "芝1600m"};
        if (full) row.push_back("16頭");
        return row;
    };
    writeData("vendor/bgmdata/SCA20180527.html",
              TablesPage({{sca("2018052705010201", "", "3歳未勝利"),
                           sca("2018052705010202", "", "", false),  // ends before the field size
                           sca("2018052705010203", "青葉賞", "3歳オープン"),
                           sca("20180527050102XX", "", "3歳未勝利"),      // not a digit key
                           sca("2018052708010201", "", "", true),         // another meeting, no names
                           sca("2018052705010204", "", "3歳未勝利")}}));  // first meeting again
    ASSERT_NO_FATAL_FAILURE(startVendor({}, dataFolder()));
    ThisWeekDays = {"20180527"};
    store().Form_Load();
    // A meeting is compared only with the row before it. Races 01 to 03 collapse into one row, but
    // the first meeting appears again after the other one. The key ending in XX adds nothing.
    ASSERT_NO_FATAL_FAILURE(expectGrid(grid(1), {{"20180527050102", "2018年5月27日(日)", "1回東京2日"},
                                                 {"20180527080102", "2018年5月27日(日)", "1回東京2日"},
                                                 {"20180527050102", "2018年5月27日(日)", "1回東京2日"}}));
    // The race name is preferred, as in 青葉賞, and the class fills in when it is empty; with
    // neither, the cell stays blank. Race 02 is absent because its row ended early, although the
    // rows after it are still read.
    ASSERT_NO_FATAL_FAILURE(
        expectGrid(grid(2), {{"20180527050102", "01", "3歳未勝利", "10:00", "芝1600m", "16頭", ""},
                             {"20180527050102", "03", "青葉賞", "10:00", "芝1600m", "16頭", ""},
                             {"20180527080102", "01", "", "10:00", "芝1600m", "16頭", ""},
                             {"20180527050102", "04", "3歳未勝利", "10:00", "芝1600m", "16頭", ""}}));
}

TEST_F(DayPagesTest, ResetClearsTheFirstRowOfTheLastLoad) {
    // Five cells are enough here, since grid 1 needs only the key and the meeting name.
    writeData("vendor/bgmdata/SCA20260321.html",
              TablesPage({{{"", "", "", "2026032106020701", "2回中山7日"}}}));
    ASSERT_NO_FATAL_FAILURE(startVendor({}, dataFolder()));
    ThisWeekDays = {"20260321"};
    // The reference is taken before the load and used after it, so the load must refill this grid
    // object rather than replace it.
    Grid& days = grid(1);
    // Makes the grid larger than the result and fills cells of its first row, so that anything
    // left from the earlier contents would show.
    days.setRows(3);
    days.setCols(3);
    days.setText(0, 2, "stale");
    days.setText(0, 1, "stale");
    store().GetGridData(1);
    ASSERT_NO_FATAL_FAILURE(expectGrid(days, {{"20260321060207", "2026年3月21日(土)", "2回中山7日"}}));
    // The same reference shows the new contents.
    EXPECT_EQ(&days, &grid(1));
}

}  // namespace
}  // namespace kestrova::test
