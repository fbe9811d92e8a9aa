#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sites/StandInWeek.h"

namespace kestrova::sites {

// The outcome of a race of the stand-in week, fixed by its race key so that every start serves the
// same results and odds: the win odds of the field, the finishing order and, for three races of
// Saturday, the rarer cases:
//   2026032106020711 (中山11R)  a dead heat for first place: two winners
//   2026032109010911 (阪神11R)  a dead heat for third place: four placed horses
//   2026032107010311 (中京11R)  a scratched horse ("取消"): bets on it are returned
struct Outcome {
    std::vector<const WeekRunner*> starters;      // in finishing order
    std::vector<int> places;                      // the place of each starter (ties share one)
    const WeekRunner* scratched = nullptr;        // a horse that did not start
    std::map<std::string, double> winOdds;        // by horse number (the scratched horse's too)
    std::map<std::string, int> popularity;        // by horse number, 1 = favourite
};

// The outcome of `race`; it points into race.runners, which must outlive it.
Outcome Decide(const WeekRace& race);

using Tuple = std::vector<const WeekRunner*>;

// Every order of the first three that the places allow (a tie may be read either way).
std::vector<Tuple> FinishOrders(const Outcome& o);

// The probability of an ordered finish from the win odds (each next horse among those left).
double OrderedChance(const Outcome& o, const Tuple& t);
// The chance of a combination, in its order or (not `ordered`) in any order.
double Chance(const Outcome& o, Tuple t, bool ordered);

// The refund in yen per 100 yen of a combination of `chance`, its pool shared `share` ways (a dead
// heat); never below 100. Divided by 100 it is the combination's odds.
long long Yen(double chance, double share);

// The horse numbers of a combination joined by "-" ("3-12"), sorted when `sorted`.
std::string Joined(const Tuple& t, bool sorted);

// Calls `use` with every combination of `size` starters, in every order when `ordered`.
void ForEachCombination(const Outcome& o, size_t size, bool ordered, const std::function<void(const Tuple&)>& use);

// The popularity of a combination: 1 + the number of likelier combinations of the same kind among
// the starters, so it never exceeds the number of combinations the field allows.
int Popularity(const Outcome& o, const Tuple& t, bool ordered);

// The chance of each bracket pair ("3-3", "3-5") that the starters allow.
std::map<std::string, double> BracketChances(const Outcome& o);

}  // namespace kestrova::sites
