#include <gtest/gtest.h>

#include "BoardTestData.h"
#include "core/Globals.h"
#include "ui/main/KaisaiCalendar.h"

namespace kestrova {
namespace {

TEST(KaisaiCalendarTest, OneDropDownItemPerMeetingDay) {
    const Grid days = test::GridFromTsv("racedata/sample_grid1.tsv");
    const auto items = KaisaiCalendar::DayItems(days);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, "20260321R");
    EXPECT_EQ(items[0].text, "2026年3月21日(土)");
    EXPECT_EQ(items[1].key, "20260322R");
    EXPECT_TRUE(KaisaiCalendar::DayItems(Grid(1, 3, 0, 0)).empty());
}

TEST(KaisaiCalendarTest, TheClockChoosesTheDay) {
    const std::vector<KaisaiCalendar::DayItem> items = {{"20260321R", "a"}, {"20260322R", "b"}};
    struct Case {
        LocalTime now;
        int expected;
    };
    const std::vector<Case> cases = {
        {{2026, 3, 21, 19, 29, 59}, 0},
        {{2026, 3, 21, 19, 30, 0}, 1},  // evening: the next meeting day of the list
        {{2026, 3, 22, 19, 30, 0}, 1},  // the last item keeps today
        {{2026, 3, 22, 9, 0, 0}, 1},
        {{2026, 3, 25, 12, 0, 0}, 0},  // no meeting today: the first item
    };
    for (const auto& c : cases)
        EXPECT_EQ(KaisaiCalendar::ChooseDay(items, c.now), c.expected)
            << c.now.dateKey() << " " << c.now.timeText();
    EXPECT_EQ(KaisaiCalendar::ChooseDay({}, cases[0].now), -1);
}

TEST(KaisaiCalendarTest, CaptionModeAndNoticeTexts) {
    EXPECT_EQ(KaisaiCalendar::Caption("20260322"), "開催日情報：2026年3月22日(日)");
    EXPECT_EQ(KaisaiCalendar::Caption("20261003"), "開催日情報：2026年10月3日(土)");
    EXPECT_THROW(KaisaiCalendar::Caption("20260230"), std::exception);
    EXPECT_THROW(KaisaiCalendar::Caption(""), std::exception);
    EXPECT_EQ(KaisaiCalendar::WeekModeText("0"), "最新の開催モード");
    EXPECT_EQ(KaisaiCalendar::WeekModeText("1"), "過去の開催モード");
    EXPECT_EQ(KaisaiCalendar::NoticeCaption("1", "お知らせ"), "　お知らせ");
    EXPECT_EQ(KaisaiCalendar::NoticeCaption("0", "お知らせ"), "");
}

TEST(KaisaiCalendarTest, ASwitchWaitsForTheRefundFetchAndForItself) {
    const bool saved = RefundBusy;
    RefundBusy = false;
    EXPECT_EQ(KaisaiCalendar::DaySwitchBlock(false), KaisaiCalendar::SwitchBlock::None);
    EXPECT_EQ(KaisaiCalendar::DaySwitchBlock(true), KaisaiCalendar::SwitchBlock::Switching);
    RefundBusy = true;
    EXPECT_EQ(KaisaiCalendar::DaySwitchBlock(false), KaisaiCalendar::SwitchBlock::RefundBusy);
    RefundBusy = saved;
}

}  // namespace
}  // namespace kestrova
