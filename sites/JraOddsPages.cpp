/*
 * Builds the odds page of one bet type for a race by setting generated tables into a page frame.
 * CombinationOddsPage selects the bet type by its character, gives the frame the race's heading
 * and replaces what lies between two marks with the tables of BracketTables or HorseTables. The
 * rows follow the runners on the card while the odds come from the Outcome, so a scratched horse
 * keeps its rows. An empty string is returned when no page can be made.
 */
#include "sites/JraOddsPages.h"

#include <algorithm>
#include <map>
#include <vector>

#include "sites/JraPageKit.h"
#include "sites/SiteNumbers.h"

namespace kestrova::sites {

namespace {

constexpr const char* kFrame = "jradb_accessO_race_202603220611.html";
// This mark and the next must match the frame's markup to the letter, or the page comes back
// empty. A title that is not found is merely left as it is.
constexpr const char* kListStart = "<div id=\"odds_list\" class=\"mt25\">";
constexpr const char* kListEnd = "<div class=\"mt20\" id=\"votes\">";
constexpr const char* kFrameTitle = "単勝・複勝オッズ（馬番順）　JRA";

struct KindInfo {
    char kind;
    const char* title;  // the page's title before "　JRA"
    const char* name;   // the list and table class: "waku" -> "waku_list", "basic narrow-xy waku"
    Pool pool;
};
// HorseTables and CombinationOddsPage test these characters directly, so changing one here alone
// would send its bet type down the wrong branch.
constexpr KindInfo kKinds[] = {
    {'3', "枠連オッズ", "waku", Pool::Bracket}, {'4', "馬連オッズ", "umaren", Pool::Quinella},
    {'5', "ワイドオッズ", "wide", Pool::Wide},  {'6', "馬単オッズ", "umatan", Pool::Exacta},
    {'7', "3連複オッズ", "fuku3", Pool::Trio},  {'8', "3連単オッズ", "tan3", Pool::Trifecta},
};

std::string OddsOf(double chance, Pool pool) {
    return Fixed1(PoolOdds(chance, pool));
}

// Horses are compared by address, so the Outcome must point at the same WeekRunner objects as the
// race it is shown with. A null o.scratched means that no horse is scratched.
bool HasScratched(const Outcome& o, const Tuple& t) {
    return o.scratched && std::find(t.begin(), t.end(), o.scratched) != t.end();
}

// The odds cell's content of a combination of horses.
std::string HorseOdds(const Outcome& o, const Tuple& t, bool ordered, Pool pool) {
    if (HasScratched(o, t)) return "取消";
    return OddsOf(Chance(o, t, ordered), pool);
}

// ワイド: the range of what the pair pays with the third horse it may come in with.
std::string WideOdds(const Outcome& o, const Tuple& t) {
    if (HasScratched(o, t)) return "取消";
    return OddsRange(WideRange(o, t[0], t[1]));
}

std::string Row(const std::string& head, const std::string& odds) {
    return "            <tr>\n              " + head + "\n              <td class=\"odds\">" + odds +
           "</td>\n            </tr>\n";
}

std::string NumberHead(const std::string& number) {
    return "<th scope=\"row\" class=\"num\">" + number + "</th>";
}

// An empty caption leaves the caption element out. `before` goes inside the list item ahead of the
// table, where the 3連単 tables state their first two places.
std::string Table(const KindInfo& info, const std::string& caption, const std::string& rows,
                  const std::string& before = {}) {
    return "        <li>\n" + before + "          <table class=\"basic narrow-xy " + info.name + "\">\n" +
           (caption.empty() ? "" : "            <caption>" + caption + "</caption>\n") +
           "            <tbody>\n" + rows + "            </tbody>\n          </table>\n        </li>\n";
}

std::string BracketTables(const KindInfo& info, const WeekRace& race, const Outcome& o) {
    const std::map<std::string, double> chances = BracketChances(o);
    std::map<int, int> entered;  // runners on the card by bracket
    // Scratched horses are counted too. The bracket must be a number, as std::stoi throws
    // otherwise.
    for (const WeekRunner& r : race.runners) ++entered[std::stoi(r.bracket)];
    std::string out;
    for (int a = 1; a <= 8; ++a) {
        std::string rows;
        // Starting at a lists each pair once, under its lower bracket: 8 rows in the first table
        // down to 1 in the last, 36 in all.
        for (int b = a; b <= 8; ++b) {
            const std::string head = b == a ? "<th scope=\"row\" class=\"waku\"><img src=\"/JRADB/img/waku/" +
                                                  std::to_string(b) + ".png\" alt=\"\" />" +
                                                  std::to_string(b) + "</th>"
                                            : NumberHead(std::to_string(b));
            // Stays empty for a pair the card could never form, such as 4-4 with a single runner
            // in bracket 4.
            std::string odds;
            if (const auto it = chances.find(std::to_string(a) + "-" + std::to_string(b));
                it != chances.end())
                odds = OddsOf(it->second, info.pool);
            else if (entered[a] > 0 && entered[b] > 0 && (a != b || entered[a] > 1))
                odds = "取消";  // a pair of the card that the scratched horse left without starters
            rows += Row(head, odds);
        }
        out += Table(info, "", rows);
    }
    return out;
}

// A table holds the combinations that share their leading horses: one horse for two-horse bets,
// two for three-horse bets. Where order does not count, the indexes only rise (i < j < k), so each
// combination appears once.
std::string HorseTables(const KindInfo& info, const WeekRace& race, const Outcome& o) {
    std::vector<const WeekRunner*> field;
    for (const WeekRunner& r : race.runners) field.push_back(&r);
    const size_t n = field.size();
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const std::string first = Plain(field[i]->number);
        if (info.kind == '7') {
            for (size_t j = i + 1; j < n; ++j) {
                std::string rows;
                for (size_t k = j + 1; k < n; ++k)
                    rows += Row(NumberHead(Plain(field[k]->number)),
                                HorseOdds(o, {field[i], field[j], field[k]}, false, info.pool));
                // A pair that ends with the last runner has no third horse left and gets no table.
                if (!rows.empty()) out += Table(info, first + "-" + Plain(field[j]->number), rows);
            }
            continue;
        }
        if (info.kind == '8') {
            for (size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                const std::string second = Plain(field[j]->number);
                std::string rows;
                // Goes over the whole field, so each table has a row for every runner; the rows of
                // the two horses already placed have empty odds.
                for (size_t k = 0; k < n; ++k) {
                    const std::string odds =
                        k == i || k == j ? std::string()
                                         : HorseOdds(o, {field[i], field[j], field[k]}, true, info.pool);
                    // Written out and not made by Row, because these rows have a third cell for
                    // the vote.
                    rows += "            <tr>\n              " + NumberHead(Plain(field[k]->number)) +
                            "<td class=\"odds\">" + odds +
                            "</td><td class=\"vote\"></td>\n            </tr>\n";
                }
                const std::string line =
                    "          <div class=\"p_line\">\n            <div class=\"cell first\"><span "
                    "class=\"cap\">1着</span><span class=\"num\">" +
                    first +
                    "</span></div>\n            <div class=\"cell second\"><span "
                    "class=\"cap\">2着</span><span "
                    "class=\"num\">" +
                    second + "</span></div>\n          </div>\n";
                out += Table(info, "", rows, line);
            }
            continue;
        }
        const bool ordered = info.kind == '6';
        std::string rows;
        // With 4 runners 馬単 gives four tables of 4 rows, each with the horse's own row blank,
        // while 馬連 and ワイド give tables of 3, 2 and 1 rows and none for the last horse.
        for (size_t j = ordered ? 0 : i + 1; j < n; ++j) {
            std::string odds;
            if (j != i)
                odds = info.kind == '5' ? WideOdds(o, {field[i], field[j]})
                                        : HorseOdds(o, {field[i], field[j]}, ordered, info.pool);
            rows += Row(NumberHead(Plain(field[j]->number)), odds);
        }
        if (!rows.empty()) out += Table(info, first, rows);
    }
    return out;
}

}  // namespace

