// The stand-in JRA site's pages of the whole week, made from the vendor's timetable and runners
// (data/vendor/bgmdata) inside the frames of the real pages of data/jra. Every race of a finished
// day has its result, refunds and final win/place odds; the sale day's races get theirs under the
// stand-in clock (StandInWeek.h). The outcome of a race is fixed by its key, so every start serves
// the same results. Three races of Saturday show the rarer cases:
//   2026032106020711 (中山11R)  a dead heat for first place: two winners
//   2026032109010911 (阪神11R)  a dead heat for third place: four placed horses
//   2026032107010311 (中京11R)  a scratched horse ("取消"): bets on it are returned
#include "sites/JraWeekPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/Encoding.h"
#include "sites/SiteNumbers.h"
#include "sites/StandInWeek.h"

namespace kestrova::sites {

namespace {

constexpr const char* kDeadHeatFirst = "2026032106020711";
constexpr const char* kDeadHeatThird = "2026032109010911";
constexpr const char* kScratched = "2026032107010311";

std::string Thousands(long long yen) {
    std::string digits = std::to_string(yen), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Plain(const std::string& number) {
    return std::to_string(std::stoi(number));
}

std::string ReplaceBetween(const std::string& text, const std::string& from, const std::string& to,
                           const std::string& replacement, bool keepMarks) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return text;
    const size_t b = text.find(to, a + from.size());
    if (b == std::string::npos) return text;
    if (keepMarks) return text.substr(0, a + from.size()) + replacement + text.substr(b);
    return text.substr(0, a) + replacement + text.substr(b + to.size());
}

// ---- the outcome of a race --------------------------------------------------------------------

struct Outcome {
    std::vector<const WeekRunner*> starters;      // in finishing order
    std::vector<int> places;                      // the place of each starter (ties share one)
    const WeekRunner* scratched = nullptr;        // a horse that did not start
    std::map<std::string, double> winOdds;        // by horse number
    std::map<std::string, int> popularity;        // by horse number, 1 = favourite
};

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

using Tuple = std::vector<const WeekRunner*>;

// Every order of the first three that the places allow (a tie may be read either way).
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

struct PayLine {
    std::string combination;
    long long yen = 0;
    int popularity = 1;
};

// The probability of an ordered finish from the win odds (each next horse among those left).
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

// The chance of a combination, in its order or (not `ordered`) in any order.
double Chance(const Outcome& o, Tuple t, bool ordered) {
    if (ordered) return OrderedChance(o, t);
    std::sort(t.begin(), t.end());
    double chance = 0;
    do chance += OrderedChance(o, t);
    while (std::next_permutation(t.begin(), t.end()));
    return chance;
}

// Calls `use` with every combination of `size` starters, in every order when `ordered`.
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

// The popularity of a combination: 1 + the number of likelier combinations of the same kind among
// the starters, so it never exceeds the number of combinations the field allows.
int Popularity(const Outcome& o, const Tuple& t, bool ordered) {
    const double mine = Chance(o, t, ordered);
    int rank = 1;
    ForEachCombination(o, t.size(), ordered, [&](const Tuple& other) {
        if (Chance(o, other, ordered) > mine * (1 + 1e-9)) ++rank;
    });
    return rank;
}

// The chance of each bracket pair ("3-3", "3-5") that the starters allow.
std::map<std::string, double> BracketChances(const Outcome& o) {
    std::map<std::string, double> chances;
    ForEachCombination(o, 2, false, [&](const Tuple& t) {
        int a = std::stoi(t[0]->bracket), b = std::stoi(t[1]->bracket);
        if (a > b) std::swap(a, b);
        chances[std::to_string(a) + "-" + std::to_string(b)] += Chance(o, t, false);
    });
    return chances;
}

// The refund lines of one bet type: each distinct combination once, priced by its chance; a dead
// heat shares the pool between the winning combinations.
std::vector<PayLine> Lines(const Outcome& o, const std::string& kind, const std::vector<Tuple>& orders) {
    std::vector<std::pair<Tuple, bool>> combos;  // the tuple and whether its order counts
    auto add = [&](Tuple t, bool ordered) {
        const std::string key = Joined(t, !ordered);
        for (const auto& c : combos)
            if (Joined(c.first, !c.second) == key) return;
        combos.push_back({t, ordered});
    };
    for (const Tuple& t : orders) {
        if (kind == "単勝") add({t[0]}, true);
        if (kind == "複勝")
            for (size_t i = 0; i < t.size(); ++i) add({t[i]}, true);
        if (kind == "馬連" && t.size() >= 2) add({t[0], t[1]}, false);
        if (kind == "馬単" && t.size() >= 2) add({t[0], t[1]}, true);
        if (kind == "ワイド" && t.size() >= 3) {
            add({t[0], t[1]}, false);
            add({t[0], t[2]}, false);
            add({t[1], t[2]}, false);
        }
        if (kind == "3連複" && t.size() >= 3) add(t, false);
        if (kind == "3連単" && t.size() >= 3) add(t, true);
    }
    const double share = kind == "複勝" || kind == "ワイド" ? 1.0 : static_cast<double>(combos.size());
    std::vector<PayLine> lines;
    for (const auto& [t, ordered] : combos) {
        double chance = Chance(o, t, ordered);
        if (kind == "複勝") chance = std::min(0.95, chance * 3);
        if (kind == "ワイド") chance = std::min(0.95, chance * 3);
        PayLine line;
        line.combination = Joined(t, !ordered);
        line.yen = kind == "単勝" && combos.size() == 1
                       ? std::llround(o.winOdds.at(t[0]->number) * 100)
                       : Yen(chance, share);
        line.popularity = Popularity(o, t, ordered);
        lines.push_back(line);
    }
    return lines;
}

// 枠連: the brackets of the first two, in both readings of a tie.
std::vector<PayLine> BracketLines(const Outcome& o, const std::vector<Tuple>& orders) {
    const std::map<std::string, double> chances = BracketChances(o);
    std::vector<PayLine> lines;
    for (const Tuple& t : orders) {
        if (t.size() < 2) continue;
        int a = std::stoi(t[0]->bracket), b = std::stoi(t[1]->bracket);
        if (a > b) std::swap(a, b);
        const std::string combination = std::to_string(a) + "-" + std::to_string(b);
        if (std::any_of(lines.begin(), lines.end(), [&](const PayLine& l) { return l.combination == combination; }))
            continue;
        const double chance = OrderedChance(o, {t[0], t[1]}) + OrderedChance(o, {t[1], t[0]});
        int popularity = 1;
        for (const auto& [other, otherChance] : chances)
            if (otherChance > chances.at(combination) * (1 + 1e-9)) ++popularity;
        lines.push_back({combination, Yen(chance * 1.6, 1.0), popularity});
    }
    return lines;
}

std::string RefundBlock(const std::string& cls, const std::string& heading, const std::vector<PayLine>& lines) {
    std::string out = "<li class=\"" + cls + "\">\n  <dl>\n    <dt>" + heading + "</dt>\n    <dd>\n";
    for (const PayLine& l : lines)
        out += "    <div class=\"line\">\n        <div class=\"num\">" + l.combination +
               "</div>\n        <div class=\"yen\">" + Thousands(l.yen) +
               "<span class=\"unit\">円</span></div>\n        <div class=\"pop\">" + std::to_string(l.popularity) +
               "<span>番人気</span></div>\n      </div>\n";
    return out + "    </dd>\n  </dl>\n</li>";
}

std::string RefundUnit(const Outcome& o) {
    const std::vector<Tuple> orders = FinishOrders(o);
    return "\n<div class=\"left\">\n<ul>\n" +
           RefundBlock("win", "単勝", Lines(o, "単勝", orders)) +
           RefundBlock("place", "複勝", Lines(o, "複勝", orders)) + "</ul>\n</div>\n<div class=\"center\">\n<ul>\n" +
           RefundBlock("wakuren", "枠連", BracketLines(o, orders)) +
           RefundBlock("wide", "ワイド", Lines(o, "ワイド", orders)) + "</ul>\n</div>\n<div class=\"right\">\n<ul>\n" +
           RefundBlock("umaren", "馬連", Lines(o, "馬連", orders)) +
           RefundBlock("umatan", "馬単", Lines(o, "馬単", orders)) +
           RefundBlock("trio", "3連複", Lines(o, "3連複", orders)) +
           RefundBlock("tierce", "3連単", Lines(o, "3連単", orders)) + "</ul>\n</div>\n</div>\n";
}

// ---- pages ----------------------------------------------------------------------------------

std::string Frame(const SiteOptions& options, const std::string& file) {
    return Cp932ToUtf8(ReadDataFile(options, "jra/" + file));
}

const char* const kBracketColours[] = {"白", "黒", "赤", "青", "黄", "緑", "橙", "桃"};

std::string BracketImage(const std::string& bracket) {
    const int b = std::clamp(std::stoi(bracket), 1, 8);
    return "<img src=\"/JRADB/img/waku/" + std::to_string(b) + ".png\" alt=\"枠" + std::to_string(b) +
           kBracketColours[b - 1] + "\" />";
}

// "2026年3月21日（土曜） 2回中山7日"
std::string DateHeading(const WeekRace& race) {
    static const char* const kDays[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
    const int y = std::stoi(race.raceKey.substr(0, 4)), m = std::stoi(race.raceKey.substr(4, 2)),
              d = std::stoi(race.raceKey.substr(6, 2));
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    timegm(&tm);
    return std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日（" + kDays[tm.tm_wday] +
           "） " + race.meeting;
}

// The common heading of a race page: date line, post time, race number and name.
std::string RaceHeading(std::string page, const WeekRace& race) {
    const std::string n = std::to_string(race.number());
    page = ReplaceBetween(page, "<div class=\"cell date\">", "</div>", DateHeading(race), true);
    char post[32];
    std::snprintf(post, sizeof post, "%d時%02d分", race.postMinute / 60, race.postMinute % 60);
    page = ReplaceBetween(page, "発走時刻：<strong>", "</strong>", post, true);
    page = ReplaceBetween(page, "<div class=\"race_number\">", "</div>",
                          "<img src=\"/JRADB/img/race_number_main/race_num_" + n + ".png\" alt=\"" + n + "レース\">",
                          true);
    return ReplaceBetween(page, "<span class=\"race_name\">", "</span>", race.name, true);
}

std::string ResultRow(const WeekRace& race, const Outcome& o, const WeekRunner& r, const std::string& place,
                      size_t index) {
    static const char* const kMargins[] = {"クビ", "１／２", "ハナ", "１", "３／４", "２", "１　１／４", "アタマ"};
    const bool started = place != "取消";
    const int distance = std::atoi(race.course.c_str() + race.course.find_first_of("0123456789"));
    const double seconds = distance / 16.4 + 0.15 * static_cast<double>(index);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%04.1f", static_cast<int>(seconds) / 60, std::fmod(seconds, 60.0));
    std::string margin;
    if (started && index > 0) margin = place == std::to_string(o.places[index - 1]) ? "同着" : kMargins[index % 8];
    if (started && index == 1 && o.places[1] == 1) margin = "同着";
    std::string weight = r.bodyWeight, change;
    if (const size_t p = weight.find('('); p != std::string::npos) {
        change = weight.substr(p);
        weight.erase(p);
    }
    return "  <tr>\n      <td class=\"place\">" + place + "</td>\n      <td class=\"waku\">" + BracketImage(r.bracket) +
           "</td>\n      <td class=\"num\">" + Plain(r.number) + "</td>\n      <td class=\"horse\"><a href=\"#\">" +
           r.name + "</a></td>\n      <td class=\"age\">" + r.sexAge + "</td>\n      <td class=\"weight\">" + r.weight +
           "</td>\n      <td class=\"jockey\"><a href=\"#\">" + r.jockey + "</a></td>\n      <td class=\"time\">" +
           (started ? std::string(time) : "") + "</td>\n      <td class=\"margin\">" + margin +
           "</td>\n      <td class=\"corner\"></td>\n      <td class=\"f_time\">" +
           (started ? Fixed1(34.0 + 4.0 * Unit(race.raceKey + r.number + "last")) : "") +
           "</td>\n      <td class=\"h_weight\">" + weight + "<span>" + change +
           "</span></td>\n      <td class=\"trainer\"><a href=\"#\">" + r.trainer + "</a></td>\n      <td class=\"pop\">" +
           (started ? std::to_string(o.popularity.at(r.number)) : "") + "</td>\n      </tr>\n";
}

std::string ResultPage(const SiteOptions& options, const WeekRace& race) {
    std::string page = Frame(options, "jradb_accessS_race_202603220611.html");
    if (page.empty() || race.runners.empty()) return {};
    const Outcome o = Decide(race);
    page = RaceHeading(page, race);
    std::string rows;
    for (size_t i = 0; i < o.starters.size(); ++i)
        rows += ResultRow(race, o, *o.starters[i], std::to_string(o.places[i]), i);
    if (o.scratched) rows += ResultRow(race, o, *o.scratched, "取消", o.starters.size());
    const size_t head = page.find("<th scope=\"col\" class=\"place\">");
    const size_t body = head == std::string::npos ? head : page.find("<tbody>", head);
    const size_t end = body == std::string::npos ? body : page.find("</tbody>", body);
    if (end == std::string::npos) return {};
    page = page.substr(0, body + 7) + "\n" + rows + page.substr(end);
    // The refund unit's content and its closing tag, up to the notes that follow it.
    page = ReplaceBetween(page, "<div class=\"refund_unit mt15\">", "<div class=\"caution narrow mt15\">",
                          RefundUnit(o) + "            ", true);
    return ReplaceBetween(page, "<span class=\"win_name\">", "</span>", o.starters.front()->name, true);
}

std::string OddsPage(const SiteOptions& options, const WeekRace& race) {
    std::string page = Frame(options, "jradb_accessO_race_202603220611.html");
    if (page.empty() || race.runners.empty()) return {};
    const Outcome o = Decide(race);
    page = RaceHeading(page, race);
    std::map<std::string, int> inBracket;
    for (const WeekRunner& r : race.runners) ++inBracket[r.bracket];
    std::string rows, lastBracket;
    for (const WeekRunner& r : race.runners) {
        const bool scratched = o.scratched == &r;
        const double win = o.winOdds.at(r.number);
        std::string row = "          <tr>\n                ";
        if (r.bracket != lastBracket)
            row += "<td class=\"waku\" rowspan=\"" + std::to_string(inBracket[r.bracket]) + "\">" +
                   BracketImage(r.bracket) + "</td>";
        lastBracket = r.bracket;
        const std::string place = scratched ? "取消"
                                            : "<span class=\"inner\"><span class=\"min\">" +
                                                  Fixed1(std::max(1.0, 1.0 + (win - 1.0) / 5.0)) +
                                                  "</span><span class=\"cap\">-</span><span class=\"max\">" +
                                                  Fixed1(std::max(1.1, 1.0 + (win - 1.0) / 3.2)) + "</span></span>";
        row += "<td class=\"num\">" + Plain(r.number) + "</td>\n                <td class=\"horse\"><a href=\"#\">" +
               r.name + "</a></td>\n                <td class=\"odds_tan\">" + (scratched ? "取消" : Fixed1(win)) +
               "</td><td class=\"odds_fuku\">" + place + "</td><td class=\"age\">" + r.sexAge +
               "</td>\n                <td class=\"h_weight\">" + r.bodyWeight +
               "</td>\n                <td class=\"weight\">" + r.weight +
               "</td>\n                <td class=\"jockey\"><a href=\"#\">" + r.jockey +
               "</a></td>\n                <td class=\"trainer\"><a href=\"#\">" + r.trainer +
               "</a></td>\n              </tr>\n";
        rows += row;
    }
    const size_t table = page.find("<table class=\"basic narrow-xy tanpuku\">");
    const size_t body = table == std::string::npos ? table : page.find("<tbody>", table);
    const size_t end = body == std::string::npos ? body : page.find("</tbody>", body);
    if (end == std::string::npos) return {};
    return page.substr(0, body + 7) + "\n" + rows + page.substr(end);
}

// A race list page of one meeting: one row per race with the given links.
std::string MeetingPage(const SiteOptions& options, const std::string& frame, const std::string& access,
                        const std::vector<WeekRace>& races, const std::vector<std::pair<std::string, std::string>>& links) {
    std::string page = Frame(options, frame);
    if (page.empty() || races.empty()) return {};
    std::string rows;
    for (size_t i = 0; i < races.size(); ++i) {
        const std::string n = std::to_string(races[i].number());
        rows += "                <tr>\n                    <th scope=\"row\" class=\"race_num\"><img "
                "src=\"/JRADB/img/race_select/btn_race_num_g_s" +
                n + ".png\" alt=\"" + n + "レース\"></th>\n";
        if (!links[i].first.empty())
            rows += "                    <td class=\"" + links[i].second +
                    "\"><a href=\"#\" class=\"btn-def btn-sm btn-narrow\" onclick=\"return doAction('/JRADB/" + access +
                    "', '" + links[i].first + "');\">" + (access == "accessS.html" ? "結果" : "単勝・複勝") + "</a></td>\n";
        rows += "                  </tr>\n";
    }
    const std::string table = "<table class=\"basic mt20\" id=\"race_list\">\n  <caption class=\"h3\"><div class=\"inner\"><div "
                              "class=\"main\"><h2>" +
                              DateHeading(races.front()) + "</h2></div></div></caption>\n  <tbody>\n" + rows +
                              "  </tbody>\n</table>";
    return ReplaceBetween(page, "<table class=\"basic mt20\" id=\"race_list\">", "</table>", table, false);
}

// The check part of a made code ("/xx").
std::string Check(const std::string& prefix) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "/%02X", static_cast<unsigned>(Fnv(prefix) % 256));
    return buf;
}

// The races of the meeting a code names: characters 10-11 the racecourse, 12-19 year, meeting and
// day, then (meeting codes) the date, or (race codes) the race number and the date.
std::vector<WeekRace> MeetingRaces(const SiteOptions& options, const std::string& code, bool raceCode,
                                   std::string& raceKey) {
    const size_t dateAt = raceCode ? 21 : 19;
    if (code.size() < dateAt + 8) return {};
    const std::string jyo = code.substr(9, 2), kaiDay = code.substr(15, 4), date = code.substr(dateAt, 8);
    const std::string prefix = date + jyo + kaiDay;
    raceKey = raceCode ? prefix + code.substr(19, 2) : std::string();
    std::vector<WeekRace> races;
    for (WeekRace& race : ReadWeekDay(options, date))
        if (race.raceKey.rfind(prefix, 0) == 0) races.push_back(std::move(race));
    return races;
}

std::string ResultCodePrefix(const WeekRace& race) {
    const std::string& k = race.raceKey;
    return "pw01sde01" + k.substr(8, 2) + k.substr(0, 4) + k.substr(10, 4) + k.substr(14, 2) + k.substr(0, 8);
}

std::string OddsCodePrefix(const WeekRace& race) {
    const std::string& k = race.raceKey;
    return "pw151ou" + std::string(k.substr(0, 8) == kSaleDay ? "S3" : "10") + k.substr(8, 2) + k.substr(0, 4) +
           k.substr(10, 4) + k.substr(14, 2) + k.substr(0, 8) + "Z";
}

}  // namespace

