// The vendor's pre-race analysis data and the JRA site's odds of the same race agree, read as the
// data store reads them: every horse of every race of both sample weeks has as base odds, base
// popularity and base place odds the win odds, their popularity and the low end of the place odds
// of the race's win/place page (the sale day's 中山11R from the real site's page); a scratched horse
// has odds in neither.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "JraWeekStore.h"
#include "sites/StandInWeek.h"

namespace kestrova::test {
namespace {

// "7" and "07" as one key.
std::string HorseKey(const std::string& raceKey, const std::string& number) {
    return raceKey + std::to_string(100 + std::stoi(number)).substr(1);
}

bool IsHorseNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

class StandInAnalysisOddsTest : public StoreJraWeekOddsTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(StandInAnalysisOddsTest, BaseOddsAndPopularityAreTheJraSitesOddsOfTheRace) {
    const std::string day = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSite(FinishedDayClock(day), {sites::Site::Jra, sites::Site::VendorData}));

    // The day's analysis data: base odds, popularity and base place odds by race and horse.
    Grid& days = grid(1);
    days.setRows(0);
    days.setCols(3);
    days.addRow({"",
                 day.substr(0, 4) + "年" + std::to_string(std::stoi(day.substr(4, 2))) + "月" +
                     std::to_string(std::stoi(day.substr(6, 2))) + "日",
                 ""});
    m_store->GetGridData(80);
    const Grid& analysis = grid(80);
    std::map<std::string, std::array<std::string, 3>> base;
    for (int r = 1; r < analysis.rows(); ++r)
        if (IsHorseNumber(analysis.text(r, 2)))
            base[HorseKey(analysis.text(r, 1), analysis.text(r, 2))] = {
                analysis.text(r, 3), analysis.text(r, 4), analysis.text(r, 5)};
    ASSERT_FALSE(base.empty());

    const std::vector<sites::WeekRace> card = sites::ReadWeekDay(m_site->options(), day);
    ASSERT_EQ(card.size(), 36u);
    size_t compared = 0, scratched = 0;
    for (const sites::WeekRace& race : card) {
        SCOPED_TRACE(race.raceKey);
        CurRaceKey = race.raceKey;
        m_store->GetGridData(5);
        const Grid& tanPuku = grid(5);
        for (int r = 1; r < tanPuku.rows(); ++r) {
            if (!IsHorseNumber(tanPuku.text(r, 3))) continue;
            const std::string key = HorseKey(race.raceKey, tanPuku.text(r, 3));
            SCOPED_TRACE(key);
            ASSERT_TRUE(base.count(key));
            const auto& [odds, popularity, place] = base.at(key);
            ++compared;
            if (tanPuku.text(r, 5) == "取消") {
                // The vendor's text for no odds.
                ++scratched;
                EXPECT_EQ(odds, "999.9");
                EXPECT_EQ(popularity, "");
                EXPECT_EQ(place, "999.9");
                continue;
            }
            EXPECT_EQ(odds, tanPuku.text(r, 5));
            EXPECT_EQ(popularity, tanPuku.text(r, 13));
            EXPECT_EQ(place, tanPuku.text(r, 6));
        }
    }
    // Every horse of the analysis data is on the JRA site's pages.
    EXPECT_EQ(compared, base.size());
    EXPECT_EQ(scratched, day == "20260321" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(SampleDays, StandInAnalysisOddsTest,
                         ::testing::Values("20260314", "20260315", "20260321", "20260322"));

}  // namespace
}  // namespace kestrova::test
