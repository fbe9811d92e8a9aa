#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

class Grid;
class HtmlDocument;

// Appends the race's block to the win and place odds grid (15 columns) from a loaded odds page:
// the heading row, then one row per horse of the odds tables (each the first child of a div of
// class "mt25", its heading row skipped), in page order: meeting key, race number, bracket, horse
// number, name, win odds ("取消" for a scratched horse, then also in 6 and 7), place odds low and
// high, the next five cells of the page row, and the popularity of the win odds (13) and of the
// low place odds (14). After the call CurRow equals the grid's row count. Failures are logged as
// "label<<description>>".
void ParseTanPukuOdds(const HtmlDocument& page, Grid& grid, int32_t& CurRow, std::string_view label);

}  // namespace kestrova
