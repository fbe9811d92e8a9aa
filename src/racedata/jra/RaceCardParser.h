#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

class Grid;

// A JRA race-card page (one or more races) into the race-card grid (11 columns), for the races of
// `raceKey` (every race of the page when it is "9999999999999999"). Per race: a race row
// (meeting key, race number, race label, "0", "0", day part, meeting part, course, class line,
// race name with its grade, conditions line), then one row per horse (meeting key, race number,
// bracket, horse number, name, body weight, sex and age, weight carried, jockey, trainer). A race
// row goes to CurRow (after a new row when CurRow is above 0); CurRow ends one past the last horse.
// Failures are logged as "label<<description>>".
void ParseRaceCardPage(const std::string& InHTML, Grid& GridRaceList, int32_t& CurRow, const std::string& raceKey,
                       std::string_view label);

// A JRA meeting page: the day part joins AnalysisDaysText (with CR LF) unless it is there; with
// TimeTableMode 0 one row (meeting key, day part, meeting part) goes to the meeting-day grid, else
// one row per race (meeting key, race number, race name with grade, track, post time, runners, "")
// to the timetable grid. Each row goes to CurRow (after a new row when CurRow is above 0) and CurRow
// then moves on by one.
void ParseMeetingDayPage(const std::string& InHTML, Grid& GridKaisaiDay, Grid& GridTimeTable, int32_t& CurRow,
                         int16_t TimeTableMode, std::string& AnalysisDaysText, std::string_view label);

}  // namespace kestrova
