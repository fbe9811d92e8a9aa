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

// The spread of the horses' strengths: the logarithm of a strength is about normal with this
// deviation, which gives a favourite of about 2 to 6 to win in a full field.
constexpr double kSpread = 1.5;
// The most a horse's chance of a place may be: at most what 複勝 pays back, with room for rounding.
constexpr double kMostPlaced = 0.78;

// A strength of a horse, fixed by the race and the horse: e to a number about normal (a sum of
// four uniform numbers), so a few horses stand out and most do not.
double Strength(const std::string& raceKey, const WeekRunner& r) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += Unit(raceKey + r.number + "strength" + std::to_string(i));
    return std::exp(kSpread * (sum - 2.0) * std::sqrt(3.0));
}

std::pair<const WeekRunner*, const WeekRunner*> Ordered(const WeekRunner* a, const WeekRunner* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

}  // namespace

double Payback(Pool pool) {
    switch (pool) {
        case Pool::Win:
        case Pool::Place:
            return 0.80;
        case Pool::Bracket:
        case Pool::Quinella:
        case Pool::Wide:
            return 0.775;
        case Pool::Exacta:
        case Pool::Trio:
            return 0.75;
        case Pool::Trifecta:
            return 0.725;
    }
    return 0.75;
}

size_t PlacePaid(const Outcome& o) {
    return o.win.size() <= 7 ? 2 : 3;
}

double CutOdds(double odds) {
    // The small addend keeps a product such as 2.3 (2.2999…) from being cut to 2.2.
    return std::max(1.0, std::floor(odds * 10.0 + 1e-7) / 10.0);
}

namespace {

using Field = std::vector<std::pair<double, const WeekRunner*>>;  // strength and horse

// The win chances and odds of the field, and the chances of the places.
void Price(Outcome& o, const Field& field) {
    o.win.clear();
    o.winOdds.clear();
    o.placed.clear();
    o.bothPlaced.clear();
    double total = 0;
    for (const auto& [strength, r] : field) total += strength;
    for (const auto& [strength, r] : field) {
        o.win[r] = strength / total;
        o.winOdds[r->number] = PoolOdds(strength / total, Pool::Win);
    }
    // Summed over every ordered finish of the first two (複勝 of a small field) and three.
    const bool threePaid = PlacePaid(o) == 3;
    for (const auto& [sa, ra] : field)
        for (const auto& [sb, rb] : field) {
            if (rb == ra) continue;
            if (!threePaid) {
                const double chance = OrderedChance(o, {ra, rb});
                o.placed[ra] += chance;
                o.placed[rb] += chance;
            }
            for (const auto& [sc, rc] : field) {
                if (rc == ra || rc == rb) continue;
                const double chance = OrderedChance(o, {ra, rb, rc});
                if (threePaid)
                    for (const WeekRunner* r : {ra, rb, rc}) o.placed[r] += chance;
                o.bothPlaced[Ordered(ra, rb)] += chance;
                o.bothPlaced[Ordered(ra, rc)] += chance;
                o.bothPlaced[Ordered(rb, rc)] += chance;
            }
        }
}

}  // namespace

