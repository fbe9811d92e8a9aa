#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Grid.h"

namespace kestrova {

// The sort states of the horse table's sortable headers (0 not sorted since the last reset,
// 1 last sorted ascending, 2 descending): 0 単勝 (17), 1 単基 (18), 2 複勝 (19), 3 複基 (20),
// 4 Orvel (13, sorted by its hidden value in 12).
using SortFlags = std::array<int16_t, 5>;

// Sorts the data rows back into horse-number order (column 26, numerically); drawing is
// suspended meanwhile and always switched back on.
void SortByHorseNumber(Grid& table);

// A click on the header of column `col`: シ (4) and the fixed columns (0..3) sort by horse
// number and reset every flag; 単勝, 単基, 複勝, 複基 and Orvel sort ascending, or descending when
// their flag is 1, and set their flag to 1 or 2; other columns do nothing. True when it sorted.
bool HeaderSort(Grid& table, int col, SortFlags& flags);

// The finish-candidate ticks and user marks the analysis window hands over: ck1..ck3 comma lists
// of horse numbers (ticks "ν" in columns 6, 7, 8), sgn the marks in horse-number order (column 5).
// The table is first sorted by horse number. Every list is checked before anything changes: an
// item that is not a whole number from 1 to the last row, or more marks than horse rows, changes
// nothing and returns false (logged). Otherwise columns 5 to 8 are emptied and written.
bool SetCHAKUK(Grid& table, const std::string& ck1, const std::string& ck2, const std::string& ck3,
               const std::string& sgn);

// A click on a tick cell (columns 6..8) of data row r: a row whose horse number is blank or
// "取消" gets the cell emptied (false); otherwise the cell toggles between "ν" and "" (true).
bool ToggleTick(Grid& table, int row, int col);

// True when the row may take a tick, a check or a menu bet: its horse number is not blank and not
// "取消".
bool RowHasHorse(const Grid& table, int row);

// The horse check of a name cell: green back (0,255,0) checked, white unchecked.
bool IsChecked(const Grid& table, int row);
void SetChecked(Grid& table, int row, bool checked);

// The question before unchecking a horse that has a comment.
std::string UncheckQuestion(const std::string& comment);
// The prompt of the comment input box for table row r.
std::string CommentPrompt(int row, const std::string& horseName);
// An axis or My information text as its box shows it: "]" followed by a line break, "|" a line
// break, then two line breaks and the column legend.
std::string AxisInfoText(const std::string& info);

// The horse number of a menu bet (単勝/複勝買い目セット) on row r as two digits; "" when column 3
// is not a number or is not the same horse as column 26 (logged), so that no bet goes to another
// horse.
std::string MenuBetHorse(const Grid& table, int row);

}  // namespace kestrova
