/*
 * Turns the tables of an odds page into grid rows in two stages. parseTable first gathers code and
 * odds pairs from each table whose class fits the bet kind; ParseCombinationOdds then appends them
 * below the heading row. Gathering comes first because the row count and, for two kinds, the sort
 * order depend on the full list. ParserStep wraps each table's shared numbers and each row
 * separately, so a failure costs only that table or row. CurRow is the shared write position and
 * must enter the row loop on the heading row.
 */
#include "racedata/jra/CombinationOddsParser.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/Currency.h"
#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/KumiText.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"
#include "racedata/jra/OddsPageHeading.h"

namespace kestrova {

namespace {

struct ComboRow {
    std::string code;
    std::string odds;
};

// The horse numbers of a code all pass through here, while the bracket numbers of 枠連 are joined as
// they stand.
std::string padded(std::string_view number) { return CrUB(Trim(number)); }

// The ワイド odds: "取消" or "票数なし" whole, otherwise the text before the first "-".
std::string wideOdds(const std::string& cell) {
    if (cell == "取消" || cell == "票数なし") return cell;
    const size_t dash = cell.find('-');
    if (dash == std::string::npos) throw std::runtime_error("ワイド odds without \"-\": " + cell);
    // A cell "2.5-3.1" has its dash at index 3 and yields "2.5", the lower end of the range.
    return cell.substr(0, dash);
}

// The texts of the first two elements of class "num" under the table's parent: the first and
// second horses of a ３連単 table.
std::pair<std::string, std::string> tan3Leaders(const HtmlElement& table) {
    const HtmlElement* parent = table.parent();
    if (!parent) throw std::runtime_error("３連単 table without parent");
    // The search returns document order and stops at two hits, so the first horse must precede the
    // second in the markup.
    const auto nums = FindAllByClass(*parent, "num", 2);
    if (nums.size() < 2) throw std::runtime_error("３連単 table without its first two horses");
    return {CellText(nums[0]), CellText(nums[1])};
}

void parseTable(CombinationKind kind, const HtmlElement& table, std::vector<ComboRow>& out, std::string_view label) {
    const std::vector<HtmlElement*> rows = table.rows();
    std::string lead;  // the numbers the whole table shares, already in code form
    bool leadOk = ParserStep(label, [&] {
        switch (kind) {
            case CombinationKind::Waku: {
                // A table without rows gives an empty cell list here, so it ends in the exception
                // below instead of a front() on an empty vector.
                const auto cells = rows.empty() ? std::vector<HtmlElement*>() : rows.front()->cells();
                if (cells.empty()) throw std::runtime_error("枠連 table without bracket");
                lead = CellText(cells[0]);
                break;
            }
            case CombinationKind::UmaRen:
            case CombinationKind::Wide:
            case CombinationKind::UmaTan:
                lead = padded(CellText(table.caption()));
                break;
            case CombinationKind::Fuku3: {
                const std::string caption = CellText(table.caption());
                const size_t dash = caption.find('-');
                if (dash == std::string::npos) throw std::runtime_error("３連複 caption without \"-\": " + caption);
                // Caption "3-7" has its dash at index 1: "3" and "7" are padded separately and
                // then joined.
                lead = padded(caption.substr(0, dash)) + padded(caption.substr(dash + 1));
                break;
            }
            case CombinationKind::Tan3: {
                const auto [first, second] = tan3Leaders(table);
                lead = padded(first) + padded(second);
                break;
            }
        }
    });
    if (!leadOk) return;  // the table's shared numbers guard all its rows

    for (size_t r = 0; r < rows.size(); ++r) {
        ParserStep(label, [&] {
            const std::vector<HtmlElement*> cells = rows[r]->cells();
            // A row with too few cells reads as empty text, and each kind below decides whether
            // such a row still counts.
            const std::string first = cells.size() > 0 ? CellText(cells[0]) : std::string();
            const std::string second = cells.size() > 1 ? CellText(cells[1]) : std::string();
            switch (kind) {
                case CombinationKind::Waku:
                    // Row 0 starts with the bracket itself, so its second cell belongs to the
                    // same-bracket pair; later rows start with the partner. With lead "3", row 0
                    // gives "33" and a later row starting with "4" gives "34". The test for an
                    // empty lead is needed because an empty string matches at the start of any
                    // text.
                    if (r == 0) {
                        // The same-bracket pair, when the row's text begins with the bracket.
                        if (!lead.empty() && CellText(rows[r]).rfind(lead, 0) == 0) out.push_back({lead + lead, second});
                    } else if (!second.empty()) {
                        out.push_back({lead + first, second});
                    }
                    break;
                case CombinationKind::UmaRen:
                    out.push_back({lead + padded(first), second});
                    break;
                case CombinationKind::Wide: {
                    ComboRow row{lead + padded(first), {}};
                    // A cut that fails leaves the odds empty; the row stands all the same.
                    ParserStep(label, [&] { row.odds = wideOdds(second); });
                    out.push_back(std::move(row));
                    break;
                }
                case CombinationKind::UmaTan: {
                    const std::string second_horse = padded(first);
                    // The row that pairs the leading horse with itself is no combination and is
                    // dropped. Both sides are in padded form, so the comparison holds.
                    if (second_horse != lead) out.push_back({lead + second_horse, second});
                    break;
                }
                case CombinationKind::Fuku3:
                    out.push_back({lead + padded(first), second});
                    break;
                case CombinationKind::Tan3:
                    // Rows without odds are dropped here, whereas 馬連, 馬単 and ３連複 keep them.
                    if (!second.empty()) out.push_back({lead + padded(first), second});
                    break;
            }
        });
    }
}

// Popularity by VarRank, page order kept.
void rankInPageOrder(Grid& grid, int firstRow, int lastRow) {
    // A list of its own (not the shared RankLst): pages of one opening are parsed on several threads.
    std::vector<RankRec> ranks(1);
    // One slot for the placeholder at index 0 and one for each row of the inclusive range: rows 5
    // to 7 need 4.
    ranks.reserve(static_cast<size_t>(lastRow - firstRow + 2));
    for (int r = firstRow; r <= lastRow; ++r) ranks.push_back({grid.text(r, 2), grid.text(r, 3), {}});
    VarRank(ranks, 1);
    // Ranks are matched to rows by position, which relies on VarRank leaving the records in their
    // places.
    for (int r = firstRow; r <= lastRow; ++r) grid.setText(r, 4, ranks[static_cast<size_t>(r - firstRow + 1)].RankNo);
}

}  // namespace

// The caller compares this with the whole class attribute, so word order and spacing count and a
// table with an extra class is not taken.
std::string_view CombinationTableClass(CombinationKind kind) {
    switch (kind) {
        case CombinationKind::Waku: return "basic narrow-xy waku";
        case CombinationKind::UmaRen: return "basic narrow-xy umaren";
        case CombinationKind::Wide: return "basic narrow-xy wide";
        case CombinationKind::UmaTan: return "basic narrow-xy umatan";
        case CombinationKind::Fuku3: return "basic narrow-xy fuku3";
        case CombinationKind::Tan3: return "basic narrow-xy tan3";
    }
    return {};
}

void ParseCombinationOdds(CombinationKind kind, const HtmlDocument& page, Grid& grid, int32_t& CurRow,
                          std::string_view label) {
    grid.setRedraw(false);
    const OddsHeading heading = ReadOddsHeading(page, label);
    ParserStep(label, [&] { WriteOddsHeadingRow(grid, CurRow, heading); });
    // The row loop raises CurRow before each write, so the combinations begin at headingRow + 1.
    const int headingRow = CurRow;

    std::vector<ComboRow> combos;
    ParserStep(label, [&] {
        const std::string_view tableClass = CombinationTableClass(kind);
        for (const HtmlElement* table : page.getElementsByTagName("table"))
            if (table->className() == tableClass) parseTable(kind, *table, combos, label);
    });

    const bool sorted = kind == CombinationKind::Fuku3 || kind == CombinationKind::Tan3;
    std::vector<std::optional<Currency>> values;
    std::vector<size_t> order(combos.size());
    // Sorting moves these indices and not the rows, so values[i] and combos[i] keep describing the
    // same combination.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (sorted) {
        // Sorted by odds, ascending; odds that are not numbers keep their order at the end.
        values.reserve(combos.size());
        for (const ComboRow& c : combos) values.push_back(ParseCurrency(c.odds));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            // A number sorts before a non-number. Two non-numbers compare as equal, which lets the
            // stable sort keep their page order.
            if (!values[a] || !values[b]) return values[a].has_value() && !values[b].has_value();
            return *values[a] < *values[b];
        });
    }

    ParserStep(label, [&] {
        // The rows must exist before the loop writes to them.
        AppendRows(grid, static_cast<int>(combos.size()));
        std::optional<Currency> previous;
        std::string previousRank;
        int counter = 0;
        for (const size_t i : order) {
            ++CurRow;
            ComboRow& c = combos[i];
            grid.setText(CurRow, 0, heading.KaisaiKey);
            grid.setText(CurRow, 1, heading.RaceNo);
            grid.setText(CurRow, 2, std::move(c.code));
            // values is empty for the kinds in page order, so sorted has to be tested before the
            // index is used.
            if (sorted && values[i]) {
                // One pass over the sorted rows: equal odds share the rank of the first of them.
                ++counter;
                // Odds 5.0, 7.2, 7.2, 9.1 get ranks 1, 2, 2, 4: the counter moves on at a tie
                // while the rank stays.
                if (!previous || *previous != *values[i]) {
                    previous = values[i];
                    previousRank = std::to_string(counter);
                }
                grid.setText(CurRow, 4, previousRank);
            }
            grid.setText(CurRow, 3, std::move(c.odds));
        }
    });
    ++CurRow;
    // Ranking reads codes and odds back from the grid, so it must follow the writing. With the
    // heading in row 0 and three combinations, CurRow is now 4 and rows 1 to 3 are ranked.
    if (!sorted && !combos.empty()) ParserStep(label, [&] { rankInPageOrder(grid, headingRow + 1, CurRow - 1); });
    grid.setRedraw(true);
}

}  // namespace kestrova