Outcome Decide(const WeekRace& race) {
    Outcome o;
    Field field;
    for (const WeekRunner& r : race.runners) field.push_back({Strength(race.raceKey, r), &r});
    if (race.raceKey == kScratched && field.size() > 8) {
        // The second favourite never starts.
        Field byStrength = field;
        std::sort(byStrength.begin(), byStrength.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        o.scratched = byStrength[1].second;
        field.erase(std::find(field.begin(), field.end(), byStrength[1]));
    }
    // A horse whose chance of a place is above what 複勝 pays back would be priced below 1.0: the
    // field is evened out (the strengths drawn closer, their order kept) until none is. A field no
    // larger than the places paid places every horse whatever its strength.
    Price(o, field);
    for (int round = 0; round < 100 && field.size() > PlacePaid(o); ++round) {
        double most = 0;
        for (const auto& [r, chance] : o.placed) most = std::max(most, chance);
        if (most <= kMostPlaced) break;
        for (auto& entry : field) entry.first = std::pow(entry.first, 0.9);
        Price(o, field);
    }
    // Popularity follows the money bet, which the chances are: ties of the cut odds keep an order.
    for (const auto& [strength, r] : field) {
        int rank = 1;
        for (const auto& other : field)
            if (other.first > strength || (other.first == strength && other.second < r)) ++rank;
        o.popularity[r->number] = rank;
    }
    // The finishing order: each place drawn among the horses left, by their chances.
    Field left = field;
    for (int place = 1; !left.empty(); ++place) {
        double rest = 0;
        for (const auto& entry : left) rest += entry.first;
        double draw = Unit(race.raceKey + "finish" + std::to_string(place)) * rest;
        size_t pick = 0;
        while (pick + 1 < left.size() && draw >= left[pick].first) draw -= left[pick++].first;
        o.starters.push_back(left[pick].second);
        left.erase(left.begin() + static_cast<long>(pick));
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
        std::vector<size_t> first(index.begin(),
                                  index.begin() + static_cast<long>(std::min<size_t>(3, depth)));
        if (!seen.insert(first).second) continue;
        Tuple t;
        for (size_t i : first) t.push_back(top[i]);
        orders.push_back(t);
    } while (std::next_permutation(index.begin(), index.end()));
    return orders;
}

double OrderedChance(const Outcome& o, const Tuple& t) {
    double chance = 1.0, left = 1.0;
    for (const WeekRunner* r : t) {
        const auto it = o.win.find(r);
        if (it == o.win.end() || left <= 0) return 0;
        chance *= it->second / left;
        left -= it->second;
    }
    return chance;
}

double Chance(const Outcome& o, Tuple t, bool ordered) {
    if (ordered) return OrderedChance(o, t);
    std::sort(t.begin(), t.end());
    double chance = 0;
    do chance += OrderedChance(o, t);
    while (std::next_permutation(t.begin(), t.end()));
    return chance;
}

double PoolOdds(double chance, Pool pool) {
    return CutOdds(Payback(pool) / std::max(chance, 1e-9));
}

double SharedOdds(Pool pool, double share, double paidShares, size_t paid) {
    if (paid <= 1) return PoolOdds(share, pool);
    return CutOdds(1.0 + (Payback(pool) - paidShares) / (static_cast<double>(paid) * std::max(share, 1e-9)));
}

double PlaceShare(const Outcome& o, const WeekRunner* r) {
    const auto it = o.placed.find(r);
    return it == o.placed.end() ? 0 : it->second / static_cast<double>(PlacePaid(o));
}

double WideShare(const Outcome& o, const WeekRunner* a, const WeekRunner* b) {
    const auto it = o.bothPlaced.find(Ordered(a, b));
    return it == o.bothPlaced.end() ? 0 : it->second / 3.0;
}

std::pair<double, double> PlaceRange(const Outcome& o, const WeekRunner* r) {
    const size_t paid = PlacePaid(o);
    const double mine = PlaceShare(o, r);
    std::vector<double> others;
    for (const auto& [other, chance] : o.placed)
        if (other != r) others.push_back(PlaceShare(o, other));
    std::sort(others.begin(), others.end(), std::greater<>());
    double likeliest = mine, unlikeliest = mine;
    for (size_t i = 0; i + 1 < paid && i < others.size(); ++i) {
        likeliest += others[i];
        unlikeliest += others[others.size() - 1 - i];
    }
    const double fair = Payback(Pool::Place) / std::max(mine * static_cast<double>(paid), 1e-9);
    const double low = 1.0 + (Payback(Pool::Place) - likeliest) / (static_cast<double>(paid) * mine);
    const double high = 1.0 + (Payback(Pool::Place) - unlikeliest) / (static_cast<double>(paid) * mine);
    return {CutOdds(std::min(fair, low)), CutOdds(std::max(fair, high))};
}

std::pair<double, double> WideRange(const Outcome& o, const WeekRunner* a, const WeekRunner* b) {
    const double mine = WideShare(o, a, b);
    const double fair = Payback(Pool::Wide) / std::max(mine * 3.0, 1e-9);
    double low = fair, high = fair;
    for (const auto& [third, chance] : o.win) {
        if (third == a || third == b) continue;
        const double paidShares = mine + WideShare(o, a, third) + WideShare(o, b, third);
        const double odds = 1.0 + (Payback(Pool::Wide) - paidShares) / (3.0 * std::max(mine, 1e-9));
        low = std::min(low, odds);
        high = std::max(high, odds);
    }
    return {CutOdds(low), CutOdds(high)};
}

std::string Joined(const Tuple& t, bool sorted) {
    std::vector<int> numbers;
    for (const WeekRunner* r : t) numbers.push_back(std::stoi(r->number));
    if (sorted) std::sort(numbers.begin(), numbers.end());
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : "-") + std::to_string(n);
    return out;
}

void ForEachCombination(const Outcome& o, size_t size, bool ordered,
                        const std::function<void(const Tuple&)>& use) {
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
