#pragma once

#include <string>

#include "core/Grid.h"
#include "racefiles/DataAlsTable.h"

namespace kestrova {

// The user mark list of a race: appdata/UserLst/<yyyymm>/<RaceKey>.lst, each line one quoted
// value. Line 1 "RaceKey1,RaceKey2,0,mark-set name"; then per horse row of the analysis grid
// (rows from 2) "RaceKey1,RaceKey2,horse number (column 3),user mark (column 5),score".

// Writes the list from the grid and column 5 of the score table, replacing the old file
// atomically. False (logged) for an invalid key, a score table smaller than the grid, or a
// failed write; the old file then stays as it was.
bool UserSgnGridToCsv(const std::string& raceKey, const std::string& markSetName, Grid& grid,
                      const DataAlsTable& dataAlsArr);

// Loads the list by position: the mark-set name from line 1, then line k (from 2) into grid
// row k column 5 and the table's [k][5] (as text). `markSetName` is "" first; True with nothing
// changed when there is no list. The whole file is checked first: a damaged list, or one of more
// horse lines than the grid (or table) has rows, changes nothing (False).
bool UserSgnCsvToGrid(const std::string& raceKey, Grid& grid, std::string& markSetName,
                      DataAlsTable& dataAlsArr);

}  // namespace kestrova
