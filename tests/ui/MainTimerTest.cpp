#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <string>

#include "core/Globals.h"
#include "core/Options.h"
#include "support/MachineZone.h"
#include "ui/FakeWallClock.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainTimer.h"
#include "ui/main/WallClock.h"

namespace kestrova {
namespace {

// Puts the timer's globals to a known state and back.
class MainTimerTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        NextRaceA.clear();
        NextRaceB.clear();
        NextRaceC.clear();
        PnlRaceDate.clear();
        AlarmDone.clear();
        SNDTIM = 0;
        IpatAcctNo.clear();
        IpatAcctName.clear();
        AutoRefundGetMode = 1;
        RefundBusy = false;
    }
    test::FakeWallClock clock;
    MainTimer timer{clock};
};

TEST(LocalTimeTest, FormatsAndAddsMinutesAcrossDays) {
    const LocalTime t{2026, 3, 22, 9, 5, 7};
    EXPECT_EQ(t.dateJapanese(), "2026年03月22日(日)");
    EXPECT_EQ(LocalTime({2026, 3, 21}).dateJapanese(), "2026年03月21日(土)");
    EXPECT_EQ(t.dateSlash(), "2026/03/22");
    EXPECT_EQ(t.dateKey(), "20260322");
    EXPECT_EQ(t.timeText(), "09:05:07");
    const LocalTime late = LocalTime{2026, 12, 31, 23, 55, 30}.plusMinutes(10);
    EXPECT_EQ(late.dateSlash(), "2027/01/01");
    EXPECT_EQ(late.timeText(), "00:05:30");
    EXPECT_EQ(LocalTime({2024, 3, 1, 0, 0, 0}).plusMinutes(-1).dateSlash(), "2024/02/29");
}

// The machine's clock is read as Japan's time, where the races are run, whatever zone the machine
// is set to: the status bar, the calendar's day and the closing countdowns compare it with race
// times.
TEST(SystemWallClockTest, ReadsJapansTimeInEveryZone) {
    for (const char* zone : {test::MachineZone::kUtc, test::MachineZone::kNewYork}) {
        SCOPED_TRACE(zone);
        test::MachineZone machine(zone);
        // Japan's clock: UTC's nine hours on.
        std::tm japan{};
        LocalTime now;
        // Read again when a minute turned between the two reads.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::time_t inJapan = std::time(nullptr) + 9 * 3600;
            gmtime_r(&inJapan, &japan);
            now = SystemWallClock().now();
            if (now.minute == japan.tm_min) break;
        }
        EXPECT_EQ(now.dateKey(),
                  LocalTime({japan.tm_year + 1900, japan.tm_mon + 1, japan.tm_mday}).dateKey());
        EXPECT_EQ(now.hour, japan.tm_hour);
        EXPECT_EQ(now.minute, japan.tm_min);
    }
}

// The demo clock: the moment given, running on from its anchor; any other text gives no clock.
TEST(ShiftedWallClockTest, RunsOnFromTheMomentGiven) {
    const long long now = static_cast<long long>(std::time(nullptr));
    const auto clock = ShiftedWallClock::FromText("2026-03-22T23:58@" + std::to_string(now - 185));
    ASSERT_NE(clock, nullptr);
    const LocalTime t = clock->now();
    EXPECT_EQ(t.dateKey(), "20260323");  // three minutes and five seconds on: past midnight
    EXPECT_EQ(t.hour * 60 + t.minute, 1);
    EXPECT_NEAR(t.second, 5, 2);
    for (const char* text :
         {"2026-03-22T12:38", "2026-03-22 12:38@0", "2026-02-22T12:60@0", "2026-03-22T12:38@x",
          "2026-03-22T12:38@10 ", "", "2026-02-30T10:00@0", "2026-04-31T10:00@0", "2026-03-22T24:00@0"})
        EXPECT_EQ(ShiftedWallClock::FromText(text), nullptr) << text;
}

TEST_F(MainTimerTest, StatusBarShowsClockNextRacesAndAccount) {
    clock.set(2026, 3, 22, 15, 4, 9);
    NextRaceA = "中山11R 15:40";
    NextRaceC = "阪神11R 15:35";
    const MainTimer::Tick tick = timer.Tim1_Timer();
    EXPECT_EQ(tick.panels, (std::array<std::string, 6>{"2026年03月22日(日)", "15:04:09", "中山11R 15:40", "",
                                                        "阪神11R 15:35", "IPAT口座未設定"}));
}

