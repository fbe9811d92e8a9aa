// The stand-in JRA site's pages of the whole week, made from the vendor's timetable and runners
// (data/vendor/bgmdata) inside the frames of the real pages of data/jra. Every race of a finished
// day has its result, refunds and final win/place odds; the sale day's races get theirs under the
// stand-in clock (StandInWeek.h). The outcome of a race is fixed by its key, so every start serves
// the same results and odds (RaceOutcome.h, with the races that show the rarer cases). The odds
// chain serves every race's win/place page here and its combination pages through JraOddsPages.
#include "sites/JraWeekPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/Encoding.h"
#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/TextHelpers.h"
#include "sites/JraOddsPages.h"
#include "sites/JraPageKit.h"
#include "sites/RaceOutcome.h"
#include "sites/SiteNumbers.h"
#include "sites/StandInWeek.h"

namespace kestrova::sites {

namespace {

// A comma goes before a digit when the digits left, itself included, are a multiple of three:
// 12340 has three left at its 3, giving "12,340". The i > 0 test keeps "340" from starting with
// one.
std::string Thousands(long long yen) {
    std::string digits = std::to_string(yen), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

struct PayLine {
    std::string combination;
    long long yen = 0;
    int popularity = 1;
};

// The bet types of the refund area other than 枠連: the pool, the size of a combination and whether
// its order counts.
struct RefundKind {
    // Also the key under which RefundUnit stores and fetches the block. A name changed here must
    // change there too, or the map lookup yields an empty string and the block drops out of the
    // page.
    const char* name;
    const char* cls;  // the refund block's class
    Pool pool;
    size_t size;
    bool ordered;
};
constexpr RefundKind kRefundKinds[] = {
    {"単勝", "win", Pool::Win, 1, true},          {"複勝", "place", Pool::Place, 1, true},
    {"ワイド", "wide", Pool::Wide, 2, false},     {"馬連", "umaren", Pool::Quinella, 2, false},
    {"馬単", "umatan", Pool::Exacta, 2, true},    {"3連複", "trio", Pool::Trio, 3, false},
    {"3連単", "tierce", Pool::Trifecta, 3, true},
};

// The share of its pool bet on a combination: its chance to win it (複勝 and ワイド pay on several
// combinations, so their chances are divided by how many).
double Share(const Outcome& o, const RefundKind& kind, const Tuple& t) {
    if (kind.pool == Pool::Place) return PlaceShare(o, t[0]);
    if (kind.pool == Pool::Wide) return WideShare(o, t[0], t[1]);
    return Chance(o, t, kind.ordered);
}

// The odds of a combination as its odds page shows them (the low end of a range).
double ListedOdds(const Outcome& o, const RefundKind& kind, const Tuple& t) {
    if (kind.pool == Pool::Place) return PlaceRange(o, t[0]).first;
    if (kind.pool == Pool::Wide) return WideRange(o, t[0], t[1]).first;
    return PoolOdds(Chance(o, t, kind.ordered), kind.pool);
}

// The popularity of a combination: 1 + the number of combinations of its kind listed at lower odds,
// or at the same odds with more bet on them.
int Popularity(const Outcome& o, const RefundKind& kind, const Tuple& t) {
    const double odds = ListedOdds(o, kind, t), share = Share(o, kind, t);
    int rank = 1;
    // The combination meets itself in this walk but is not counted, being neither at lower odds
    // nor more backed. The 1e-9 margin keeps shares that differ just by floating-point rounding
    // from outranking each other. With listed odds of 3.2, 5.0 and 5.0, the better backed 5.0 is
    // second and the other third.
    ForEachCombination(o, kind.size, kind.ordered, [&](const Tuple& other) {
        const double otherOdds = ListedOdds(o, kind, other);
        if (otherOdds < odds || (otherOdds == odds && Share(o, kind, other) > share * (1 + 1e-9))) ++rank;
    });
    return rank;
}

// The refund lines of one bet type: each winning combination once; the pool net of its takeout is
// shared among them (one alone pays its odds).
std::vector<PayLine> Lines(const Outcome& o, const RefundKind& kind, const std::vector<Tuple>& orders) {
    std::vector<Tuple> combos;
    // Drops repeats by their joined text, for which Joined is told whether order counts. A tie
    // read both as 3, 7 and as 7, 3 is thus one 馬連 but two 馬単.
    auto add = [&](const Tuple& t) {
        const std::string key = Joined(t, !kind.ordered);
        for (const Tuple& c : combos)
            if (Joined(c, !kind.ordered) == key) return;
        combos.push_back(t);
    };
    for (const Tuple& t : orders) {
        if (t.size() < kind.size) continue;
        // 複勝 takes the horses of the paid places one by one and ワイド the pairs among the first
        // three, so an order of 5, 2, 9 gives 2-5, 5-9 and 2-9. The other kinds take the leading
        // horses, as many as a combination holds.
        if (kind.pool == Pool::Place)
            for (size_t i = 0; i < t.size() && i < PlacePaid(o); ++i) add({t[i]});
        else if (kind.pool == Pool::Wide)
            for (const Tuple& pair : {Tuple{t[0], t[1]}, Tuple{t[0], t[2]}, Tuple{t[1], t[2]}}) add(pair);
        else
            add(Tuple(t.begin(), t.begin() + static_cast<long>(kind.size)));
    }
    // The sum must be complete before the first line is priced, since SharedOdds needs the shares
    // of all the paid combinations. It runs over the list without repeats, so a tie does not count
    // a combination twice.
    double paidShares = 0;
    for (const Tuple& t : combos) paidShares += Share(o, kind, t);
    std::vector<PayLine> lines;
    for (const Tuple& t : combos) {
        const double odds = SharedOdds(kind.pool, Share(o, kind, t), paidShares, combos.size());
        // Rounding matters here: 2.3 * 100 comes out slightly below 230 in floating point, and
        // cutting it off would pay 229.
        lines.push_back({Joined(t, !kind.ordered), std::llround(odds * 100), Popularity(o, kind, t)});
    }
    return lines;
}

// 枠連: the brackets of the first two, in both readings of a tie, priced by the chance of the bracket
// pair (as the odds pages price it).
std::vector<PayLine> BracketLines(const Outcome& o, const std::vector<Tuple>& orders) {
    const std::map<std::string, double> chances = BracketChances(o);
    std::vector<std::string> combinations;
    for (const Tuple& t : orders) {
        if (t.size() < 2) continue;
        int a = std::stoi(t[0]->bracket), b = std::stoi(t[1]->bracket);
        // The smaller bracket goes first to match the keys of BracketChances, because the at()
        // calls below throw on a missing key. Brackets 7 and 3 become "3-7", and two horses of
        // bracket 4 make "4-4".
        if (a > b) std::swap(a, b);
        const std::string combination = std::to_string(a) + "-" + std::to_string(b);
        if (std::find(combinations.begin(), combinations.end(), combination) == combinations.end())
            combinations.push_back(combination);
    }
    double paidShares = 0;
    for (const std::string& c : combinations) paidShares += chances.at(c);
    std::vector<PayLine> lines;
    for (const std::string& combination : combinations) {
        // The rank is taken from the unshared odds, those of a pair winning alone, while the
        // amount paid is worked out separately below. A tie can therefore change the refund
        // without moving the popularity.
        const double chance = chances.at(combination), odds = PoolOdds(chance, Pool::Bracket);
        int popularity = 1;
        for (const auto& [other, otherChance] : chances) {
            const double otherOdds = PoolOdds(otherChance, Pool::Bracket);
            if (otherOdds < odds || (otherOdds == odds && otherChance > chance * (1 + 1e-9))) ++popularity;
        }
        const double paid = SharedOdds(Pool::Bracket, chance, paidShares, combinations.size());
        lines.push_back({combination, std::llround(paid * 100), popularity});
    }
    return lines;
}

std::string RefundBlock(const std::string& cls, const std::string& heading,
                        const std::vector<PayLine>& lines) {
    std::string out = "<li class=\"" + cls + "\">\n  <dl>\n    <dt>" + heading + "</dt>\n    <dd>\n";
    // Without lines the block keeps its heading over an empty body, which is how 枠連 appears for a
    // race where it is not sold.
    for (const PayLine& l : lines)
        out += "    <div class=\"line\">\n        <div class=\"num\">" + l.combination +
               "</div>\n        <div class=\"yen\">" + Thousands(l.yen) +
               "<span class=\"unit\">円</span></div>\n        <div class=\"pop\">" +
               std::to_string(l.popularity) + "<span>番人気</span></div>\n      </div>\n";
    return out + "    </dd>\n  </dl>\n</li>";
}

std::string RefundUnit(const WeekRace& race, const Outcome& o) {
    const std::vector<Tuple> orders = FinishOrders(o);
    std::map<std::string, std::string> blocks;
    for (const RefundKind& kind : kRefundKinds)
        blocks[kind.name] = RefundBlock(kind.cls, kind.name, Lines(o, kind, orders));
    // The last closing tag belongs to the refund unit itself. Its opening tag stays in the frame,
    // but ResultPage replaces everything from there to the notes, the old closing tag included.
    return "\n<div class=\"left\">\n<ul>\n" + blocks["単勝"] + blocks["複勝"] +
           "</ul>\n</div>\n<div class=\"center\">\n<ul>\n" +
           RefundBlock("wakuren", "枠連",
                       BracketQuinellaSold(race) ? BracketLines(o, orders) : std::vector<PayLine>()) +
           blocks["ワイド"] + "</ul>\n</div>\n<div class=\"right\">\n<ul>\n" + blocks["馬連"] +
           blocks["馬単"] + blocks["3連複"] + blocks["3連単"] + "</ul>\n</div>\n</div>\n";
}

// ---- pages ----------------------------------------------------------------------------------

std::string ResultRow(const WeekRace& race, const Outcome& o, const WeekRunner& r, const std::string& place,
                      size_t index) {
    static const char* const kMargins[] = {"クビ",   "１／２", "ハナ",       "１",
                                           "３／４", "２",     "１　１／４", "アタマ"};
    // The place text doubles as the flag for a scratched horse, whose time, margin, last-part time
    // and popularity stay blank.
    const bool started = place != "取消";
    const int distance = std::atoi(race.course.c_str() + race.course.find_first_of("0123456789"));
    // A made time: 16.4 metres a second, plus 0.15 seconds for each row further down. Over 1800
    // metres the winner takes 109.76 seconds, shown as 1:49.8, and the next row 109.91, shown as
    // 1:49.9.
    const double seconds = distance / 16.4 + 0.15 * static_cast<double>(index);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%04.1f", static_cast<int>(seconds) / 60, std::fmod(seconds, 60.0));
    std::string margin;
    // The winner's margin stays empty, and a horse with the same place as the row above is marked
    // as tied. The rest pick a text by row number, so index 9 wraps round to the second entry.
    if (started && index > 0)
        margin = place == std::to_string(o.places[index - 1]) ? "同着" : kMargins[index % 8];
    if (started && index == 1 && o.places[1] == 1) margin = "同着";
    std::string weight = r.bodyWeight, change;
    // Splits a body weight such as "480(+4)" into "480" and "(+4)", which the row shows
    // separately. Without a parenthesis the change stays empty.
    if (const size_t p = weight.find('('); p != std::string::npos) {
        change = weight.substr(p);
        weight.erase(p);
    }
    // The started tests do more than blank the cells: popularity.at throws on a number it does not
    // hold, so it is asked just for horses that ran.
    return "  <tr>\n      <td class=\"place\">" + place + "</td>\n      <td class=\"waku\">" +
           BracketImage(r.bracket) + "</td>\n      <td class=\"num\">" + Plain(r.number) +
           "</td>\n      <td class=\"horse\"><a href=\"#\">" + r.name +
           "</a></td>\n      <td class=\"age\">" + r.sexAge + "</td>\n      <td class=\"weight\">" +
           r.weight + "</td>\n      <td class=\"jockey\"><a href=\"#\">" + r.jockey +
           "</a></td>\n      <td class=\"time\">" + (started ? std::string(time) : "") +
           "</td>\n      <td class=\"margin\">" + margin +
           "</td>\n      <td class=\"corner\"></td>\n      <td class=\"f_time\">" +
           (started ? Fixed1(34.0 + 4.0 * Unit(race.raceKey + r.number + "last")) : "") +
           "</td>\n      <td class=\"h_weight\">" + weight + "<span>" + change +
           "</span></td>\n      <td class=\"trainer\"><a href=\"#\">" + r.trainer +
           "</a></td>\n      <td class=\"pop\">" +
           (started ? std::to_string(o.popularity.at(r.number)) : "") + "</td>\n      </tr>\n";
}

std::string ResultPage(const SiteOptions& options, const WeekRace& race) {
    std::string page = Frame(options, "jradb_accessS_race_202603220611.html");
    if (page.empty() || race.runners.empty()) return {};
    // The outcome refers to the horses by pointers into race.runners, so the race must stay alive
    // and unmoved for as long as the outcome is used.
    const Outcome o = Decide(race);
    page = RaceHeading(page, race);
    std::string rows;
    // places runs parallel to starters, so the same index gives the horse, its place and its row.
    for (size_t i = 0; i < o.starters.size(); ++i)
        rows += ResultRow(race, o, *o.starters[i], std::to_string(o.places[i]), i);
    if (o.scratched) rows += ResultRow(race, o, *o.scratched, "取消", o.starters.size());
    // Each search begins at the previous hit and hands npos on, so the one test at the end covers
    // all three. Starting from the place heading picks the result table even if the frame has
    // another table before it.
    const size_t head = page.find("<th scope=\"col\" class=\"place\">");
    const size_t body = head == std::string::npos ? head : page.find("<tbody>", head);
    const size_t end = body == std::string::npos ? body : page.find("</tbody>", body);
    if (end == std::string::npos) return {};
    // The 7 is the length of the opening tbody tag, which stays in the page; the part from `end`
    // on still begins with the closing tag.
    page = page.substr(0, body + 7) + "\n" + rows + page.substr(end);
    // The refund unit's content and its closing tag, up to the notes that follow it.
    page = ReplaceBetween(page, "<div class=\"refund_unit mt15\">", "<div class=\"caution narrow mt15\">",
                          RefundUnit(race, o) + "            ", true);
    return ReplaceBetween(page, "<span class=\"win_name\">", "</span>", o.starters.front()->name, true);
}

std::string OddsPage(const SiteOptions& options, const WeekRace& race) {
    std::string page = Frame(options, "jradb_accessO_race_202603220611.html");
    if (page.empty() || race.runners.empty()) return {};
    const Outcome o = Decide(race);
    page = RaceHeading(page, race);
    std::map<std::string, int> inBracket;
    // Counted ahead of the rows because a bracket's cell is written once, on its first row, and
    // must span all its horses, a scratched one included.
    for (const WeekRunner& r : race.runners) ++inBracket[r.bracket];
    std::string rows, lastBracket;
    for (const WeekRunner& r : race.runners) {
        // Compared by address, which works because Decide was given this same race. A copy of the
        // runner would not match and would be priced like a starter.
        const bool scratched = o.scratched == &r;
        std::string row = "          <tr>\n                ";
        // Relies on the card listing the horses of a bracket next to each other. Three horses in
        // bracket 8 give one cell spanning three rows, then two rows without a bracket cell.
        if (r.bracket != lastBracket)
            row += "<td class=\"waku\" rowspan=\"" + std::to_string(inBracket[r.bracket]) + "\">" +
                   BracketImage(r.bracket) + "</td>";
        lastBracket = r.bracket;
        const std::string place = scratched ? "取消" : OddsRange(PlaceRange(o, &r));
        row += "<td class=\"num\">" + Plain(r.number) +
               "</td>\n                <td class=\"horse\"><a href=\"#\">" + r.name +
               "</a></td>\n                <td class=\"odds_tan\">" +
               (scratched ? "取消" : Fixed1(o.winOdds.at(r.number))) + "</td><td class=\"odds_fuku\">" +
               place + "</td><td class=\"age\">" + r.sexAge +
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

// A link of a race list page: the page code it posts (none: an empty cell), the cell's class and
// the button's text.
struct RaceLink {
    std::string code, cls, text;
};

// A race list page of one meeting: one row per race with the given links.
std::string MeetingPage(const SiteOptions& options, const std::string& frame, const std::string& access,
                        const std::vector<WeekRace>& races, const std::vector<std::vector<RaceLink>>& links) {
    std::string page = Frame(options, frame);
    // The heading below uses races.front(), so a meeting with nothing to link to still has to pass
    // one race. An empty page makes the callers answer 404.
    if (page.empty() || races.empty()) return {};
    std::string rows;
    for (size_t i = 0; i < races.size(); ++i) {
        const std::string n = std::to_string(races[i].number());
        rows +=
            "                <tr>\n                    <th scope=\"row\" class=\"race_num\"><img "
            "src=\"/JRADB/img/race_select/btn_race_num_g_s" +
            n + ".png\" alt=\"" + n + "レース\"></th>\n";
        // links is read by the race's index and needs an entry for each race, even an empty one. A
        // link without a code still gets its cell, so the columns stay in line.
        for (const RaceLink& link : links[i]) {
            rows += "                    <td class=\"" + link.cls + "\">";
            if (!link.code.empty())
                rows +=
                    "<a href=\"#\" class=\"btn-def btn-sm btn-narrow\" onclick=\"return doAction('/JRADB/" +
                    access + "', '" + link.code + "');\">" + link.text + "</a>";
            rows += "</td>\n";
        }
        rows += "                  </tr>\n";
    }
    // The table brings its own opening and closing tags, so the call below replaces the marks as
    // well. Keeping them would nest one table in another.
    const std::string table =
        "<table class=\"basic mt20\" id=\"race_list\">\n  <caption class=\"h3\"><div class=\"inner\"><div "
        "class=\"main\"><h2>" +
        DateHeading(races.front()) + "</h2></div></div></caption>\n  <tbody>\n" + rows +
        "  </tbody>\n</table>";
    return ReplaceBetween(page, "<table class=\"basic mt20\" id=\"race_list\">", "</table>", table, false);
}

std::string ResultCodePrefix(const WeekRace& race) {
    // The key holds the date first, the code holds it last: "2026032206020811" is laid out as
    // "pw01sde01", "06", "2026", "0208", "11", "20260322". MeetingRaces reads the parts back by
    // position, so their lengths must not change.
    const std::string& k = race.raceKey;
    return "pw01sde01" + k.substr(8, 2) + k.substr(0, 4) + k.substr(10, 4) + k.substr(14, 2) + k.substr(0, 8);
}

// The odds pages of a race: the bet type's digit of the page code, the meeting page's cell class
// and the button's text.
struct OddsKind {
    char kind;
    const char* cls;
    const char* text;
};
// The order is that of the cells in a meeting row, and WeekOddsPage accepts a race code just for
// the digits listed here.
constexpr OddsKind kOddsKinds[] = {
    {'1', "tanpuku", "単勝・複勝"}, {'3', "wakuren", "枠連"}, {'4', "umaren", "馬連"},
    {'5', "wide", "ワイド"},        {'6', "umatan", "馬単"},  {'7', "trio", "3連複"},
    {'8', "tierce", "3連単"},
};

// The code of a race's odds page without its check part ("pw154ouS306202602081120260322Z"; 3連複
// ends "Z99").
std::string OddsCodePrefix(const WeekRace& race, char kind = '1') {
    const std::string& k = race.raceKey;
    // "S3" and "10" are equally long, which keeps the racecourse, meeting day and race number at
    // the positions MeetingRaces expects.
    return std::string("pw15") + kind + "ou" + (k.substr(0, 8) == kSaleDay ? "S3" : "10") + k.substr(8, 2) +
           k.substr(0, 4) + k.substr(10, 4) + k.substr(14, 2) + k.substr(0, 8) + (kind == '7' ? "Z99" : "Z");
}

}  // namespace

WeekPageAnswer WeekResultPage(const SiteOptions& options, const std::string& code, const RoutedCode& routed) {
    WeekPageAnswer answer;
    const bool meeting = code.rfind("pw01srl", 0) == 0, race = code.rfind("pw01sde", 0) == 0;
    // An answer that is not handled sends the caller on to the data files. A code whose day or
    // meeting has no races ends the same way below; after that a missing page becomes a 404.
    if (!meeting && !race) return answer;
    std::string raceKey;
    const std::vector<WeekRace> races = MeetingRaces(options, code, race, raceKey);
    if (races.empty()) return answer;
    const std::optional<StandInClock> clock = StandInClock::FromOptions(options);
    answer.handled = true;
    if (meeting) {
        std::vector<WeekRace> out;
        std::vector<std::vector<RaceLink>> links;
        for (const WeekRace& r : races) {
            // The full code under which the data files hold this race, or "". It is linked as it
            // stands, because its check part need not be the one Check would make, and with
            // another the post would miss the route.
            const std::string fixed = routed ? routed(ResultCodePrefix(r)) : std::string();
            if (!ResultPublished(r, clock, !fixed.empty())) continue;
            out.push_back(r);
            links.push_back({{fixed.empty() ? ResultCodePrefix(r) + Check(ResultCodePrefix(r)) : fixed,
                              "result", "結果"}});
        }
        if (out.empty()) {
            // No result of the meeting is out yet: the list page names no race.
            out.push_back(races.front());
            // The empty entry is needed because MeetingPage reads links by the race's index.
            links.push_back({});
        }
        answer.body =
            MeetingPage(options, "gen_accessS_meeting_nakayama_20260322.html", "accessS.html", out, links);
    } else {
        for (const WeekRace& r : races) {
            if (r.raceKey != raceKey) continue;
            const std::string fixed = routed ? routed(ResultCodePrefix(r)) : std::string();
            // Tested before the data file gets its turn, so a race that is not out yet answers 404
            // even when its page is on file: the break leaves the body empty.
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
    // Lets just the race pages through. Their codes have "ou" at index 5, as in "pw154ou", where a
    // meeting code has "or".
    if (code.rfind("pw15", 0) != 0 || code.find("ou") != 5) return page;
    std::string raceKey;
    const std::vector<WeekRace> races = MeetingRaces(options, code, true, raceKey);
    const auto race =
        std::find_if(races.begin(), races.end(), [&](const WeekRace& r) { return r.raceKey == raceKey; });
    if (race == races.end()) return page;
    const std::optional<StandInClock> clock = StandInClock::FromOptions(options);
    // A result counts as on file when the result chain has a route for the race, the same test
    // WeekResultPage makes, so the caption and the result list agree on what is out.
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
    // Minute 805 of the day becomes 13時25分.
    std::snprintf(caption, sizeof caption, "<strong>%d時%02d分現在オッズ</strong>", minute / 60, minute % 60);
    // The page arrives as Shift_JIS bytes, so the mark and its replacement are converted too; the
    // UTF-8 text of the Japanese caption would not be found.
    const std::string final = Utf8ToCp932("<strong>最終オッズ</strong>");
    std::string out = page;
    // The search resumes at the replaced spot. It ends because the new caption does not contain
    // the old one.
    for (size_t at = out.find(final); at != std::string::npos; at = out.find(final, at))
        out.replace(at, final.size(), Utf8ToCp932(caption));
    return out;
}

WeekPageAnswer WeekOddsPage(const SiteOptions& options, const std::string& code, const RoutedCode& routed) {
    WeekPageAnswer answer;
    const bool meeting = code.rfind("pw15orl", 0) == 0;
    // The bet type is the fifth character of a race code. Meeting codes and codes that are too
    // short get '\0', which matches no entry of kOddsKinds.
    const char kind = code.size() > 7 && code.compare(5, 2, "ou") == 0 ? code[4] : '\0';
    const bool race = std::any_of(std::begin(kOddsKinds), std::end(kOddsKinds),
                                  [&](const OddsKind& k) { return k.kind == kind; });
    if (!meeting && !race) return answer;
    std::string raceKey;
    const std::vector<WeekRace> races = MeetingRaces(options, code, race, raceKey);
    if (races.empty()) return answer;
    answer.handled = true;
    if (meeting) {
        // Every race with a link per bet type (none for 枠連 where it is not sold); a page that
        // the data files answer keeps their code.
        std::vector<std::vector<RaceLink>> links;
        for (const WeekRace& r : races) {
            std::vector<RaceLink>& row = links.emplace_back();
            for (const OddsKind& k : kOddsKinds) {
                const std::string prefix = OddsCodePrefix(r, k.kind);
                std::string fixed = routed ? routed(prefix) : std::string();
                if (fixed.empty()) fixed = prefix + Check(prefix);
                // Comes after the made code is filled in, which would otherwise give the cleared
                // link a code again. The link itself is still added, leaving an empty cell in the
                // 枠連 column.
                if (k.kind == '3' && !BracketQuinellaSold(r)) fixed.clear();
                row.push_back({fixed, k.cls, k.text});
            }
        }
        answer.body =
            MeetingPage(options, "gen_accessO_meeting_nakayama_20260322.html", "accessO.html", races, links);
    } else {
        for (const WeekRace& r : races) {
            if (r.raceKey != raceKey) continue;
            // The combination pages come back empty for 枠連 of a race with 8 runners or fewer, so a
            // posted code for one ends as a 404 although no link leads there.
            answer.body =
                kind == '1' ? OddsPage(options, r) : CombinationOddsPage(options, r, Decide(r), kind);
        }
    }
    if (answer.body.empty()) answer.status = 404;
    return answer;
}

std::string WeekOddsSelectPage(const SiteOptions& options, const std::string& page) {
    const std::optional<StandInClock> clock = StandInClock::FromOptions(options);
    // The page is returned as it came, in Shift_JIS bytes, like the result of the rebuilt page at
    // the end.
    if (!clock) return page;
    // The Saturday of the clock's week: the coming one on a weekday.
    std::tm tm{};
    const std::string today = clock->dayKey();
    tm.tm_year = std::stoi(today.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(today.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(today.substr(6, 2));
    tm.tm_hour = 12;
    // Needed for tm_wday, which the next step reads.
    timegm(&tm);
    // Sunday (0) steps back one day. Other days go forward by 6 less the weekday: three days from
    // Wednesday, none from Saturday.
    tm.tm_mday += tm.tm_wday == 0 ? -1 : 6 - tm.tm_wday;
    std::vector<std::vector<WeekRace>> days;
    for (int d = 0; d < 2; ++d, ++tm.tm_mday) {
        // The date is normalised in a copy while tm counts plain days on. From Friday 30 January
        // 2026 the passes use day 31 and day 32, and the copy turns the latter into 1 February.
        std::tm day = tm;
        timegm(&day);
        char key[40];
        std::snprintf(key, sizeof key, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        // Leaves as soon as either day is the sale day, even if the Saturday's races were already
        // read. The std::string makes this a comparison of text instead of pointers.
        if (key == std::string(kSaleDay)) return page;  // the sale week: the real page
        std::vector<WeekRace> races = ReadWeekDay(options, key);
        if (!races.empty()) days.push_back(std::move(races));
    }
    if (days.empty()) return page;
    std::string text = Cp932ToUtf8(page);
    const std::string open = "<div class=\"thisweek\">", firstPanel = "<div class=\"panel no-padding";
    // As in the race pages, npos is handed from search to search and tested once. If a mark is
    // missing, the original bytes go back instead of re-encoded text.
    const size_t at = text.find(open);
    const size_t from = at == std::string::npos ? at : text.find(firstPanel, at);
    const size_t to = from == std::string::npos ? from : text.find("<div id=\"grade_race\"", from);
    if (to == std::string::npos) return page;
    // The panels of the week, one per day, one link per meeting, as the real page lists them.
    std::string panels;
    for (const std::vector<WeekRace>& races : days) {
        // "3月14日（土曜）" of "2026年3月14日（土曜） 2回中山5日"
        const std::string heading = DateHeading(races.front());
        // The year sign takes several bytes in UTF-8, so the start moves on by its size and not by
        // one. The first plain space then ends the day and keeps the meeting's name out.
        const size_t dayFrom = heading.find("年") + std::string("年").size();
        const std::string day = heading.substr(dayFrom, heading.find(' ') - dayFrom);
        panels += std::string("<div class=\"panel no-padding no-border ") +
                  (panels.empty() ? "mt15" : "mt20") + "\">\n  <h3 class=\"sub_header\">" + day +
                  "</h3>\n  <div class=\"content\">\n    <div class=\"link_list multi div3 center\">\n";
        std::vector<std::string> seen;
        for (const WeekRace& r : races) {
            // One link per meeting: its first race supplies the racecourse, year and meeting day,
            // and the code holds no race number.
            if (std::find(seen.begin(), seen.end(), r.meeting) != seen.end()) continue;
            seen.push_back(r.meeting);
            const std::string& k = r.raceKey;
            // Day keys are year, month and day at fixed width, so comparing the text compares the
            // dates. A meeting before today gets "10", one of today or later "00".
            const std::string prefix = std::string("pw15orl") + (r.dayKey() < today ? "10" : "00") +
                                       k.substr(8, 2) + k.substr(0, 4) + k.substr(10, 4) + k.substr(0, 8);
            panels +=
                "      <div>\n          <a href=\"#\" onclick=\"return doAction('/JRADB/accessO.html', '" +
                prefix + Check(prefix) +
                "');\"><i class=\"fa fa-chevron-circle-right\" aria-hidden=\"true\"></i>" + r.meeting +
                "</a></div>\n";
        }
        panels += "      </div>\n    </div>\n</div>\n";
    }
    // The part cut out runs up to the block of graded races and includes the closing tag of the
    // week's box, so that tag is written again after the panels.
    return Utf8ToCp932(text.substr(0, from) + panels + "</div>\n\n            " + text.substr(to));
}

namespace {

// The odds a cell of a win/place page begins with ("7.0"; "2.0-2.8"), nothing when it holds none.
std::optional<double> LeadingOdds(const HtmlElement& cell) {
    const std::string text = Trim(cell.innerText());
    double odds = 0;
    // Reading stops at the first character that cannot belong to a number, so "2.0-2.8" gives 2.0
    // and "取消" gives nothing. Leading blanks are not skipped here, which is why the text is
    // trimmed first.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), odds);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return odds;
}

// The odds a win/place page lists, by horse number ("07").
std::map<std::string, WinPlaceOdds> ListedWinPlaceOdds(const std::string& page) {
    HtmlDocument doc;
    doc.load(page, "UTF-8");
    std::map<std::string, WinPlaceOdds> out;
    for (const HtmlElement* row : doc.getElementsByTagName("tr")) {
        std::string number;
        std::optional<double> win, place;
        for (const HtmlElement* cell : row->cells()) {
            const std::string cls = cell->className();
            if (cls == "num") number = Trim(cell->innerText());
            if (cls == "odds_tan") win = LeadingOdds(*cell);
            if (cls == "odds_fuku") place = LeadingOdds(*cell);
        }
        // Passes over heading rows and rows of other tables, and keeps std::stoi below from
        // throwing on text that is not a number.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        // Adding 100 and dropping the first digit pads the number: 7 becomes 107, then "07". A
        // horse without both odds, such as a scratched one, is left out.
        if (win && place) out[std::to_string(100 + std::stoi(number)).substr(1)] = {*win, *place};
    }
    return out;
}

}  // namespace

std::map<std::string, std::map<std::string, WinPlaceOdds>> DayWinPlaceOdds(const SiteOptions& options,
                                                                           const std::string& dayKey) {
    const RouteTable routes = LoadRoutes(options);
    std::map<std::string, std::map<std::string, WinPlaceOdds>> out;
    for (const WeekRace& race : ReadWeekDay(options, dayKey)) {
        // Creates the race's entry at once, so a race whose page yields no odds is still in the
        // result, with an empty map.
        std::map<std::string, WinPlaceOdds>& odds = out[race.raceKey];
        if (const auto route = FindRoute(routes, "accessO.html", OddsCodePrefix(race));
            route != routes.end()) {
            // The site answers this code with the data file, so the odds are read back from that
            // page instead of being made.
            odds = ListedWinPlaceOdds(Frame(options, route->second));
            continue;
        }
        const Outcome o = Decide(race);
        // These come from the same outcome that OddsPage prints. The place odds are the low end of
        // the range, matching what LeadingOdds reads from a page, and a scratched horse is not
        // among the starters.
        for (const WeekRunner* r : o.starters)
            odds[r->number] = {o.winOdds.at(r->number), PlaceRange(o, r).first};
    }
    return out;
}

}  // namespace kestrova::sites
