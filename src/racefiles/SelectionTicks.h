#pragma once

#include <string>

#include "core/Grid.h"

namespace kestrova {

// The selection tick list of a race: appdata/CchkLst/<yyyymm>/<RaceKey>.lst, one quoted value per
// horse "RaceKey1,RaceKey2,horse number,①,②,③,user mark" with "ν" or "" for each tick.
// Writers replace the file atomically and return False (logged) when they cannot, the old file
// then staying as it was.

// From the bet window's horse table (rows from 1; columns 0, 1, 3, ticks 6 to 8, mark 5).
bool UserChkGridToCsv(const std::string& raceKey, Grid& grid);

// From the analysis grid (rows from 2; row r holds horse r − 1) and the three finish-candidate
// lists (comma lists of horse numbers). An item that is not a whole number makes the write fail
// when a row's scan reaches it.
bool UserChkAllGridToCsv(const std::string& raceKey, Grid& grid, const std::string& first,
                         const std::string& second, const std::string& third);

// Puts the list back into the horse table by position (line k to row k): columns 6 to 8 from
// the ticks and, when the line has it, column 5 from the mark. True also without a list. A
// damaged list, or one of more lines than the table has horse rows, changes nothing (False).
bool UserChkCsvToGrid(const std::string& raceKey, Grid& grid);

}  // namespace kestrova
