#pragma once

#include <array>
#include <string>

#include "core/Grid.h"

namespace kestrova {

// The axis-horse file an outside program leaves per meeting day: ZaREroz/MyJ<yyyymmdd>.CSV, CP932,
// unquoted fields "RaceKey,horse number (two digits),mark,comment[,...]", at most 1000 lines; an
// empty line ends the data.

// The first field of each line of the day's file, in file order; the rest empty.
extern std::array<std::string, 1000> MyJArr;
// The comment of the horse in horse-table row n (index 1..18; 0 unused).
extern std::array<std::string, 19> MyJCmt;

// Applies the file of the race's day to the horse table (rows from 1; column 0 RaceKey1,
// 1 RaceKey2, 3 horse number, 11 the "My" mark, 26 the hidden horse number): empties MyJCmt;
// without a file returns True with the table untouched. Otherwise turns column 3 black, clears
// the "My" column, and for every line naming a horse of the table puts the mark into column 11
// (centred, blue) and the comment into MyJCmt. The file is checked whole before the table is
// touched: more than 1000 lines, a used line without a comma, a matching line of fewer than four
// fields, a horse number that is not a number or a matching row beyond 18 change nothing (False).
bool MyJCsvToGrid(const std::string& raceKey, Grid& grid);

// Empties MyJArr and fills it from the day's file: the first field of each line up to the first
// empty line, at most 1000. True also without a file.
bool MyJCsvToArr(const std::string& dayKey);

// True when MyJArr holds the race key (exact), searching up to the first empty entry.
bool MyJArrSRH(const std::string& raceKey);

}  // namespace kestrova
