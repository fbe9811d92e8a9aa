#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Grid.h"

namespace kestrova {

// The plain-text race summaries the race header copies to the clipboard, and the horse table's
// name tooltip.

// The strongest-axis line: the title up to and including its first "Ｒ", then " Tarsel ＞ " and the
// numbers (column 26) of the "軸" horses (column 10) in table order, or " Tarselなし".
std::string AxisSummary(std::string_view title, const Grid& horseTable);

// The purchase list as lines whose yen signs stand in one column: the title before its first
// "Ｒ" (the whole title without one), a line per row "[Ｎｏ]" type (8 bytes) combination (10 bytes)
// two blanks and the stake right-aligned in 6 bytes, then "合計" and the total right-aligned in 26
// bytes. Widths are CP932 bytes; a wider number widens its line instead of losing digits. Nothing
// for an empty list.
std::optional<std::string> PurchaseSummary(std::string_view title, const Grid& purchaseList);

// Copies a summary (1 the axis line, 2 the purchase list) to the clipboard. The clipboard is set
// only with a complete text; when nothing can be copied the user is told and the clipboard keeps
// what it held. False when nothing was copied.
bool CopyRaceSummary(int index, std::string_view title, const Grid& horseTable, const Grid& purchaseList);

// The tooltip of a horse-table cell: the horse comment (column 27) over a green (ticked) horse
// name (column 16); "" anywhere else.
std::string HorseTooltip(const Grid& horseTable, int row, int col);

// Empties the user ticks ①②③ (columns 6 to 8) of every horse row.
void ClearUserTicks(Grid& horseTable);

}  // namespace kestrova
