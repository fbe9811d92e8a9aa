/*
 * Fills the analysis grid of one race and the score table beside it, and builds the text behind a
 * marked Tarsel cell. LayOutBoard sizes the grid from the titles and the runner list, copies the
 * runners in, then places analysis rows and axis marks through a map from horse number to grid
 * row. The race key is read back from the first horse row, so the runners must be in the grid
 * before anything can be matched to the race. TarselInfoTexts later depends on the "軸" that
 * LayOutBoard wrote.
 */
#include "analysis/AnalysisBoard.h"

#include <cstdio>
#include <map>

#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racefiles/ListColors.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

using listcolors::SetAlignment;
using listcolors::SetBackColor;
using listcolors::SetForeColor;

// The test for a point turns down texts such as "3.0", so only plain digits between 1 and 99 count
// as a horse number.
std::optional<int> wholeNumber(const std::string& text) {
    const auto n = ParseWholeNumber(Trim(text), 1, 99);
    if (!n || text.find('.') != std::string::npos) return std::nullopt;
    return static_cast<int>(*n);
}

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

// Reads the key from the grid itself, so it is empty until a runner row has been filled in.
std::string AnalysisBoard::raceKey() const {
    if (grid.rows() <= alscol::kFirstHorseRow) return {};
    return grid.text(alscol::kFirstHorseRow, alscol::kKey1) +
           grid.text(alscol::kFirstHorseRow, alscol::kKey2);
}

std::optional<int> AnalysisBoard::horseNumber(int row) const {
    return wholeNumber(grid.text(row, alscol::kUma));
}

// Entry 1 of a table row is the horse number that LayOutBoard stores with the analysis data. A row
// no analysis row was placed on keeps its default entry there and gives false, as does a row
// outside the table.
bool AnalysisBoard::hasData(int row) const {
    if (row < 0 || row >= static_cast<int>(table.size()) || table[row].size() < 2) return false;
    return wholeNumber(DataAlsValueText(table[row][1])).has_value();
}

