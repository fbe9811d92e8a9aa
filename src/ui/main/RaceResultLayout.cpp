/*
 * Rebuilds a race's result grid as two display grids, one for the refunds and one for the
 * finishing order. Both fill methods first give the target its headings and one empty data row,
 * then check the source's width, then copy rows. Column 2 of the source decides which rows belong
 * to a bet type, while column 4 decides which rows are runners. Column fitting is a separate step
 * that belongs after filling, because it measures the texts then present.
 */
#include "ui/main/RaceResultLayout.h"

#include <array>
#include <stdexcept>

#include "core/Currency.h"
#include "core/GridHelpers.h"
#include "core/TextHelpers.h"

namespace kestrova {

namespace {

constexpr int kSourceCols = 17;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;  // RGB (255, 0, 0), red in the lowest byte

// The bet types in bracket-number order (単勝 takes bracket 1's colours … ３連単 bracket 8's).
constexpr std::array<const char*, 8> kBetTypes = {"単勝",   "複勝", "枠連",   "馬連",
                                                  "ワイド", "馬単", "３連複", "３連単"};

// The three blocks of the refund grid: first column and bet types (indexes into kBetTypes).
struct RefundBlock {
    int firstCol;
    std::array<int, 3> betTypes;
    // Entries of betTypes in use. The middle block has two; its third entry is a filler 0, which
    // would list 単勝 a second time if it were read.
    int count;
};
constexpr std::array<RefundBlock, 3> kBlocks = {{{0, {0, 1, 2}, 3}, {4, {3, 4, 0}, 2}, {8, {5, 6, 7}, 3}}};

constexpr const char* kRefundHeaders[] = {"式別", "組",   "払戻金", "人気",   "式別", "組",   "払戻金",
                                          "人気", "式別", "組",     "払戻金", "人気", nullptr};

constexpr const char* kFinishHeaders[] = {"着順",   "枠",   "馬番", "馬名",   "騎手", "性齢", "負担",
                                          "タイム", "着差", "上り", "馬体重", "厩舎", "人気", nullptr};

void setAlignment(Grid& grid, int row, int col, int alignment) {
    grid.mutableFormat(row, col).alignment = alignment;
}

void setColors(Grid& grid, int row, int col, uint32_t back, uint32_t fore) {
    Grid::CellFormat& f = grid.mutableFormat(row, col);
    f.backColor = back;
    f.foreColor = fore;
}

}  // namespace

// The result is the position in kBetTypes plus one: 馬連 stands at index 3 and gives 4. Reordering
// that array changes the colours.
int RaceResultLayout::BetTypeBracket(std::string_view betTypeName) {
    for (size_t i = 0; i < kBetTypes.size(); ++i)
        if (betTypeName == kBetTypes[i]) return static_cast<int>(i) + 1;
    return 0;
}

bool RaceResultLayout::IsRunnerNumber(std::string_view text) {
    const std::optional<Currency> value = ParseCurrency(text);
    // A remainder means a fraction, so "7" passes and "7.5" does not. In a refund row the same
    // column holds the amount, and one such as 150 falls outside 1 to 18.
    if (!value || value->raw() % Currency::kScale != 0) return false;
    const int64_t n = value->raw() / Currency::kScale;
    return n >= 1 && n <= 18;
}

void RaceResultLayout::RequireResultGrid(const Grid& source) {
    if (source.cols() < kSourceCols)
        throw std::runtime_error("Subscript out of range: the result grid has " +
                                 std::to_string(source.cols()) + " column(s)");
}

void RaceResultLayout::LayOut(Grid& grid, int cols, const char* const* headers) {
    grid.setFont(kFontName, kFontSize);
    grid.clear();
    // One heading row and one data row; the fill methods write their first line into that data row
    // and add rows only from the second on.
    grid.setRows(2);
    grid.setCols(cols);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    for (int r = 0; r < grid.rows(); ++r) grid.setRowHeight(r, Grid::kDefaultRowHeight);
    for (int c = 0; c < cols && headers[c]; ++c) {
        grid.setText(0, c, headers[c]);
        setAlignment(grid, 0, c, kAlignCenter);
    }
}

void RaceResultLayout::FillRefundGrid(const Grid& source, Grid& GridRest) {
    LayOut(GridRest, 12, kRefundHeaders);
    // Checked after the layout, so a refused source still leaves the headings and an empty row in
    // the target.
    RequireResultGrid(source);
    for (const RefundBlock& block : kBlocks) {
        int k = 0;
        for (int b = 0; b < block.count; ++b) {
            const int bracket = block.betTypes[static_cast<size_t>(b)] + 1;
            const std::string name = kBetTypes[static_cast<size_t>(bracket - 1)];
            // A full pass per bet type keeps each type's lines together, whatever order the source
            // mixes them in.
            for (int r = 0; r < source.rows(); ++r) {
                if (source.text(r, 2) != name) continue;
                ++k;
                if (k > GridRest.rows() - 1) GridRest.addItem();
                const int c = block.firstCol;
                GridRest.setText(k, c, name);
                setAlignment(GridRest, k, c, kAlignCenter);
                const std::string digit = std::to_string(bracket);
                setColors(GridRest, k, c, WAKU_COLOR(digit, false), WAKU_COLOR(digit, true));
                GridRest.setText(k, c + 1, source.text(r, 3));
                GridRest.setText(k, c + 2, ADDC(source.text(r, 4)));
                GridRest.setText(k, c + 3, source.text(r, 5));
            }
        }
    }
}

void RaceResultLayout::FillFinishGrid(const Grid& source, Grid& GridRestLst) {
    LayOut(GridRestLst, 13, kFinishHeaders);
    RequireResultGrid(source);
    // Source column of each grid column (column 4, the jockey, joins 8 and 9) and its alignment.
    constexpr std::array<int, 13> kSource = {2, 3, 4, 5, 9, 6, 7, 10, 11, 12, 13, 15, 16};
    constexpr std::array<bool, 13> kCentred = {true, true, true, false, false, true, true,
                                               true, true, true, true,  false, true};
    int n = 0;
    for (int r = 0; r < source.rows(); ++r) {
        if (!IsRunnerNumber(source.text(r, 4))) continue;
        ++n;
        if (n > 1) GridRestLst.addItem();
        for (int c = 0; c < 13; ++c) {
            std::string text = source.text(r, kSource[static_cast<size_t>(c)]);
            if (c == 4) text = source.text(r, 8) + text;
            GridRestLst.setText(n, c, std::move(text));
            if (kCentred[static_cast<size_t>(c)]) setAlignment(GridRestLst, n, c, kAlignCenter);
        }
        const std::string& place = GridRestLst.text(n, 0);
        GridRestLst.mutableFormat(n, 0).foreColor = IsNumeric(place) ? kBlack : kRed;
        const std::string& bracket = GridRestLst.text(n, 1);
        setColors(GridRestLst, n, 1, WAKU_COLOR(bracket, false), WAKU_COLOR(bracket, true));
    }
}

void RaceResultLayout::FitGrid(Grid& grid, TextMeasurer& lblGetCellWidth) {
    // Widths come first, since the grid is then sized to the columns as they stand.
    for (int c = 0; c < grid.cols(); ++c) sAutoColWidth(grid, lblGetCellWidth, c);
    sAutoGrid(grid, 0);
}

}  // namespace kestrova
