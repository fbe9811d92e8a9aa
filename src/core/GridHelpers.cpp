/*
 * Empties a Grid, fits its size and column widths to its contents, and picks the colours for a
 * bracket. Standard exceptions are logged under the function's name instead of reaching the
 * caller. Functions that switch redraw off switch it on again on failure too, because the grid's
 * listener stays silent until then.
 */
#include "core/GridHelpers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/SsLogging.h"
#include "core/TextHelpers.h"

namespace kestrova {

namespace {

// Red goes in the lowest byte, as CellFormat expects: rgb(255, 165, 0) gives 0x00A5FF.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}


int clampTwips(int64_t twips) {
    return static_cast<int>(std::clamp<int64_t>(twips, 0, std::numeric_limits<int>::max()));
}

// After a failure: a grid must not stay frozen with its drawing off.
void redrawAfterFailure(Grid& grid) noexcept {
    // setRedraw may run the grid's listener, which can throw; an exception leaving a noexcept
    // function would end the program.
    try {
        grid.setRedraw(true);
    } catch (...) {
        // The failure that brought us here is already logged.
    }
}

}  // namespace

// One row means headers only. A grid with no rows at all gives false.
bool GridZeroChk(const Grid& grid) {
    try {
        return grid.rows() == 1;
    } catch (const std::exception& e) {
        LogProcError("GridZeroChk", e.what());
        return false;
    }
}

// Leaves a single empty cell and no fixed rows or columns, so header texts go too. Redraw ends on
// even when the caller had it off, and the listener is called once, at the end.
bool GridCls(Grid& grid) {
    try {
        grid.setRedraw(false);
        grid.setRows(1);
        grid.setCols(1);
        grid.setFixedRows(0);
        grid.setFixedCols(0);
        grid.clear();
        grid.setRedraw(true);
        return true;
    } catch (const std::exception& e) {
        LogProcError("GridCls", e.what());
        redrawAfterFailure(grid);
        return false;
    } catch (...) {
        LogProcError("GridCls", "Unknown error");
        redrawAfterFailure(grid);
        return false;
    }
}

void sAutoGrid(Grid& grid, int16_t rows) {
    try {
        if (rows < 0) throw std::invalid_argument("Invalid number of rows: " + std::to_string(rows));
        // 0 counts all rows; a larger number is limited to the rows present. With rows of 240 and
        // two columns of 960, `rows` = 2 gives height 480 + 100 = 580 and width 1920 + 350 = 2270.
        const int counted = rows == 0 ? grid.rows() : std::min<int>(rows, grid.rows());
        int64_t height = 0;
        for (int r = 0; r < counted; ++r) height += grid.rowHeight(r);
        int64_t width = 0;
        for (int c = 0; c < grid.cols(); ++c) width += grid.colWidth(c);
        grid.setHeight(clampTwips(height + 100));
        grid.setWidth(clampTwips(width + (rows == 0 ? 100 : 350)));
    } catch (const std::exception& e) {
        LogProcError("sAutoGrid", e.what());
    }
}

// Fits the column to its widest text, header rows included, all measured in the font of the cell
// in the first data row.
void sAutoColWidth(Grid& grid, TextMeasurer& label, int col) {
    try {
        grid.setRedraw(false);
        grid.setRow(grid.fixedRows());  // throws when there is no data row
        grid.setCol(col);
        const std::string fontName = grid.cellFontName();
        const double fontSize = grid.cellFontSize();
        const bool bold = grid.cellFontBold();
        const bool italic = grid.cellFontItalic();
        int64_t widest = 0;
        std::vector<std::string_view> texts;
        texts.reserve(static_cast<size_t>(grid.rows()));
        // The views point into the grid's own strings, so its cells must not change until
        // textWidths returns.
        for (int r = 0; r < grid.rows(); ++r) texts.push_back(grid.text(r, col));
        std::vector<double> widths;
        label.textWidths(fontName, fontSize, bold, italic, texts, widths);
        if (widths.size() != texts.size()) throw std::runtime_error("The measurer gave no width for every text");
        for (const double w : widths) {
            // Checked before the cast below, which is undefined for NaN or a value too large for
            // the integer type.
            if (!std::isfinite(w) || std::fabs(w) > std::numeric_limits<int>::max())
                throw std::overflow_error("Overflow");
            widest = std::max<int64_t>(widest, static_cast<int64_t>(std::nearbyint(w)));
        }
        grid.setColWidth(col, clampTwips(widest + 90));
        // The caller's current cell is not restored; it ends at row 1, column 0.
        grid.setRow(1);
        grid.setCol(0);
        grid.setRedraw(true);
    } catch (const std::exception& e) {
        LogProcError("sAutoColWidth", e.what());
        redrawAfterFailure(grid);
    } catch (...) {  // the measurer is the UI's code
        LogProcError("sAutoColWidth", "Unknown error");
        redrawAfterFailure(grid);
    }
}

// Looks the trimmed bracket up in a fixed table: "3" gives a red back and white text. A bracket
// not in it gives white for either request.
uint32_t WAKU_COLOR(std::string_view bracket, bool textColor) {
    try {
        struct Colors {
            std::string_view bracket;
            uint32_t back;
            uint32_t fore;
        };
        static constexpr uint32_t kDark = rgb(1, 1, 1);
        static constexpr uint32_t kWhite = rgb(255, 255, 255);
        static constexpr Colors kColors[] = {
            {"1", rgb(245, 245, 245), kDark}, {"2", kDark, kWhite},
            {"3", rgb(255, 0, 0), kWhite},    {"4", rgb(0, 0, 255), kWhite},
            {"5", rgb(255, 255, 0), kDark},   {"6", rgb(0, 128, 0), kWhite},
            {"7", rgb(255, 165, 0), kDark},   {"8", rgb(255, 192, 203), kDark},
        };
        const std::string_view b = TrimView(bracket);
        for (const auto& c : kColors)
            if (c.bracket == b) return textColor ? c.fore : c.back;
        return kWhite;
    } catch (const std::exception& e) {
        LogProcError("WAKU_COLOR", e.what());
        return 0;
    }
}

}  // namespace kestrova
