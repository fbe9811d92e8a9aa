/*
 * Reads the odds tables of a page into in-memory rows first, then extends the grid by that many
 * rows and copies them in. The popularity columns come last because they are computed from odds
 * text already in the grid. CurRow carries the position through these steps: the heading row, then
 * each horse row, finally one past the last. Redrawing stays off until the block is complete.
 */
#include "racedata/jra/TanPukuOddsParser.h"

#include <array>
#include <vector>

#include "core/Grid.h"
#include "core/HtmlDocument.h"
#include "core/TextHelpers.h"
#include "racedata/jra/JraPageText.h"
#include "racedata/jra/OddsPageHeading.h"

namespace kestrova {

namespace {

constexpr int kColumns = 15;
using HorseRow = std::array<std::string, kColumns>;

// Maps one page row to columns 2 to 12.
void mapRow(const HtmlElement& tr, std::string& bracket, HorseRow& row) {
    const std::vector<HtmlElement*> cells = tr.cells();
    // Only some rows start with a bracket cell (class beginning "waku"). The others reuse the
    // bracket kept from an earlier row, and `first` makes cell(0) the horse number in both cases.
    size_t first = 0;
    if (!cells.empty() && cells[0]->className().rfind("waku", 0) == 0) {
        const std::string markup = cells[0]->innerHTML();
        bracket = BracketFromMarkup(markup);
        if (bracket.empty()) bracket = Trim(markup);
        first = 1;
    }
    row[2] = bracket;
    auto cell = [&](size_t i) { return first + i < cells.size() ? CellText(cells[first + i]) : std::string(); };
    row[3] = cell(0);
    row[4] = cell(1);
    row[5] = cell(2);
    // A range such as "1.5-2.3" puts 1.5 in column 6 and 2.3 in column 7; text without a dash goes
    // to column 7 alone.
    const std::string place = cell(3);
    const size_t dash = place.find('-');
    if (dash == std::string::npos) {
        row[7] = place;
    } else {
        row[6] = Trim(std::string_view(place).substr(0, dash));
        row[7] = Trim(std::string_view(place).substr(dash + 1));
    }
    if (row[5] == "取消") row[6] = row[7] = "取消";
    for (int c = 8; c <= 12; ++c) row[static_cast<size_t>(c)] = cell(static_cast<size_t>(c - 4));
}

void rankColumn(Grid& grid, int firstRow, int lastRow, int valueCol, int rankCol) {
    // A list of its own (not the shared RankLst): pages of one opening are parsed on several threads.
    std::vector<RankRec> ranks(1);
    // Entry 0 is a placeholder, so firstRow's horse is ranks[1]. Reading the ranks back by index
    // relies on VarRank keeping the list in row order.
    for (int r = firstRow; r <= lastRow; ++r) ranks.push_back({grid.text(r, 3), grid.text(r, valueCol), {}});
    VarRank(ranks, 1);
    for (int r = firstRow; r <= lastRow; ++r)
        grid.setText(r, rankCol, ranks[static_cast<size_t>(r - firstRow + 1)].RankNo);
}

}  // namespace

void ParseTanPukuOdds(const HtmlDocument& page, Grid& grid, int32_t& CurRow, std::string_view label) {
    grid.setRedraw(false);
    const OddsHeading heading = ReadOddsHeading(page, label);
    ParserStep(label, [&] { WriteOddsHeadingRow(grid, CurRow, heading); });
    const int headingRow = CurRow;

    std::vector<HorseRow> horses;
    ParserStep(label, [&] {
        for (const HtmlElement* div : page.getElementsByTagName("div")) {
            if (div->className() != "mt25") continue;
            const HtmlElement* table = div->firstElementChild();
            if (!table) continue;
            std::string bracket;  // the last bracket cell of this table
            const std::vector<HtmlElement*> rows = table->rows();
            for (size_t r = 1; r < rows.size(); ++r) {
                HorseRow row;
                row[0] = heading.KaisaiKey;
                row[1] = heading.RaceNo;
                ParserStep(label, [&] { mapRow(*rows[r], bracket, row); });
                horses.push_back(std::move(row));
            }
        }
    });

    ParserStep(label, [&] {
        AppendRows(grid, static_cast<int>(horses.size()));
        for (HorseRow& row : horses) {
            ++CurRow;
            for (int c = 0; c <= 12; ++c) grid.setText(CurRow, c, std::move(row[static_cast<size_t>(c)]));
        }
    });
    // With the heading in row 0 and 3 horses, CurRow goes from 3 to 4 here, so the ranking covers
    // rows 1 to 3.
    ++CurRow;
    if (!horses.empty()) {
        ParserStep(label, [&] { rankColumn(grid, headingRow + 1, CurRow - 1, 5, 13); });
        ParserStep(label, [&] { rankColumn(grid, headingRow + 1, CurRow - 1, 6, 14); });
    }
    grid.setRedraw(true);
}

}  // namespace kestrova
