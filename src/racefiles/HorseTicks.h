#pragma once

#include <string>

#include "core/Grid.h"

namespace kestrova {

// Horse ticks and comments of one race: appdata/CchkLst/<yyyymm>/U<RaceKey>.lst, one line per
// horse as one quoted value "RaceKey1,RaceKey2,horse number,flag,comment" (flag "1" ticked,
// "0" not; the comment only with "1").
//
// The horse table (GridSBH): horse rows from row 1 in horse-number order; column 0 RaceKey1,
// 1 RaceKey2, 16 the horse name whose back colour 65280 (green) marks a ticked horse, 26 the
// hidden horse number, 27 the hidden comment.

// Writes the race's list from the table's rows 1 to last, replacing the old file atomically.
bool UmaChkGridToCsv(const std::string& raceKey, Grid& grid);

// Applies the race's list to the table by position (line k to row k): flag exactly "1" paints
// the name cell green and puts the comment into column 27, anything else paints it white and
// empties column 27. True also when there is no list. A damaged list, or one of more lines
// than the table has horse rows, changes nothing (False).
bool UmaChkCsvToGrid(const std::string& raceKey, Grid& grid);

// True when the race's list holds a line whose flag is exactly "1"; False when it holds none,
// when there is no list, and for a damaged list (logged).
bool UmaChkCsvYN(const std::string& raceKey);

}  // namespace kestrova
