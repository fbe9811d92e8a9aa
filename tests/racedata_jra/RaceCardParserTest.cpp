/*
 * Checks the parsers that turn JRA race card pages, already converted to UTF-8, into grid rows.
 * ParseMeetingDayPage reads one page for either the meeting itself or its timetable, depending on
 * a mode argument. ParseRaceCardPage writes a heading and the runners of the race named by a key,
 * or of all races if the key fits none.
 */
#include <gtest/gtest.h>

#include "JraTestPages.h"
#include "core/Grid.h"
#include "racedata/jra/RaceCardParser.h"

namespace kestrova {
namespace {

TEST(MeetingDayPage, RealPageGivesTheMeetingAndItsTimetable) {
    const std::string page = Cp932ToUtf8(test::jraFixture("jradb_accessD_meeting_nakayama_20260322.html"));
    Grid days(1, 3, 0, 0), table(1, 7, 0, 0);
    int32_t curRow = 0;
    // Starts with another day in the list, so the test shows that a new day is appended as its own
    // line and the old one kept.
    std::string analysisDays = "2026年3月21日（土曜）\r\n";
    ParseMeetingDayPage(page, days, table, curRow, 0, analysisDays, "test");
    EXPECT_EQ(days.rowTexts(0), (std::vector<std::string>{"20260322060208", "2026年3月22日（日曜）", "2回中山8日"}));
    EXPECT_EQ(curRow, 1);
    EXPECT_EQ(analysisDays, "2026年3月21日（土曜）\r\n2026年3月22日（日曜）\r\n");

    // Mode 1 fills the other grid, so the counter has to go back to 0 or the timetable would start
    // at row 1.
    curRow = 0;
    ParseMeetingDayPage(page, days, table, curRow, 1, analysisDays, "test");
    EXPECT_EQ(analysisDays, "2026年3月21日（土曜）\r\n2026年3月22日（日曜）\r\n");  // already there
    ASSERT_EQ(table.rows(), 12);
    EXPECT_EQ(curRow, 12);
    EXPECT_EQ(table.rowTexts(0),
              (std::vector<std::string>{"20260322060208", "01", "3歳未勝利[指定]", "ダ", "9時55分", "16", ""}));
    EXPECT_EQ(table.rowTexts(10),
              (std::vector<std::string>{"20260322060208", "11", "千葉ステークス", "ダ", "15時30分", "16", ""}));
    EXPECT_EQ(table.text(4, 3), "芝");
}

TEST(RaceCardPage, WritesTheRaceOfTheKeyOrEveryRace) {
    const std::string page = Cp932ToUtf8(test::jraSitePage("gen_accessD_card_20260322060208.html"));
    Grid grid(1, 11, 0, 0);
    int32_t curRow = 0;
    ParseRaceCardPage(page, grid, curRow, "2026032206020811", "test");
    ASSERT_EQ(grid.rows(), 17);
    EXPECT_EQ(curRow, 17);
    EXPECT_EQ(grid.rowTexts(0), (std::vector<std::string>{"20260322060208", "11", "11", "0", "0", "2026年3月22日（日曜）",
                                                           "2回中山8日", "コース：1,200メートル（ダート・右）",
                                                           "4歳以上オープン", "千葉ステークス", "（国際）（特指）ハンデ"}));
    EXPECT_EQ(grid.rowTexts(16), (std::vector<std::string>{"20260322060208", "11", "8", "16", "ケイアイドリー",
                                                            "480(+2)", "牡5", "57.0", "騎手16", "調教師16", ""}));

    Grid all(1, 11, 0, 0);
    curRow = 0;
    // No race has this key, so the page is written whole.
    ParseRaceCardPage(page, all, curRow, "9999999999999999", "test");
    int races = 0;
    // A heading has "0" in column 3, where a runner has its horse number, so counting zeros counts
    // races.
    for (int r = 0; r < all.rows(); ++r) races += all.text(r, 3) == "0" ? 1 : 0;
    EXPECT_EQ(races, 12);
    EXPECT_EQ(curRow, all.rows());

    // A graded race carries its grade after its name.
    Grid other(1, 11, 0, 0);
    curRow = 0;
    ParseRaceCardPage(Cp932ToUtf8(test::jraSitePage("gen_accessD_card_20260322090110.html")), other, curRow,
                      "2026032209011011", "test");
    EXPECT_EQ(other.text(0, 0), "20260322090110");
    EXPECT_EQ(other.text(0, 9), "スプリングステークス(G2)");
    // One heading and twelve runners; the other races of the page are left out.
    EXPECT_EQ(other.rows(), 1 + 12);
}

}  // namespace
}  // namespace kestrova
