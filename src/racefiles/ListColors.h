#pragma once

#include <cstdint>

#include "core/Grid.h"

namespace kestrova::listcolors {

// Cell colours the list files set on the grids they fill: RGB with red in the lowest byte.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;        // RGB(255, 0, 0)
constexpr uint32_t kBlue = 0xFF0000;       // RGB(0, 0, 255)
constexpr uint32_t kGreen = 0x00FF00;      // RGB(0, 255, 0) = 65280: a ticked horse, a paying row
constexpr uint32_t kLightCyan = 0xFFFF00;  // RGB(0, 255, 255): the vote-mark cell of a stored row

// Cell alignments, in the grid control's numbering.
constexpr int kAlignLeftCenter = 1;
constexpr int kAlignCenterCenter = 4;

inline void SetForeColor(Grid& grid, int row, int col, uint32_t color) {
    auto f = grid.format(row, col);
    f.foreColor = color;
    grid.setFormat(row, col, f);
}

inline void SetBackColor(Grid& grid, int row, int col, uint32_t color) {
    auto f = grid.format(row, col);
    f.backColor = color;
    grid.setFormat(row, col, f);
}

inline void SetAlignment(Grid& grid, int row, int col, int alignment) {
    auto f = grid.format(row, col);
    f.alignment = alignment;
    grid.setFormat(row, col, f);
}

}  // namespace kestrova::listcolors