void LayOutBoard(AnalysisBoard& board, const Grid* preData, const RunnerSource& runners, const Grid* trq,
                 const std::vector<UserTitle>& userTitles) {
    using namespace alscol;
    // Titles and codes: the ten fixed columns, then the items.
    std::vector<std::string> titles = {
        "RaceKey1", "RaceKey2", "枠",   "馬",       "シ",
        "ユ",       "馬名",     "騎手", "激\r\n走", VerticalTitle(kTarselTitle)};
    // Row 0 repeats the titles as codes for the fixed columns, except the two set to "000" here.
    std::vector<std::string> codes = titles;
    codes[kGekiso] = "000";
    codes[kTarsel] = "000";
    std::vector<OfferedItem> items;
    if (preData && preData->rows() > 1) {
        items = OfferedItems(*preData);
        for (const OfferedItem& item : items) {
            titles.push_back(item.title);
            codes.push_back(item.code);
        }
    } else if (userTitles.empty()) {
        // One untitled item column is kept when there are neither analysis data nor user titles,
        // so the grid still has a column at kFirstItem.
        titles.emplace_back();
        codes.emplace_back();
    } else {
        for (const UserTitle& t : userTitles) {
            titles.push_back(t.title);
            codes.push_back(t.title);
        }
    }

    Grid& g = board.grid;
    RedrawPause pause(g);
    const int sourceRows = runners.grid ? runners.grid->rows() : 1;
    g.clear();
    g.setFont("ＭＳ Ｐゴシック", 9);
    g.setFixedRows(0);
    g.setFixedCols(0);
    // The source has one heading row and the board two, hence the extra row: 17 source rows (16
    // runners) give 18 board rows, with the horses in rows 2 to 17. Without runners the two
    // heading rows remain.
    g.setRows(std::max(sourceRows + 1, kFirstHorseRow));
    g.setCols(static_cast<int>(titles.size()));
    g.setFixedRows(2);
    g.setFixedCols(kFixedCols);
    for (int r = 0; r < g.rows(); ++r) g.setRowHeight(r, Grid::kDefaultRowHeight);
    // Height 0 hides the code row, while its texts stay readable.
    g.setRowHeight(0, 0);
    g.setRowHeight(1, kTitleRowHeight);
    // Sized only after the grid has its final rows and columns, because both are indexed with the
    // same row and item column. Earlier values are dropped.
    board.table.assign(g.rows(), std::vector<DataAlsValue>(g.cols()));

    for (int c = 0; c < g.cols(); ++c) {
        g.setText(0, c, codes[c]);
        g.setText(1, c, titles[c]);
        SetAlignment(g, 0, c, alsalign::kCenterBottom);
        SetAlignment(g, 1, c, alsalign::kCenterBottom);
    }
    // Done before the runners are filled in, since the frame column gets its own back colour there
    // and would otherwise lose it.
    for (int r = kFirstHorseRow; r < g.rows(); ++r)
        for (int c = 0; c < kFixedCols; ++c) SetBackColor(g, r, c, alscolor::kKeyColumns);

    // Runners, in the source's order.
    std::map<int, int> rowOfHorse;
    for (int j = 1; runners.grid && j < runners.grid->rows(); ++j) {
        const Grid& s = *runners.grid;
        const int r = j + 1;
        for (int c = 0; c <= kUma; ++c) g.setText(r, c, s.text(j, c));
        g.setText(r, kName, s.text(j, runners.nameCol));
        g.setText(r, kJockey, s.text(j, runners.jockeyCol));
        SetForeColor(g, r, kWaku, WAKU_COLOR(s.text(j, kWaku), true));
        SetBackColor(g, r, kWaku, WAKU_COLOR(s.text(j, kWaku), false));
        // emplace keeps the first row when a horse number occurs twice. A runner without a valid
        // number stays in the grid but can take no analysis data or axis mark.
        if (const auto h = board.horseNumber(r)) rowOfHorse.emplace(*h, r);
        for (int c : {kSys, kGekiso, kTarsel}) SetAlignment(g, r, c, alsalign::kCenterCenter);
        for (int c = kFirstItem; c < g.cols(); ++c) SetAlignment(g, r, c, alsalign::kCenterCenter);
    }

    // Analysis data: each row of the race on the runner of its horse number, each item in its
    // own column.
    const std::string key = board.raceKey();
    // An empty key means there is no runner row or its key cells are blank, and then no analysis
    // row is matched.
    if (preData && !key.empty()) {
        for (int a = 1; a < preData->rows(); ++a) {
            if (preData->text(a, 1) != key) continue;
            const auto h = wholeNumber(preData->text(a, 2));
            const auto it = h ? rowOfHorse.find(*h) : rowOfHorse.end();
            if (it == rowOfHorse.end()) {
                AppLog.WarnLog("mDataAls: analysis row of " + key + " horse \"" + preData->text(a, 2) +
                               "\" has no runner, skipped");
                continue;
            }
            const int k = it->second;
            const std::string& gekiso = preData->text(a, 7);
            g.setText(k, kGekiso, gekiso);
            SetForeColor(g, k, kGekiso,
                         gekiso.rfind("激", 0) == 0 ? alscolor::kGekisoRed : alscolor::kGekisoPlain);
            const std::string& sys = preData->text(a, 9);
            g.setText(k, kSys, Trim(sys).empty() ? std::string() : CvMaruMark(sys));
            // The table's first two entries differ from the grid's first two columns: entry 0
            // takes the whole race key and entry 1 the horse number, which the grid shows in
            // column 3. Entry 5, the user column, starts at zero.
            board.table[k][0] = preData->text(a, 1);
            board.table[k][1] = preData->text(a, 2);
            board.table[k][5] = Currency{};
            for (size_t n = 0; n < items.size(); ++n) {
                const int c = kFirstItem + static_cast<int>(n);
                // The analysis grid keeps an item's value in its header's column and the display
                // text one column to the right. The text goes to the grid and the value to the
                // table, both under the same column number.
                g.setText(k, c, preData->text(a, items[n].column + 1));
                board.table[k][c] = preData->text(a, items[n].column);
            }
        }
    }

    // Tarsel column.
    for (int r = kFirstHorseRow; r < g.rows(); ++r) g.setText(r, kTarsel, "");
    // Rows are matched from row 0 on, with no heading skipped; a row whose first column is not the
    // race key is passed over.
    for (int t = 0; trq && !key.empty() && t < trq->rows(); ++t) {
        if (trq->text(t, 0) != key) continue;
        const auto h = wholeNumber(trq->text(t, 1));
        const auto it = h ? rowOfHorse.find(*h) : rowOfHorse.end();
        if (it == rowOfHorse.end()) {
            AppLog.WarnLog("mDataAls: axis horse \"" + trq->text(t, 1) + "\" of " + key + " has no runner");
            continue;
        }
        g.setText(it->second, kTarsel, "軸");
    }
}

std::vector<std::string> TarselInfoTexts(const AnalysisBoard& board, int row, int col, const Grid* trq) {
    std::vector<std::string> texts;
    if (!trq || col != alscol::kTarsel || row < alscol::kFirstHorseRow || board.grid.text(row, alscol::kTarsel) != "軸") return texts;
    const auto h = board.horseNumber(row);
    if (!h) return texts;
    // The horse number is padded to two digits, so horse 3 is looked up as the race key followed
    // by "03". The comparison is on text, unlike the numeric match in LayOutBoard.
    const std::string key =
        board.grid.text(row, alscol::kKey1) + board.grid.text(row, alscol::kKey2) + twoDigits(*h);
    for (int t = 0; t < trq->rows(); ++t) {
        if (trq->text(t, 0) + trq->text(t, 1) != key) continue;
        std::string text = ReplaceText(trq->text(t, 2), "]", "]\r\n");
        text = ReplaceText(std::move(text), "|", "\r\n");
        texts.push_back(text + "\r\n\r\n左から 勝率 連対率 複勝率 単回収率 複回収率(%)");
    }
    return texts;
}

}  // namespace kestrova
