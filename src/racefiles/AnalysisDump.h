#pragma once

#include <string>

#include "core/Grid.h"

namespace kestrova {

// The dump lines of the races appended since the all-races batch last cleared it.
extern std::string DataAlsText;

// Appends the analysis grid's horse rows (from row 2) to DataAlsText, one line each: the
// RaceKey1 cut into year, month-day, racecourse, kai and day, the race number, the bracket, the
// row's position as two digits, then columns 4 to the last; every field followed by a TAB,
// the line by CR LF. Every "◯" becomes "○". Then replaces temp/<yyyymmdd>.txt (the race's day)
// with DataAlsText and one more CR LF. False (logged) when the file cannot be written; the rows
// stay in DataAlsText and reach the file with the next successful call.
bool DataAlsGridToCsv(const std::string& raceKey, const Grid& grid);

}  // namespace kestrova