TEST_F(MainTimerTest, IpatPanelTextByAccount) {
    struct Case {
        const char* no;
        const char* name;
        const char* text;
    };
    for (const Case& c : {Case{"0", "", "口座A"}, Case{"1", "", "口座B"}, Case{"2", "", "口座C"},
                          Case{"1", "メイン口座", "メイン口座選択中"}, Case{"", "メイン口座", "IPAT口座未設定"},
                          Case{"3", "x", "IPAT口座未設定"}, Case{"01", "x", "IPAT口座未設定"}})
        EXPECT_EQ(MainTimer::IpatPanelText(c.no, c.name), c.text) << c.no << "/" << c.name;
}

TEST_F(MainTimerTest, AlarmSoundsOncePerRaceForTheEarliestClose) {
    SNDTIM = 10;
    PnlRaceDate = "2026/03/22";
    NextRaceA = "中山11R 15:40";
    NextRaceB = "阪神11R 15:35";
    clock.set(2026, 3, 22, 15, 24, 59);
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    clock.set(2026, 3, 22, 15, 25, 0);
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    EXPECT_EQ(AlarmDone, "2026/03/22阪神11R");
    // Later ticks stay silent, also once A is within the lead time: B's time is still the earliest.
    clock.set(2026, 3, 22, 15, 31, 0);
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    // B moves on to a later race: A is alarmed at the next tick, once.
    NextRaceB = "阪神12R 16:10";
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    EXPECT_EQ(AlarmDone, "2026/03/22阪神11R2026/03/22中山11R");
}

TEST_F(MainTimerTest, NoAlarmWithoutLeadTimeOtherDayOrNoRaces) {
    clock.set(2026, 3, 22, 15, 39, 0);
    PnlRaceDate = "2026/03/22";
    NextRaceA = "中山11R 15:40";
    SNDTIM = 0;
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    SNDTIM = 10;
    PnlRaceDate = "2026/03/21";
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    PnlRaceDate = "2026/03/22";
    NextRaceA.clear();
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    EXPECT_EQ(AlarmDone, "");
}

TEST_F(MainTimerTest, SameEarliestTimeOnlyTheFirstMeetingCounts) {
    SNDTIM = 5;
    PnlRaceDate = "2026/03/22";
    NextRaceA = "中山11R 15:40";
    NextRaceB = "阪神11R 15:40";
    clock.set(2026, 3, 22, 15, 36, 0);
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    EXPECT_EQ(AlarmDone, "2026/03/22中山11R");
}

TEST_F(MainTimerTest, SameRaceLabelOnTheNextDaySoundsAgain) {
    SNDTIM = 10;
    NextRaceA = "中山11R 15:40";
    PnlRaceDate = "2026/03/21";
    clock.set(2026, 3, 21, 15, 35, 0);
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    // The program keeps running into Sunday; the panel's refresh now shows Sunday's race.
    PnlRaceDate = "2026/03/22";
    clock.set(2026, 3, 22, 15, 35, 0);
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    EXPECT_FALSE(timer.Tim1_Timer().playAlarm);
    EXPECT_EQ(AlarmDone, "2026/03/21中山11R2026/03/22中山11R");
}

TEST_F(MainTimerTest, ShortRaceLabelIsItsOwnKey) {
    SNDTIM = 10;
    PnlRaceDate = "2026/03/22";
    NextRaceA = "中山11R 15:40";
    clock.set(2026, 3, 22, 15, 35, 0);
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    NextRaceA = "中山1R 15:45";  // not taken for the recorded "中山11R"
    EXPECT_TRUE(timer.Tim1_Timer().playAlarm);
    EXPECT_EQ(AlarmDone, "2026/03/22中山11R2026/03/22中山1R");
}

TEST_F(MainTimerTest, RefundCheckEvery601TicksUnlessOffOrBusy) {
    int fetches = 0;
    for (int i = 1; i <= 601 * 2; ++i) {
        const bool fetch = timer.Tim1_Timer().fetchRefunds;
        if (fetch) {
            ++fetches;
            EXPECT_EQ(i % 601, 0) << "tick " << i;
            EXPECT_EQ(timer.RefundTickCount, 0);
        }
    }
    EXPECT_EQ(fetches, 2);

    RefundBusy = true;  // the refund window's fetch runs
    for (int i = 0; i < 600; ++i) timer.Tim1_Timer();
    EXPECT_FALSE(timer.Tim1_Timer().fetchRefunds);
    EXPECT_EQ(timer.RefundTickCount, 0);
    EXPECT_TRUE(RefundBusy);  // the tick never clears a flag it did not set

    RefundBusy = false;
    AutoRefundGetMode = 0;
    for (int i = 0; i < 600; ++i) timer.Tim1_Timer();
    EXPECT_FALSE(timer.Tim1_Timer().fetchRefunds);
    EXPECT_EQ(timer.RefundTickCount, 0);
}

}  // namespace
}  // namespace kestrova
