// The stand-in's race model on fields the sample weeks do not have: every size is priced and run.
#include <gtest/gtest.h>

#include <string>

#include "sites/RaceOutcome.h"

namespace kestrova::sites {
namespace {

TEST(RaceOutcome, EveryFieldSizeIsPricedAndRun) {
    for (size_t size : {1u, 2u, 3u, 5u, 8u}) {
        SCOPED_TRACE(size);
        WeekRace race;
        race.raceKey = "2026040106010101";
        for (size_t i = 1; i <= size; ++i) {
            WeekRunner r;
            // Two runners to a bracket in order: 1 and 2 give bracket 1, 3 and 4 give 2, and 8
            // gives 4.
            r.bracket = std::to_string((i + 1) / 2);
            r.number = (i < 10 ? "0" : "") + std::to_string(i);
            race.runners.push_back(r);
        }
        const Outcome o = Decide(race);
        ASSERT_EQ(o.starters.size(), size);
        double chances = 0;
        for (const auto& [r, chance] : o.win) chances += chance;
        // The chances are summed as doubles, so the total is compared with a tolerance and not for
        // equality.
        EXPECT_NEAR(chances, 1.0, 1e-9);
        for (const auto& [number, odds] : o.winOdds) EXPECT_GE(odds, 1.0) << number;
        for (const WeekRunner& r : race.runners) {
            // A field of one has no place range checked; its win chance and odds above still are.
            if (size < 2) continue;
            // Takes the address of the element in race.runners, so the loop must go by reference
            // and not over copies.
            const auto [low, high] = PlaceRange(o, &r);
            EXPECT_GE(low, 1.0);
            EXPECT_LE(low, high);
        }
    }
}

}  // namespace
}  // namespace kestrova::sites
