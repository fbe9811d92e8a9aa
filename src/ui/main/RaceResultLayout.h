#pragma once

#include <string>
#include <string_view>

#include "core/Grid.h"
#include "core/TextMeasurer.h"

namespace kestrova {

// How the race result view lays out one race's result: the refunds of the eight bet types in
// three blocks of four columns, and the finishing order, both read from a result grid of the data
// store (17 columns: runner rows and refund rows after an empty row 0). UI-free; the window shows
// the two grids this fills.
class RaceResultLayout {
public:
    // Grid alignments as the grid view reads them.
    static constexpr int kAlignGeneral = -1;  // the column's (general) alignment
    static constexpr int kAlignCenter = 4;

    // The font of both grids.
    static constexpr const char* kFontName = "ＭＳ Ｐゴシック";
    static constexpr float kFontSize = 9;

    // Lays `GridRest` out (header row, 12 columns, one empty data row) and fills it from `source`:
    // block 1 (columns 0-3) 単勝, 複勝, 枠連; block 2 (4-7) 馬連, ワイド; block 3 (8-11) 馬単, ３連複,
    // ３連単. Each refund row of the source becomes the next line of its block, in source order
    // within a bet type: the bet type (centred, in the colours of its bracket number 1 to 8), the
    // combination, the refund as "#,##0円" (empty when it is not an amount) and the popularity.
    // The grid has as many data rows as the longest block (at least one).
    // Throws std::runtime_error when `source` is not a result grid (fewer than 17 columns): the
    // data store leaves such a grid when the race has no result page.
    static void FillRefundGrid(const Grid& source, Grid& GridRest);

    // Lays `GridRestLst` out (header row, 13 columns, one empty data row) and writes one line per
    // runner row of `source` (a row whose horse number, column 4, is a whole number 1 to 18), in
    // source order. The finishing position is black when it is a number and red otherwise
    // (取消, 中止, 除外); the bracket takes its bracket colours. Throws like FillRefundGrid.
    static void FillFinishGrid(const Grid& source, Grid& GridRestLst);

    // Fits every column to its widest text (sAutoColWidth) and sizes the grid to its content
    // (sAutoGrid with 0).
    static void FitGrid(Grid& grid, TextMeasurer& lblGetCellWidth);

    // The bracket number (1 to 8) whose colours a bet type's name takes; 0 for another text.
    static int BetTypeBracket(std::string_view betTypeName);

    // True for a horse number of a runner row: a whole number from 1 to 18.
    static bool IsRunnerNumber(std::string_view text);

private:
    static void LayOut(Grid& grid, int cols, const char* const* headers);
    static void RequireResultGrid(const Grid& source);
};

}  // namespace kestrova
