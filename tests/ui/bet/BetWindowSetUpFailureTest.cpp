// A race set-up that fails part-way with a run-time error (here thrown by the purchase list when
// the new race's saved list is loaded, after the horse table was filled with the new race).
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <functional>

#include "analysis/OddsList.h"
#include "bet/HorseTable.h"
#include "ui/analysis/KaimeFormLink.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/bet/StoreRaceGrids.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace10 = "2026032206020810";  // no odds, no result: the composition layout
constexpr const char* kRace11 = "2026032206020811";

std::vector<std::string> horseNames(const Grid& g) {
    std::vector<std::string> names;
    for (int r = 1; r < g.rows(); ++r) names.push_back(g.text(r, sbh::kName));
    return names;
}

// From a toolbar button and from the R menu (a Qt slot): the window says so, is on 中山11R again
// with its table and heading, the data store holds 11R again as before, the odds and analysis
// windows' hand-overs of 11R are taken, and a tick made afterwards is saved at close.
TEST_F(BetWindowTest, ARaceChangeFailingPartWaySetsTheRaceLeftUpAgainAndSaves) {
    const struct {
        const char* how;
        std::function<void(frmKaime*)> change;
    } routes[] = {
        {"◀場", [](frmKaime* w) { w->ToBar1_ButtonClick(QStringLiteral("Pre2Race")); }},
        {"the R menu",
         [](frmKaime* w) {
             const QList<QAction*> items = w->raceMenu()->actions();
             ASSERT_EQ(items.size(), 12);
             items[9]->trigger();  // 10R
         }},
    };
    int tickRow = 2;
    for (const auto& route : routes) {
        SCOPED_TRACE(route.how);
        frmKaime* w = open(kRace11);
        ASSERT_NE(w, nullptr);
        const std::vector<std::string> names = horseNames(*w->SetGridData());
        const QString heading = w->lblRaceInfo(0)->text();
        const int16_t runnersLast = w->UmaMaxIdx();
        const test::StoreRaceGrids store = test::StoreRaceGrids::of(*DataForm);

        purchase.throwIn = "CombiDisp";
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(route.change(w));
        flush();
        EXPECT_TRUE(purchase.throwIn.empty()) << "the set-up did not reach the saved list";
        EXPECT_EQ(boxTexts().empty() ? "" : boxTexts().back(), std::string(frmKaime::kRaceNotOpened) + frmKaime::kRaceKept);
        ASSERT_EQ(KaimeForm, w);
        EXPECT_EQ(w->raceKey(), kRace11);
        EXPECT_EQ(CurRaceKey, kRace11);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->lblRaceInfo(0)->text(), heading);
        EXPECT_EQ(w->UmaMaxIdx(), runnersLast);
        EXPECT_EQ(horseNames(*w->SetGridData()), names);
        ASSERT_NE(DataForm, nullptr);
        const test::StoreRaceGrids storeAfter = test::StoreRaceGrids::of(*DataForm);
        EXPECT_TRUE(storeAfter == store) << "before: " << store.keys() << "\nafter: " << storeAfter.keys();
        // The odds and analysis windows hand 11R's picks and candidates over.
        Grid picked(2, oddscol::kCols, 1, 0);
        picked.setText(1, oddscol::kKey1, std::string(kRace11).substr(0, 14));
        picked.setText(1, oddscol::kKey2, "11");
        picked.setText(1, oddscol::kTick, kTickMark);
        picked.setText(1, oddscol::kKumi, "01－02");
        purchase.calls.clear();
        EXPECT_TRUE(HandOverOdds(picked, BetWindow()));
        EXPECT_EQ(purchase.calls, std::vector<std::string>{"SetRaceOZGrid"});
        EXPECT_TRUE(BetWindow().SetCHAKUK("5", "6", "7", "◎"));

        ++tickRow;
        w->GridSBH_Click(tickRow, sbh::kTick3);
        purchase.calls.clear();
        w->close();
        flush();
        EXPECT_EQ(std::count(purchase.calls.begin(), purchase.calls.end(), "CombiSave"), 1);
        frmKaime* again = open(kRace11);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->SetGridData()->text(tickRow, sbh::kTick3), "ν");
        again->close();
        flush();
    }
}

// A new window whose set-up fails, from the calendar and from the side panel: no half set-up
// window stays; the user is told, and the calendar is back.
TEST_F(BetWindowTest, AnOpeningFailingPartWayLeavesNoWindow) {
    const struct {
        const char* how;
        std::function<void()> open;
    } routes[] = {
        {"the calendar", [] { ASSERT_NO_FATAL_FAILURE(openFromCalendar(kRace10)); }},
        {"the side panel", [] { ASSERT_NO_FATAL_FAILURE(openFromSidePanel(kRace10)); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.how);
        purchase.throwIn = "CombiDisp";
        boxes.clear();
        ASSERT_NO_FATAL_FAILURE(route.open());
        flush();
        EXPECT_TRUE(purchase.throwIn.empty()) << "the set-up did not reach the saved list";
        EXPECT_EQ(boxTexts(), std::vector<std::string>{frmKaime::kRaceNotOpened});
        EXPECT_EQ(KaimeForm, nullptr);
        EXPECT_FALSE(FormLdChk("frmKaime", 0));
        EXPECT_TRUE(FormLdChk("frmKaisai", 0));
    }
}

}  // namespace
}  // namespace kestrova