WeekPageAnswer WeekResultPage(const SiteOptions& options, const std::string& code, const RoutedCode& routed) {
    WeekPageAnswer answer;
    const bool meeting = code.rfind("pw01srl", 0) == 0, race = code.rfind("pw01sde", 0) == 0;
    if (!meeting && !race) return answer;
    std::string raceKey;
    const std::vector<WeekRace> races = MeetingRaces(options, code, race, raceKey);
    if (races.empty()) return answer;
    const std::optional<StandInClock> clock = StandInClock::FromOptions(options);
    answer.handled = true;
    if (meeting) {
        std::vector<WeekRace> out;
        std::vector<std::pair<std::string, std::string>> links;
        for (const WeekRace& r : races) {
            const std::string fixed = routed ? routed(ResultCodePrefix(r)) : std::string();
            if (!ResultPublished(r, clock, !fixed.empty())) continue;
            out.push_back(r);
            links.push_back({fixed.empty() ? ResultCodePrefix(r) + Check(ResultCodePrefix(r)) : fixed, "result"});
        }
        if (out.empty()) {
            // No result of the meeting is out yet: the list page names no race.
            out.push_back(races.front());
            links.push_back({});
        }
        answer.body = MeetingPage(options, "gen_accessS_meeting_nakayama_20260322.html", "accessS.html", out, links);
    } else {
        for (const WeekRace& r : races) {
            if (r.raceKey != raceKey) continue;
            const std::string fixed = routed ? routed(ResultCodePrefix(r)) : std::string();
            if (!ResultPublished(r, clock, !fixed.empty())) break;
            if (!fixed.empty()) return WeekPageAnswer{};  // the data file answers
            answer.body = ResultPage(options, r);
        }
    }
    if (answer.body.empty()) answer.status = 404;
    return answer;
}

