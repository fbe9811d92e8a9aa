#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sites/StandInWeek.h"

namespace kestrova::sites {

// The market and outcome of a race of the stand-in week, fixed by its race key so that every start
// serves the same results and odds. One model per race, a win chance per starter, prices every pool
// as the parimutuel pools are priced: a pool pays back all but its takeout, shared among the
// combinations that win, in proportion to what was bet on them; the bets follow the model's
// chances. Odds are cut down to 0.1 and are at least 1.0. The finishing order is drawn from the
// same chances. Three races of Saturday show the rarer cases:
//   2026032106020711 (中山11R)  a dead heat for first place: two winners
//   2026032109010911 (阪神11R)  a dead heat for third place: four placed horses
//   2026032107010311 (中京11R)  a scratched horse ("取消"): bets on it are returned
struct Outcome {
    std::vector<const WeekRunner*> starters;  // in finishing order
    std::vector<int> places;                  // the place of each starter (ties share one)
    const WeekRunner* scratched = nullptr;    // a horse that did not start
    std::map<const WeekRunner*, double> win;  // the win chance of each starter (they sum to 1)
    std::map<std::string, double> winOdds;    // the win odds by horse number, starters only
    std::map<std::string, int> popularity;    // by horse number, starters only, 1 = favourite
    // The chance of each starter to finish among the paid places of 複勝, and of each pair of
    // starters (in card order) to finish both among the first three (ワイド).
    std::map<const WeekRunner*, double> placed;
    std::map<std::pair<const WeekRunner*, const WeekRunner*>, double> bothPlaced;
};

// The outcome of `race`; it points into race.runners, which must outlive it.
Outcome Decide(const WeekRace& race);

// The pools, each with the share of its bets that it pays back.
enum class Pool { Win, Place, Bracket, Quinella, Wide, Exacta, Trio, Trifecta };
double Payback(Pool pool);

// The places 複勝 pays on: 3, or 2 with 7 starters or fewer.
size_t PlacePaid(const Outcome& o);

// Odds as the pools write them: cut down to 0.1, at least 1.0.
double CutOdds(double odds);

using Tuple = std::vector<const WeekRunner*>;

// Every order of the first three that the places allow (a tie may be read either way).
std::vector<Tuple> FinishOrders(const Outcome& o);

// The probability of an ordered finish (each next horse among those left).
double OrderedChance(const Outcome& o, const Tuple& t);
// The chance of a combination, in its order or (not `ordered`) in any order.
double Chance(const Outcome& o, Tuple t, bool ordered);

// The odds of a combination of `chance` in a pool with one winning combination.
double PoolOdds(double chance, Pool pool);

// The odds a winning combination pays when `paid` combinations win (a dead heat, or the places of
// 複勝 and ワイド): the pool net of its takeout and of the stakes of the winners is shared equally
// among them. `share` is the bet's own share of the pool, `paidShares` the winners' shares summed.
double SharedOdds(Pool pool, double share, double paidShares, size_t paid);

// The share of the 複勝 pool bet on a starter and of the ワイド pool on a pair (their chances, each
// pool's shares summing to 1).
double PlaceShare(const Outcome& o, const WeekRunner* r);
double WideShare(const Outcome& o, const WeekRunner* a, const WeekRunner* b);

// The range of odds of 複勝 (one horse) and ワイド (a pair): what it pays with the likeliest and the
// least likely companions, widened to take in the odds its chance alone gives.
std::pair<double, double> PlaceRange(const Outcome& o, const WeekRunner* r);
std::pair<double, double> WideRange(const Outcome& o, const WeekRunner* a, const WeekRunner* b);

// The horse numbers of a combination joined by "-" ("3-12"), sorted when `sorted`.
std::string Joined(const Tuple& t, bool sorted);

// Calls `use` with every combination of `size` starters, in every order when `ordered`.
void ForEachCombination(const Outcome& o, size_t size, bool ordered,
                        const std::function<void(const Tuple&)>& use);

// The chance of each bracket pair ("3-3", "3-5") that the starters allow.
std::map<std::string, double> BracketChances(const Outcome& o);

}  // namespace kestrova::sites
