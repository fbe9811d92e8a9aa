/*
 * Drives the two progress dialogs without a window, through their load and timer methods, and
 * reads their state. The odds dialog moves its bar by 10 after each grid it refreshes, while the
 * analysis dialog moves it by 10 on each timer tick.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "racedata/OddsDownload.h"
#include "racedata/PreDataDownload.h"

namespace kestrova::test {
namespace {

class ProgressTest : public StoreTest {};

TEST_F(ProgressTest, OddsDownloadRefreshesTheSixCombinationGridsInOrder) {
    CurRaceKey = "2026032206020811";
    OddsDownload dialog(store());
    std::vector<std::pair<std::string, int>> shown;
    dialog.setChangeHandler([&](const ProgressState& s) { shown.emplace_back(s.message, s.value); });
    int closed = 0;
    dialog.setCloseHandler([&] { ++closed; });
    dialog.Form_Load();
    dialog.ODDS_Load();
    dialog.kill();

    EXPECT_EQ(m_jra.calls,
              (std::vector<std::string>{"GetGridOzWaku@2026032206020811", "GetGridOzUmaRen@2026032206020811",
                                        "GetGridOzWide@2026032206020811", "GetGridOzUmaTan@2026032206020811",
                                        "GetGridOz3Ren@2026032206020811", "GetGridOz3Tan@2026032206020811"}));
    // The bar after each grid, then back to 0.
    std::vector<int> values;
    // A value may be reported more than once, as message and bar change separately, so zeros and
    // direct repeats are left out.
    for (const auto& [message, value] : shown)
        if (value > 0 && (values.empty() || values.back() != value)) values.push_back(value);
    EXPECT_EQ(values, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(dialog.state().value, 0);
    // Six grids at 10 each.
    EXPECT_EQ(dialog.state().maximum, 60);
    EXPECT_EQ(shown[1].first, "枠連オッズ取得中...");
    EXPECT_EQ(dialog.state().message, "３連単オッズ取得中...");
    EXPECT_EQ(closed, 1);
}

TEST_F(ProgressTest, AnalysisTimerFillsTheBarAndStaysFull) {
    PreDataDownload dialog(store());
    dialog.PreData_Load();  // no meeting days: nothing to fetch
    // Tick 20 reaches the maximum of 200; the five further ticks must leave it there.
    for (int tick = 1; tick <= 25; ++tick) {
        dialog.Tim1_Timer();
        EXPECT_EQ(dialog.state().value, std::min(tick * 10, 200)) << tick;
    }
}

}  // namespace
}  // namespace kestrova::test