std::string WeekOddsCaption(const SiteOptions& options, const std::string& code, const std::string& page,
                            const RoutedCode& routed) {
    if (code.rfind("pw15", 0) != 0 || code.find("ou") != 5) return page;
    std::string raceKey;
    const std::vector<WeekRace> races = MeetingRaces(options, code, true, raceKey);
    const auto race = std::find_if(races.begin(), races.end(), [&](const WeekRace& r) { return r.raceKey == raceKey; });
    if (race == races.end()) return page;
    const std::optional<StandInClock> clock = StandInClock::FromOptions(options);
    const bool fixed = routed && !routed(ResultCodePrefix(*race)).empty();
    if (ResultPublished(*race, clock, fixed)) return page;
    int minute = 0;
    if (clock) {
        minute = clock->minuteOfDay();
    } else {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        minute = local.tm_hour * 60 + local.tm_min;
    }
    char caption[64];
    std::snprintf(caption, sizeof caption, "<strong>%d時%02d分現在オッズ</strong>", minute / 60, minute % 60);
    const std::string final = Utf8ToCp932("<strong>最終オッズ</strong>");
    std::string out = page;
    for (size_t at = out.find(final); at != std::string::npos; at = out.find(final, at))
        out.replace(at, final.size(), Utf8ToCp932(caption));
    return out;
}

WeekPageAnswer WeekOddsPage(const SiteOptions& options, const std::string& code) {
    WeekPageAnswer answer;
    const bool meeting = code.rfind("pw15orl", 0) == 0, race = code.rfind("pw151ou", 0) == 0;
    if (!meeting && !race) return answer;
    std::string raceKey;
    const std::vector<WeekRace> races = MeetingRaces(options, code, race, raceKey);
    if (races.empty()) return answer;
    answer.handled = true;
    if (meeting) {
        std::vector<std::pair<std::string, std::string>> links;
        for (const WeekRace& r : races) links.push_back({OddsCodePrefix(r) + Check(OddsCodePrefix(r)), "tanpuku"});
        answer.body = MeetingPage(options, "gen_accessO_meeting_nakayama_20260322.html", "accessO.html", races, links);
    } else {
        for (const WeekRace& r : races)
            if (r.raceKey == raceKey) answer.body = OddsPage(options, r);
    }
    if (answer.body.empty()) answer.status = 404;
    return answer;
}

}  // namespace kestrova::sites
