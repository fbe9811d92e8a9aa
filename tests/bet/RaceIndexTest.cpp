/*
 * Checks the moves from race to race and the menus for choosing one. RaceIndex.build turns a
 * timetable into a list ordered by day and post time, and the next and previous calls walk that
 * list by race key, either over all courses or within one. Both ways wrap round at the ends. A key
 * they cannot place gives an empty optional.
 */
#include <gtest/gtest.h>

#include "bet/RaceIndex.h"

namespace kestrova {
namespace {

// Two days: 中山 (06) races 1, 2, 11 and 阪神 (09) races 1, 2 on the 21st; 中山 1 and 2 on the 22nd.
Grid Timetable() {
    Grid g(0, 4, 0, 0);
    // The single-digit hour and the blanks around the last time are deliberate: the index must
    // give 09:55 and 10:25.
    const char* rows[][3] = {
        {"20260321060207", "01", "9:55"},  {"20260321060207", "02", "10:25"}, {"20260321060207", "11", "15:30"},
        {"20260321090109", "01", "10:05"}, {"20260321090109", "02", "10:25"}, {"20260322060208", "01", "9:55"},
        {"20260322060208", "02", " 10:25 "},
    };
    for (const auto& r : rows) g.addRow({r[0], r[1], "", r[2]});
    return g;
}

TEST(RaceIndex, PostTimeOrderAndWrapping) {
    RaceIndex index;
    index.build(Timetable());
    std::vector<std::string> order;
    // Dropping the eight date digits leaves meeting and race. At 10:25 on the 21st two courses
    // tie, and 中山 comes before 阪神.
    for (const auto& item : index.byTime()) order.push_back(item.raceKey.substr(8) + "@" + item.postTime);
    EXPECT_EQ(order, (std::vector<std::string>{"060207" "01@09:55", "090109" "01@10:05", "060207" "02@10:25",
                                               "090109" "02@10:25", "060207" "11@15:30", "060208" "01@09:55",
                                               "060208" "02@10:25"}));
    EXPECT_EQ(index.nextByTime("2026032106020701"), "2026032109010901");
    EXPECT_EQ(index.previousByTime("2026032106020701"), "2026032206020802");  // first: the last of the last day
    EXPECT_EQ(index.nextByTime("2026032206020802"), "2026032106020701");      // last: the first of the first day
    EXPECT_EQ(index.nextByTime("2026032106020711"), "2026032206020801");      // across the days
    EXPECT_EQ(index.nextByTime("2026032199999999"), std::nullopt);            // not in the list
}

TEST(RaceIndex, SameCourseAcrossDays) {
    RaceIndex index;
    index.build(Timetable());
    // The course is the two digits after the date, so 中山 race 11 on the 21st leads to race 1 on
    // the 22nd, although the meeting's day changes from 07 to 08.
    EXPECT_EQ(index.nextAtCourse("2026032106020711"), "2026032206020801");
    EXPECT_EQ(index.nextAtCourse("2026032206020802"), "2026032106020701");
    EXPECT_EQ(index.previousAtCourse("2026032106020701"), "2026032206020802");
    EXPECT_EQ(index.nextAtCourse("2026032109010902"), "2026032109010901");  // 阪神 alone
    EXPECT_EQ(index.previousAtCourse("2026032105010101"), std::nullopt);

    RaceIndex empty;
    Grid none(1, 4, 0, 0);  // the timetable of no loaded race: one blank row
    empty.build(none);
    EXPECT_TRUE(empty.byTime().empty());
    EXPECT_EQ(empty.nextByTime("2026032106020711"), std::nullopt);
}

TEST(RaceIndex, Menus) {
    Grid days(0, 3, 0, 0);
    days.addRow({"20260321060207", "2026年3月21日(土)", "2回中山7日"});
    days.addRow({"20260322060208", "2026年3月22日(日)", "2回中山8日"});
    const auto meetings = MeetingMenu(days);
    ASSERT_EQ(meetings.size(), 2u);
    // Menu keys end in "R", which MenuKeyValue strips to give back the plain meeting key or race
    // number.
    EXPECT_EQ(meetings[1].key, "20260322060208R");
    EXPECT_EQ(meetings[1].text, "2026年3月22日(日)2回中山8日");
    EXPECT_EQ(MenuKeyValue(meetings[1].key), "20260322060208");
    const auto races = RaceNumberMenu();
    ASSERT_EQ(races.size(), 12u);
    EXPECT_EQ(races[0].key, "01R");
    EXPECT_EQ(races[0].text, "１Ｒ");
    EXPECT_EQ(races[11].key, "12R");
    EXPECT_EQ(races[11].text, "１２Ｒ");
    EXPECT_EQ(MenuKeyValue("03R"), "03");
}

}  // namespace
}  // namespace kestrova