std::string CombinationOddsPage(const SiteOptions& options, const WeekRace& race, const Outcome& o,
                                char kind) {
    const auto info =
        std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindInfo& k) { return k.kind == kind; });
    if (info == std::end(kKinds) || race.runners.empty()) return {};
    if (kind == '3' && !BracketQuinellaSold(race)) return {};
    const std::string frame = RaceHeading(Frame(options, kFrame), race);
    const size_t start = frame.find(kListStart), end = frame.find(kListEnd);
    // Also covers marks in the wrong order, which would leave nothing sensible to cut out.
    if (start == std::string::npos || end == std::string::npos || end < start) return {};
    std::string head = frame.substr(0, start + std::string(kListStart).size());
    if (const size_t t = head.find(kFrameTitle); t != std::string::npos)
        head.replace(t, std::string(kFrameTitle).size(), std::string(info->title) + "　JRA");
    const std::string tables = kind == '3' ? BracketTables(*info, race, o) : HorseTables(*info, race, o);
    // The cut removes the frame's own list together with the closing tag of the odds_list element,
    // so that tag is written again here; the rest of the frame starts with the end mark itself.
    return head + "\n      <ul class=\"" + info->name + "_list\">\n" + tables +
           "      </ul>\n    </div>\n\n    " + frame.substr(end);
}

}  // namespace kestrova::sites
