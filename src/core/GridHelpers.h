#pragma once

#include <cstdint>
#include <string_view>

#include "core/Grid.h"
#include "core/TextMeasurer.h"

namespace kestrova {

// Shared helpers for grids used as tables and as displays. Each traps its own failures: it logs
// "Name<<description>>" at error level and returns its failure value; none writes an entry line.

// True when the grid has exactly one row (its header row only); a grid of 0 rows or with any
// data row gives false (false also on a failure).
bool GridZeroChk(const Grid& grid);

// Resets the grid to one empty cell without headers: drawing off, 1 row, 1 column, no fixed rows
// or columns, every cell's text and format cleared, drawing on. True on success, false on a
// failure (drawing is switched back on then too).
bool GridCls(Grid& grid);

// Sizes the grid control to its contents: the height becomes the height of the first `rows` rows
// (all rows when `rows` is 0 or the grid has fewer) plus 100 twips; the width becomes the width
// of all columns plus 100 twips when `rows` is 0, plus 350 twips otherwise. A negative `rows` is
// a failure (logged; the control keeps its size).
void sAutoGrid(Grid& grid, int16_t rows);

// Fits column `col` to its widest cell text, headers included: each text is measured with
// `label` in the font of the column's first data cell, and the column becomes the widest width
// (rounded to whole twips) plus 90 twips. Afterwards the current cell is row 1, column 0.
// A grid without a row below its fixed rows, or a column outside the grid, is a failure: logged,
// and the column keeps its width. A grid of fewer than two rows gets its width, then fails to
// move the current cell to row 1 (logged). Drawing is switched back on in every case.
void sAutoColWidth(Grid& grid, TextMeasurer& label, int col);

// The colour of bracket "1".."8" (the text is trimmed of half-width blanks first): the
// background when `textColor` is false, the text colour when true. Anything else gives white.
// RGB with red in the lowest byte; 0 on a failure.
uint32_t WAKU_COLOR(std::string_view bracket, bool textColor);

}  // namespace kestrova
