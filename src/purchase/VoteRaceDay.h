#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "purchase/IpatVoteRec.h"

namespace kestrova {

// IPAT's vote page names a meeting by racecourse and weekday ("中山(日)") and a race by its number,
// and sells the races of Japan's today and, from the evening before, of tomorrow. A bet of a race
// of another day would be taken there for the race of the same name that IPAT sells, so a vote is
// refused before anything is sent unless its race's date is Japan's today or tomorrow.

// True when the date of `raceKey` (its first eight characters, yyyymmdd) is Japan's date of the
// moment `now` or of the day after. A key that names no such date is false.
bool IsVoteDayRace(std::string_view raceKey, std::time_t now);

// The box that refuses a vote of the race of `raceKey`, naming its racecourse, race number and date.
std::string VoteDayRefusalText(std::string_view raceKey);

// The box text for the first pending record (VoteStat 0) whose race is not Japan's today or
// tomorrow at `now`; "" when every pending record may be voted.
std::string VoteDayRefusal(const std::vector<IpatVoteRec>& records, std::time_t now);

}  // namespace kestrova
