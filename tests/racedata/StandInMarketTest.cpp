// The odds of the stand-in JRA site are a market, read as the data store reads them: every pool of
// every race of both sample weeks pays back what its takeout leaves, combination odds follow the
// win odds, and each result pays the final odds with the popularity they give.
//
// The bound of a pool: a combination bet in proportion to its chance q pays R / q before the odds
// are cut down to 0.1 (R the share the pool pays back; the odds are at least 1.0, which no chance
// here reaches). With the listed odds o ≤ R / q < o + 0.1 and the chances summing to the number of
// combinations the pool pays on (1; 複勝 2 or 3; ワイド 3):
//     sum of 1 / o  ≥  paid / R  >  sum of 1 / (o + 0.1),
// so a win pool (R = 0.80) lies in [1.25, 1.375): 1 / o < 1.1 / (o + 0.1) for every o ≥ 1.0. A
// range (複勝, ワイド) holds the odds its chance alone gives: its low end stands for o, its high
// end for o + 0.1.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "JraWeekStore.h"
#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/TextHelpers.h"
#include "sites/StandInWeek.h"

namespace kestrova::test {
namespace {

// Keeps the ワイド odds page of the race the client walks to.
class WidePage : public JraEvents {
public:
    std::string page;
    void SetGridOzWide(ResponseStream& s, bool&) override { page = Cp932ToUtf8(s.body); }
};

// The odds of one bet type by KumiCode: low and high ends (the same for a single figure).
using OddsList = std::map<std::string, std::pair<double, double>>;

bool Numeric(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

// The numeric odds of a combination grid (KumiCode in column 2, odds in column 3).
OddsList GridOdds(const Grid& g) {
    OddsList out;
    for (int r = 1; r < g.rows(); ++r)
        if (Numeric(g.text(r, 3))) out[g.text(r, 2)] = {std::stod(g.text(r, 3)), std::stod(g.text(r, 3))};
    return out;
}

// The ranges of the ワイド page: one table per leading horse, a row per second horse ("1.2-1.5").
OddsList WideRanges(const std::string& page) {
    HtmlDocument doc;
    doc.load(page, "UTF-8");
    OddsList out;
    for (const HtmlElement* table : doc.getElementsByTagName("table")) {
        if (table->className() != "basic narrow-xy wide" || !table->caption()) continue;
        const std::string first = Trim(table->caption()->innerText());
        for (const HtmlElement* row : table->rows()) {
            const std::vector<HtmlElement*> cells = row->cells();
            if (cells.size() < 2) continue;
            const std::string text = Trim(cells[1]->innerText());
            const size_t dash = text.find('-');
            if (dash == std::string::npos || !Numeric(text.substr(0, dash))) continue;
            out[KumiCode(first + "-" + Trim(cells[0]->innerText()), false)] = {
                std::stod(text.substr(0, dash)), std::stod(text.substr(dash + 1))};
        }
    }
    return out;
}

// The sums of 1 / low and of 1 / (high + 0.1) of a pool against paid / R.
void ExpectPriced(const OddsList& odds, double paid, double payback, const char* pool) {
    SCOPED_TRACE(pool);
    ASSERT_FALSE(odds.empty());
    double low = 0, high = 0;
    for (const auto& [code, range] : odds) {
        low += 1.0 / range.first;
        high += 1.0 / (range.second + 0.1);
    }
    EXPECT_GE(low, paid / payback - 1e-9);
    EXPECT_LT(high, paid / payback);
}

// Whether odds follow the win odds: a combination whose horses each have strictly lower win odds
// than those of another (in the same places) pays no more. `ordered`: the places count.
void ExpectFollowsWin(const OddsList& odds, const std::map<std::string, double>& win, bool ordered,
                      const char* pool) {
    SCOPED_TRACE(pool);
    auto horses = [](const std::string& code) {
        return std::make_pair(code.substr(0, 2), code.substr(2, 2));
    };
    auto below = [&](const std::string& a, const std::string& b) { return win.at(a) < win.at(b); };
    int compared = 0;
    for (const auto& [x, xo] : odds)
        for (const auto& [y, yo] : odds) {
            const auto [x1, x2] = horses(x);
            const auto [y1, y2] = horses(y);
            const bool dominates =
                (below(x1, y1) && below(x2, y2)) || (!ordered && below(x1, y2) && below(x2, y1));
            if (!dominates) continue;
            ++compared;
            EXPECT_LE(xo.first, yo.first) << x << " " << y;
        }
    EXPECT_GT(compared, 0);
}

// The popularity a refund gives ("3番人気") agrees with the odds of its bet type: more combinations
// than it names are not listed lower, and as many are listed at most as low.
void ExpectPopularity(const OddsList& odds, const std::string& code, const std::string& popularity) {
    ASSERT_TRUE(odds.count(code)) << code;
    const double mine = odds.at(code).first;
    int lower = 0, atMost = 0;
    for (const auto& [other, range] : odds) {
        lower += range.first < mine;
        atMost += range.first <= mine;
    }
    const int named = std::atoi(popularity.c_str());
    EXPECT_LT(lower, named) << code << " " << popularity;
    EXPECT_LE(named, atMost) << code << " " << popularity;
}

// One day per test, under a clock at which every race of it has its result and final odds.
class StandInMarketTest : public StoreJraWeekOddsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StandInMarketTest, EveryPoolIsPricedByItsTakeoutAndEveryResultPaysItsOdds) {
    const std::string day = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSite(FinishedDayClock(day)));
    const std::vector<sites::WeekRace> card = sites::ReadWeekDay(m_site->options(), day);
    ASSERT_EQ(card.size(), 36u);
    for (const sites::WeekRace& race : card) {
        // The sale day's 中山11R is served from pages of the real site, its odds taken at another
        // moment than its result.
        if (race.raceKey == "2026032206020811") continue;
        SCOPED_TRACE(race.raceKey);
        CurRaceKey = race.raceKey;

        // 単勝 and 複勝 by horse number ("07").
        m_store->GetGridData(5);
        const Grid& tanPuku = grid(5);
        std::map<std::string, double> win;
        OddsList winOdds, place;
        for (int r = 1; r < tanPuku.rows(); ++r) {
            if (!Numeric(tanPuku.text(r, 5))) continue;
            const std::string number = std::to_string(100 + std::stoi(tanPuku.text(r, 3))).substr(1);
            win[number] = std::stod(tanPuku.text(r, 5));
            winOdds[number] = {win[number], win[number]};
            place[number] = {std::stod(tanPuku.text(r, 6)), std::stod(tanPuku.text(r, 7))};
        }
        ASSERT_NO_FATAL_FAILURE(ExpectPriced(winOdds, 1, 0.80, "単勝"));
        ASSERT_NO_FATAL_FAILURE(ExpectPriced(place, win.size() <= 7 ? 2 : 3, 0.80, "複勝"));

        std::map<std::string, OddsList> pools = {{"単勝", winOdds}, {"複勝", place}};
        const struct {
            int16_t grid;
            const char* name;
            double payback;
        } kinds[] = {{6, "枠連", 0.775},
                     {7, "馬連", 0.775},
                     {9, "馬単", 0.75},
                     {10, "３連複", 0.75},
                     {11, "３連単", 0.725}};
        for (const auto& kind : kinds) {
            m_store->GetGridData(kind.grid);
            pools[kind.name] = GridOdds(grid(kind.grid));
            if (kind.grid == 6 && race.runners.size() <= 8) continue;  // 枠連 not sold
            ASSERT_NO_FATAL_FAILURE(ExpectPriced(pools[kind.name], 1, kind.payback, kind.name));
        }
        WidePage wide;
        ASSERT_GT(cJRA(wide).GetGridOzWide(), 0);
        pools["ワイド"] = WideRanges(wide.page);
        ASSERT_EQ(pools["ワイド"].size(), win.size() * (win.size() - 1) / 2);
        ASSERT_NO_FATAL_FAILURE(ExpectPriced(pools["ワイド"], 3, 0.775, "ワイド"));

        ExpectFollowsWin(pools["馬連"], win, false, "馬連");
        ExpectFollowsWin(pools["馬単"], win, true, "馬単");

        // The result: the runners' popularity in the order of their win odds; each refund the
        // final odds of its combination (a dead heat shares its pools: their amounts are left out),
        // with the popularity those odds give.
        m_store->GetGridData(4);
        const Grid& result = grid(4);
        std::map<std::string, int> popularity;
        std::multiset<std::string> places;
        for (int r = 1; r < result.rows(); ++r) {
            if (result.text(r, 4).find("円") != std::string::npos || !Numeric(result.text(r, 16))) continue;
            popularity[std::to_string(100 + std::stoi(result.text(r, 4))).substr(1)] =
                std::stoi(result.text(r, 16));
            places.insert(result.text(r, 2));
        }
        ASSERT_EQ(popularity.size(), win.size());
        for (const auto& [a, pa] : popularity)
            for (const auto& [b, pb] : popularity)
                if (win.at(a) < win.at(b)) {
                    EXPECT_LT(pa, pb) << a << " " << b;
                }
        const bool deadHeat = places.count("1") > 1 || places.count("3") > 1;
        std::set<std::string> paidTypes;
        for (int r = 1; r < result.rows(); ++r) {
            const std::string type = result.text(r, 2), yen = result.text(r, 4);
            if (yen.find("円") == std::string::npos) continue;
            SCOPED_TRACE(type + " " + result.text(r, 3));
            ASSERT_TRUE(pools.count(type));
            const std::string code = KumiCode(result.text(r, 3), type == "枠連");
            paidTypes.insert(type);
            ASSERT_NO_FATAL_FAILURE(ExpectPopularity(pools[type], code, result.text(r, 5)));
            if (deadHeat) continue;
            const auto [low, high] = pools[type].at(code);
            EXPECT_GE(Yen(yen), std::llround(low * 100));
            EXPECT_LE(Yen(yen), std::llround(high * 100));
        }
        EXPECT_EQ(paidTypes.size(), race.runners.size() > 8 ? 8u : 7u);
    }
}

INSTANTIATE_TEST_SUITE_P(SampleDays, StandInMarketTest,
                         ::testing::Values("20260314", "20260315", "20260321", "20260322"));

}  // namespace
}  // namespace kestrova::test
