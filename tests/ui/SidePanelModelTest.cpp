/*
 * Checks how SidePanelModel turns an IPAT information grid and a grid of meeting days into the
 * labels, colours and tags of the side panel, and into the global next-race texts. Helper
 * functions build both grids, and a settable clock fixes the time the countdown starts from. A
 * refresh takes two calls in order: BeginRefresh, which returns false when no account is set, then
 * ApplyIpatInfo, which fills the state the tests read back. Because the model also reads and
 * writes globals, the fixture saves them before each test and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Grid.h"
#include "core/Options.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/SidePanelModel.h"

namespace kestrova {
namespace {

// Returns whatever t holds at the moment of the call, so a test can move the time between two
// refreshes of the same model.
class FakeClock : public WallClock {
public:
    LocalTime now() const override { return t; }
    LocalTime t{2026, 3, 22, 15, 35, 0};
};

// The IPAT information grid as the IPAT automation fills it: a summary row, one row per meeting,
// then per meeting its race table (race labels, closing times, post times, sales status).
struct IpatMeeting {
    std::string code, title, weather;
    // Parallel lists: index i describes the same race in all three, so they need equal lengths.
    std::vector<std::string> labels, closing, status;
};

// Column 0 holds the meeting code and column 1 the row kind: "0" for the meeting's heading row,
// "1" to "4" for its race table. All heading rows come before the first race table.
Grid IpatGrid(const std::vector<IpatMeeting>& meetings) {
    // Three leading cells per row leave twelve of the 15 columns for races.
    Grid g(1, 15, 0, 0);
    g.setText(0, 0, "0");
    g.setText(0, 1, "0");
    g.setText(0, 2, "15時35分現在");
    g.setText(0, 3, "購入限度額 100,000円");
    g.setText(0, 4, "残り 500件");
    for (const auto& m : meetings) g.addRow({m.code, "0", m.title, m.weather});
    for (const auto& m : meetings) {
        auto row = [&](int n, const std::string& heading, const std::vector<std::string>& cells) {
            std::vector<std::string> r = {m.code, std::to_string(n), heading};
            r.insert(r.end(), cells.begin(), cells.end());
            g.addRow(r);
        };
        row(1, "レース", m.labels);
        row(2, "締切時刻", m.closing);
        // The same post time for every race, and one that no closing time uses: a countdown read
        // from this row instead of the closing row would give a wrong result.
        row(3, "発走時刻", std::vector<std::string>(m.labels.size(), "16:00"));
        row(4, "発売状況", m.status);
    }
    return g;
}

// The key in column 0 is the eight-digit date followed by the six-digit meeting code, 20260322 +
// 060208. This is where a meeting's date comes from, since the information grid carries only the
// code. The third meeting has no counterpart in the information grids used here.
Grid KaisaiDays() {
    Grid g(0, 3, 0, 0);
    g.addRow({"20260322060208", "2026年3月22日(日)", "2回中山8日"});
    g.addRow({"20260322090110", "2026年3月22日(日)", "1回阪神10日"});
    g.addRow({"20260322070104", "2026年3月22日(日)", "1回中京4日"});
    return g;
}

// 10R is already closed, so the next race has to be found by sales status: 11R, the first one
// marked 発売.
const IpatMeeting kNakayama{"060208",
                            "第02回  中山競馬  第08日  （日）",
                            "天候：晴  芝：良 ダ：良",
                            {"10R", "11R", "12R"},
                            {"15:00", "15:40", "16:20"},
                            {"締切", "発売", "発売"}};
const IpatMeeting kHanshin{"090110",
                           "第01回  阪神競馬  第10日  （日）",
                           "天候：曇  芝：稍重 ダ：重",
                           {"8R", "9R", "10R"},
                           {"14:00", "15:50", "16:30"},
                           {"締切", "発売", "発売"}};

// Keeps the clock and the model under test together with copies of the globals they touch.
class SidePanelModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order here must match the indices in TearDown.
        m_saved = {IpatAcctNo, IpatAcctName, PnlRaceDate, NextRaceA, NextRaceB, NextRaceC};
        m_savedErr = IpatErrCode;
        m_savedInfo = IpatInfo;
        IpatAcctNo = "0";
        IpatAcctName = "メイン口座";
        IpatErrCode = 0;
        for (size_t k = 0; k < IpatInfo.size(); ++k) IpatInfo[k] = "item" + std::to_string(k);
        // A marker value: a test can tell a global that was cleared or rewritten from one the
        // refresh did not reach.
        PnlRaceDate = NextRaceA = NextRaceB = NextRaceC = "stale";
    }
    void TearDown() override {
        IpatAcctNo = m_saved[0];
        IpatAcctName = m_saved[1];
        PnlRaceDate = m_saved[2];
        NextRaceA = m_saved[3];
        NextRaceB = m_saved[4];
        NextRaceC = m_saved[5];
        IpatErrCode = m_savedErr;
        IpatInfo = m_savedInfo;
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // end the test as well.
    void refresh(const Grid& info, const Grid& days) {
        ASSERT_TRUE(model.BeginRefresh());
        model.ApplyIpatInfo(&info, &days);
    }

    // Must stay declared before the model, which is constructed from it and sees later changes of
    // t.
    FakeClock clock;
    SidePanelModel model{clock};

private:
    std::vector<std::string> m_saved;
    int32_t m_savedErr = 0;
    std::array<std::string, 12> m_savedInfo;
};

TEST_F(SidePanelModelTest, ShowsTheNextRaceOnSaleOfEachMeetingWithItsCountdown) {
    const Grid days = KaisaiDays();
    ASSERT_NO_FATAL_FAILURE(refresh(IpatGrid({kNakayama, kHanshin}), days));
    const auto& s = model.state();
    EXPECT_EQ(s.lblPATInfo.caption, "メイン口座");
    EXPECT_EQ(s.lblPATInfo.foreColor, label_color::kWhite);
    EXPECT_EQ(s.lblNowStat[0].caption, "15時35分現在");
    EXPECT_TRUE(s.lblNowStat[0].visible);
    EXPECT_FALSE(s.lblNowStat[1].visible);  // the limit and the count are read, then hidden
    EXPECT_EQ(s.lblNowStat[1].caption, "購入限度額 100,000円");
    EXPECT_FALSE(s.lblNowStat[2].visible);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(s.lblZandaka[k].caption, "item" + std::to_string(k));
        EXPECT_TRUE(s.lblZandaka[k].visible);
    }

    // Slot A: 11R closes at 15:40, five minutes from 15:35:00: highlighted.
    EXPECT_EQ(s.lblKaisai[0][0].caption, kNakayama.title);
    EXPECT_EQ(s.lblKaisai[0][1].caption, kNakayama.weather);
    EXPECT_EQ(s.lblKaisai[0][2].caption, "中山11R 締切 5分前");
    EXPECT_TRUE(s.lblKaisai[0][2].visible);
    for (const auto& l : s.lblKaisai[0]) {
        EXPECT_EQ(l.backColor, label_color::kYellow);
        EXPECT_EQ(l.tag, "2026032206020811");
    }
    EXPECT_EQ(s.lblKaisai[0][0].foreColor, label_color::kBlack);
    EXPECT_EQ(s.lblKaisai[0][2].foreColor, label_color::kRed);
    // Slot B: 9R closes at 15:50, fifteen minutes away: blue; the race number has two digits.
    EXPECT_EQ(s.lblKaisai[1][2].caption, "阪神9R 締切 15分前");
    for (const auto& l : s.lblKaisai[1]) {
        EXPECT_EQ(l.backColor, label_color::kBlue);
        EXPECT_EQ(l.tag, "2026032209011009");
    }
    EXPECT_EQ(s.lblKaisai[1][2].foreColor, label_color::kYellow);
    // Slot C: no meeting.
    for (const auto& l : s.lblKaisai[2]) EXPECT_FALSE(l.visible);

    EXPECT_EQ(PnlRaceDate, "2026/03/22");
    EXPECT_EQ(NextRaceA, "中山11R 15:40");
    EXPECT_EQ(NextRaceB, "阪神9R 15:50");
    EXPECT_EQ(NextRaceC, "");
}

// Seconds are ignored: 15:35:59 to 15:40 is 5 minutes and 15:34:59 is 6, although barely a minute
// lies between the two clocks. Those cases also pin the colour limit, yellow at 5 and blue at 6.
// The last case is the day before at the closing time, 24 × 60 = 1440, so the date counts too.
TEST_F(SidePanelModelTest, CountdownCountsMinuteBoundaries) {
    struct Case {
        LocalTime now;
        long long minutes;
        bool yellow;
    };
    const std::vector<Case> cases = {
        {{2026, 3, 22, 15, 35, 59}, 5, true},
        {{2026, 3, 22, 15, 34, 59}, 6, false},
        {{2026, 3, 22, 15, 42, 10}, -2, true},  // still marked on sale after its closing time
        {{2026, 3, 21, 15, 40, 0}, 1440, false},
    };
    const Grid days = KaisaiDays();
    for (const auto& c : cases) {
        clock.t = c.now;
        ASSERT_NO_FATAL_FAILURE(refresh(IpatGrid({kNakayama}), days));
        const auto& slot = model.state().lblKaisai[0];
        EXPECT_EQ(slot[2].caption, "中山11R 締切 " + std::to_string(c.minutes) + "分前") << c.now.timeText();
        EXPECT_EQ(slot[0].backColor, c.yellow ? label_color::kYellow : label_color::kBlue)
            << c.now.timeText();
    }
}

TEST_F(SidePanelModelTest, AMeetingWithoutARaceOnSaleKeepsItsColoursAndHasNoNextRace) {
    const Grid days = KaisaiDays();
    // This first refresh is needed: the yellow expected below is left over from it, as the second
    // one finds no race to colour by.
    ASSERT_NO_FATAL_FAILURE(refresh(IpatGrid({kNakayama}), days));  // highlighted: 5 minutes
    IpatMeeting closed = kNakayama;
    closed.status = {"締切", "締切", "締切"};
    ASSERT_NO_FATAL_FAILURE(refresh(IpatGrid({closed}), days));
    const auto& slot = model.state().lblKaisai[0];
    EXPECT_TRUE(slot[0].visible);
    EXPECT_TRUE(slot[1].visible);
    EXPECT_FALSE(slot[2].visible);
    EXPECT_EQ(slot[0].backColor, label_color::kYellow);
    EXPECT_EQ(slot[0].tag, "20260322060208");  // the meeting only: no race to open
    EXPECT_EQ(NextRaceA, "");
}

// Both exits leave the next-race globals alone. With an error code set, BeginRefresh still
// succeeds and ApplyIpatInfo shows only the message, even though the grid it gets is complete.
TEST_F(SidePanelModelTest, NoAccountAndIpatErrorsStopBeforeTheGlobals) {
    IpatAcctNo = "";
    EXPECT_FALSE(model.BeginRefresh());
    EXPECT_EQ(model.state().lblPATInfo.caption, "IPAT環境を設定して下さい。");
    EXPECT_EQ(model.state().lblPATInfo.foreColor, label_color::kRed);
    EXPECT_TRUE(model.state().lblPATInfo.visible);
    EXPECT_FALSE(model.state().lblNowStat[0].visible);
    EXPECT_FALSE(model.state().lblZandaka[0].visible);

    // Any non-empty account number lets BeginRefresh go on to the error codes.
    IpatAcctNo = "1";
    const Grid days = KaisaiDays();
    for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{
             {1, "IPAT投票受付時間外です"}, {3, "IPAT投票受付時間外です"}, {2, "IPATログインエラー発生"}}) {
        IpatErrCode = code;
        ASSERT_NO_FATAL_FAILURE(refresh(IpatGrid({kNakayama}), days));
        EXPECT_EQ(model.state().lblNowStat[0].caption, text);
        EXPECT_TRUE(model.state().lblNowStat[0].visible);
        EXPECT_FALSE(model.state().lblKaisai[0][0].visible);
        EXPECT_FALSE(model.state().lblZandaka[0].visible);
        EXPECT_EQ(NextRaceA, "stale");
        EXPECT_EQ(PnlRaceDate, "stale");
    }
}

TEST_F(SidePanelModelTest, RunTimeFailuresStopTheRefreshWhereItIs) {
    // A closing time that is not a time.
    IpatMeeting broken = kNakayama;
    // The bad text belongs to 11R, the race on sale, so it is the one that gets parsed.
    broken.closing = {"15:00", "15時40分", "16:20"};
    const Grid days = KaisaiDays();
    const Grid brokenInfo = IpatGrid({broken});
    ASSERT_TRUE(model.BeginRefresh());
    EXPECT_THROW(model.ApplyIpatInfo(&brokenInfo, &days), std::exception);
    EXPECT_TRUE(model.state().lblKaisai[0][0].visible);
    EXPECT_FALSE(model.state().lblKaisai[0][2].visible);
    EXPECT_TRUE(model.state().lblNowStat[1].visible);  // not hidden again: the refresh stopped
    // Cleared from "stale" before the exception, so a failed refresh leaves no old race behind.
    EXPECT_EQ(NextRaceA, "");

    // A race on sale of a meeting the meeting-day grid does not know: no day for its closing time.
    const Grid noDays(1, 3, 0, 0);
    const Grid info = IpatGrid({kNakayama});
    ASSERT_TRUE(model.BeginRefresh());
    // Set after BeginRefresh, so a change could come only from ApplyIpatInfo.
    PnlRaceDate = "kept";
    EXPECT_THROW(model.ApplyIpatInfo(&info, &noDays), std::exception);
    EXPECT_EQ(PnlRaceDate, "kept");  // an empty meeting-day row matches no slot
}

TEST(SidePanelCountdown, TextAndMinutes) {
    EXPECT_EQ(SidePanelModel::CountdownText("東京", "11R", 5), "東京11R 締切 5分前");
    EXPECT_EQ(SidePanelModel::CountdownText("東京", "1R", -2), "東京1R 締切 -2分前");
    const LocalTime now{2026, 12, 31, 23, 59, 30};
    // Two minute boundaries are crossed, 0:00 and 0:01, across the turn of the year; the 30
    // seconds do not count.
    EXPECT_EQ(SidePanelModel::MinutesUntil(now, "2027/01/01", "0:01"), 2);
    // Impossible dates, an empty date and hour 24 throw instead of rolling over to a neighbouring
    // day.
    EXPECT_THROW(SidePanelModel::MinutesUntil(now, "2026/02/30", "10:00"), std::exception);
    EXPECT_THROW(SidePanelModel::MinutesUntil(now, "", "10:00"), std::exception);
    EXPECT_THROW(SidePanelModel::MinutesUntil(now, "2026/03/22", "24:00"), std::exception);
}

}  // namespace
}  // namespace kestrova
