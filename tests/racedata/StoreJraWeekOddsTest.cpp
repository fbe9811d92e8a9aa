// Every odds page of every race of both sample weeks, as the data store fetches it with the real JRA
// client from the stand-in JRA site: each page is reached through the site's page chain and parses
// into a grid that agrees with the race card (runners, brackets), and the odds of each winning
// combination are what the race's refunds paid.
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>

#include "JraWeekStore.h"
#include "core/TextHelpers.h"
#include "racedata/jra/cJRA.h"
#include "sites/StandInWeek.h"

namespace kestrova::test {
namespace {

long long Combinations(long long n, int k) {
    long long c = 1;
    for (int i = 0; i < k; ++i) c = c * (n - i) / (i + 1);
    return c;
}

// The store's combination grids: grid id, SikiCD-like digits per horse, rows for n runners.
struct Kind {
    int16_t id;
    const char* name;  // as the result grid names the refund
    long long (*rows)(long long n);
    bool ordered;
};
const Kind kKinds[] = {
    {6, "枠連", [](long long) { return 36LL; }, false},
    {7, "馬連", [](long long n) { return Combinations(n, 2); }, false},
    {8, "ワイド", [](long long n) { return Combinations(n, 2); }, false},
    {9, "馬単", [](long long n) { return n * (n - 1); }, true},
    {10, "３連複", [](long long n) { return Combinations(n, 3); }, false},
    {11, "３連単", [](long long n) { return n * (n - 1) * (n - 2); }, true},
};

// One day of the sample weeks per test, so that ctest runs the four side by side.
class EveryOddsPageTest : public StoreJraWeekOddsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryOddsPageTest, EveryOddsPageOfEveryRaceIsServedAndParses) {
    const std::string day = GetParam();
    // The site lists the odds of the clock's week; without the clock those of the sale week.
    ASSERT_NO_FATAL_FAILURE(startSite(day < "20260321" ? "2026-03-15T09:00" : ""));
    const std::vector<sites::WeekRace> card = sites::ReadWeekDay(m_site->options(), day);
    ASSERT_EQ(card.size(), 36u);
    int notSold = 0;
    for (const sites::WeekRace& race : card) {
        SCOPED_TRACE(race.raceKey);
        CurRaceKey = race.raceKey;
        const long long n = static_cast<long long>(race.runners.size());
        const std::string kaisai = race.raceKey.substr(0, 14), number = race.raceKey.substr(14, 2);

        // Win/place: one row per runner of the card, with its bracket.
        m_store->GetGridData(5);
        const Grid& tanPuku = grid(5);
        ASSERT_EQ(tanPuku.rows(), 1 + n);
        for (int r = 1; r <= n; ++r) {
            const sites::WeekRunner& runner = race.runners[static_cast<size_t>(r - 1)];
            EXPECT_EQ(tanPuku.text(r, 2), std::to_string(std::stoi(runner.bracket)));
            EXPECT_EQ(tanPuku.text(r, 3), std::to_string(std::stoi(runner.number)));
        }

        std::set<std::string> horses;
        for (const sites::WeekRunner& runner : race.runners) horses.insert(runner.number);
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(kind.name);
            m_store->GetGridData(kind.id);
            const Grid& g = grid(kind.id);
            EXPECT_FALSE(m_store->JraFetchFailed(kind.id));
            if (kind.id == 6 && n <= 8) {
                // Not sold: the meeting page lists no 枠連 page for the race.
                EXPECT_EQ(g.rows(), 1);
                EXPECT_EQ(g.cols(), 1);
                ++notSold;
                continue;
            }
            ASSERT_EQ(g.rows(), 1 + kind.rows(n));
            EXPECT_EQ(g.text(0, 0), kaisai);
            EXPECT_EQ(g.text(0, 1), number);
            EXPECT_FALSE(g.text(0, 6).empty());
            std::set<std::string> codes;
            for (int r = 1; r < g.rows(); ++r) {
                const std::string& code = g.text(r, 2);
                ASSERT_TRUE(codes.insert(code).second) << code;
                if (kind.id == 6) continue;
                for (size_t at = 0; at < code.size(); at += 2)
                    ASSERT_TRUE(horses.count(code.substr(at, 2))) << code;
                const std::string& odds = g.text(r, 3);
                ASSERT_TRUE(odds == "取消" || std::stod(odds) >= 1.0) << code << " " << odds;
            }
        }
    }
    // 中山7R of both Sundays has 8 runners.
    EXPECT_EQ(notSold, day == "20260315" || day == "20260322" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(SampleDays, EveryOddsPageTest,
                         ::testing::Values("20260314", "20260315", "20260321", "20260322"));

// The finished Saturday: each winning combination's odds times 100 is its refund, for the bet types
// whose pool one winning combination takes (the two dead heats share theirs: left out), and a bet
// on the scratched horse reads "取消".
TEST_F(StoreJraWeekOddsTest, WinningOddsAreTheRefunds) {
    ASSERT_NO_FATAL_FAILURE(startSite(""));
    const std::set<std::string> deadHeats = {"2026032106020711", "2026032109010911"};
    int checked = 0;
    for (const sites::WeekRace& race : sites::ReadWeekDay(m_site->options(), "20260321")) {
        if (deadHeats.count(race.raceKey)) continue;
        SCOPED_TRACE(race.raceKey);
        CurRaceKey = race.raceKey;
        m_store->GetGridData(4);
        const Grid& result = grid(4);
        std::map<std::string, std::vector<std::pair<std::string, long long>>> refunds;  // by bet type
        for (int r = 1; r < result.rows(); ++r)
            if (Yen(result.text(r, 4)) > 0 && result.text(r, 3).find('-') != std::string::npos)
                refunds[result.text(r, 2)].push_back({result.text(r, 3), Yen(result.text(r, 4))});
        for (const Kind& kind : kKinds) {
            if (kind.id == 8) continue;  // ワイド: the grid holds the low end of a range
            SCOPED_TRACE(kind.name);
            const auto lines = refunds.find(kind.name);
            ASSERT_NE(lines, refunds.end());
            ASSERT_EQ(lines->second.size(), 1u);
            m_store->GetGridData(kind.id);
            const Grid& g = grid(kind.id);
            const std::string code = KumiCode(lines->second[0].first, kind.id == 6);
            int found = 0;
            for (int r = 1; r < g.rows(); ++r) {
                if (g.text(r, 2) != code) continue;
                ++found;
                EXPECT_EQ(std::llround(std::stod(g.text(r, 3)) * 100), lines->second[0].second);
            }
            EXPECT_EQ(found, 1) << code;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 34 * 5);

    // 中京11R: the second favourite was scratched; every combination with it reads 取消.
    CurRaceKey = "2026032107010311";
    m_store->GetGridData(5);
    std::string scratched;
    for (int r = 1; r < grid(5).rows(); ++r)
        if (grid(5).text(r, 5) == "取消")
            scratched = std::to_string(100 + std::stoi(grid(5).text(r, 3))).substr(1);
    ASSERT_FALSE(scratched.empty());
    m_store->GetGridData(7);
    int cancelled = 0;
    for (int r = 1; r < grid(7).rows(); ++r) {
        const std::string& code = grid(7).text(r, 2);
        const bool withIt = code.substr(0, 2) == scratched || code.substr(2, 2) == scratched;
        EXPECT_EQ(grid(7).text(r, 3) == "取消", withIt) << code;
        cancelled += withIt;
    }
    EXPECT_EQ(cancelled, static_cast<int>(grid(5).rows()) - 2);
}

}  // namespace
}  // namespace kestrova::test
