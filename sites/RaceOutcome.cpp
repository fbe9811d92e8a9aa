#include "sites/RaceOutcome.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "sites/SiteNumbers.h"

namespace kestrova::sites {

namespace {

constexpr const char* kDeadHeatFirst = "2026032106020711";
constexpr const char* kDeadHeatThird = "2026032109010911";
constexpr const char* kScratched = "2026032107010311";

}  // namespace

Outcome Decide(const WeekRace& race) {
    Outcome o;
    std::vector<const WeekRunner*> field;
    for (const WeekRunner& r : race.runners) field.push_back(&r);
    std::vector<double> odds;
    for (const WeekRunner* r : field) odds.push_back(1.5 + 150.0 * std::pow(Unit(race.raceKey + r->number + "win"), 3));
    for (size_t i = 0; i < field.size(); ++i) {
        int rank = 1;
        for (size_t j = 0; j < field.size(); ++j)
            if (odds[j] < odds[i] || (odds[j] == odds[i] && j < i)) ++rank;
        o.winOdds[field[i]->number] = std::round(odds[i] * 10) / 10;
        o.popularity[field[i]->number] = rank;
    }
    std::vector<std::pair<double, const WeekRunner*>> order;
    for (size_t i = 0; i < field.size(); ++i)
        order.push_back({Unit(race.raceKey + field[i]->number + "finish") * std::sqrt(odds[i]), field[i]});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : order) o.starters.push_back(entry.second);
    if (race.raceKey == kScratched && o.starters.size() > 8) {
        // The second favourite never starts.
        auto it = std::find_if(o.starters.begin(), o.starters.end(),
                               [&](const WeekRunner* r) { return o.popularity[r->number] == 2; });
        o.scratched = *it;
        o.starters.erase(it);
        // Popularity counts the starters only.
        for (const WeekRunner* r : o.starters)
            if (o.popularity[r->number] > 2) --o.popularity[r->number];
    }
    for (size_t i = 0; i < o.starters.size(); ++i) o.places.push_back(static_cast<int>(i) + 1);
    if (race.raceKey == kDeadHeatFirst && o.places.size() > 2) o.places[1] = 1;
    if (race.raceKey == kDeadHeatThird && o.places.size() > 4) o.places[3] = 3;
    return o;
}

std::vector<Tuple> FinishOrders(const Outcome& o) {
    std::vector<Tuple> orders;
    size_t depth = 0;
    while (depth < o.starters.size() && (depth < 3 || o.places[depth] == o.places[depth - 1])) ++depth;
    Tuple top(o.starters.begin(), o.starters.begin() + static_cast<long>(depth));
    std::vector<size_t> index(depth);
    for (size_t i = 0; i < depth; ++i) index[i] = i;
    std::set<std::vector<size_t>> seen;
    do {
        bool allowed = true;
        for (size_t i = 0; i + 1 < depth; ++i)
            if (o.places[index[i]] > o.places[index[i + 1]]) allowed = false;
        if (!allowed) continue;
        std::vector<size_t> first(index.begin(), index.begin() + static_cast<long>(std::min<size_t>(3, depth)));
        if (!seen.insert(first).second) continue;
        Tuple t;
        for (size_t i : first) t.push_back(top[i]);
        orders.push_back(t);
    } while (std::next_permutation(index.begin(), index.end()));
    return orders;
}

double OrderedChance(const Outcome& o, const Tuple& t) {
    double total = 0;
    for (const auto& [number, odds] : o.winOdds) total += 1.0 / odds;
    double chance = 1.0, left = 1.0;
    for (const WeekRunner* r : t) {
        const double p = (1.0 / o.winOdds.at(r->number)) / total;
        chance *= p / left;
        left -= p;
    }
    return chance;
}

long long Yen(double chance, double share) {
    const long long yen = static_cast<long long>(std::llround(0.75 / std::max(chance, 1e-9) / share * 10.0)) * 10;
    return std::max(100LL, yen);
}

std::string Joined(const Tuple& t, bool sorted) {
    std::vector<int> numbers;
    for (const WeekRunner* r : t) numbers.push_back(std::stoi(r->number));
    if (sorted) std::sort(numbers.begin(), numbers.end());
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : "-") + std::to_string(n);
    return out;
}

double Chance(const Outcome& o, Tuple t, bool ordered) {
    if (ordered) return OrderedChance(o, t);
    std::sort(t.begin(), t.end());
    double chance = 0;
    do chance += OrderedChance(o, t);
    while (std::next_permutation(t.begin(), t.end()));
    return chance;
}

void ForEachCombination(const Outcome& o, size_t size, bool ordered, const std::function<void(const Tuple&)>& use) {
    const size_t n = o.starters.size();
    std::vector<size_t> index(size);
    std::function<void(size_t)> pick = [&](size_t depth) {
        if (depth == size) {
            Tuple t;
            for (size_t i : index) t.push_back(o.starters[i]);
            use(t);
            return;
        }
        for (size_t i = ordered || depth == 0 ? 0 : index[depth - 1] + 1; i < n; ++i) {
            if (ordered && std::find(index.begin(), index.begin() + static_cast<long>(depth), i) !=
                               index.begin() + static_cast<long>(depth))
                continue;
            index[depth] = i;
            pick(depth + 1);
        }
    };
    pick(0);
}

int Popularity(const Outcome& o, const Tuple& t, bool ordered) {
    const double mine = Chance(o, t, ordered);
    int rank = 1;
    ForEachCombination(o, t.size(), ordered, [&](const Tuple& other) {
        if (Chance(o, other, ordered) > mine * (1 + 1e-9)) ++rank;
    });
    return rank;
}

std::map<std::string, double> BracketChances(const Outcome& o) {
    std::map<std::string, double> chances;
    ForEachCombination(o, 2, false, [&](const Tuple& t) {
        int a = std::stoi(t[0]->bracket), b = std::stoi(t[1]->bracket);
        if (a > b) std::swap(a, b);
        chances[std::to_string(a) + "-" + std::to_string(b)] += Chance(o, t, false);
    });
    return chances;
}

}  // namespace kestrova::sites
