#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace kestrova {

// The program's one clock. Every time the program shows or writes (a vote's time in the purchase
// list, a pass's send time, id and archive day, the wait before an unknown pass is asked about)
// is read here: the machine's clock, or the stand-in clock the demo run sets, so that no window
// or file tells another time than the others. JRA and IPAT keep Japan's time (UTC+9, no daylight
// saving), so the dates and times given here are Japan's whatever zone the machine is set to.

// Seconds since 1970 as the program's clock gives them.
std::time_t ProgramTime();

// Japan's date and time of ProgramTime().
std::tm ProgramJapanTime();

// ProgramJapanTime() as "yyyy/mm/dd hh:nn:ss".
std::string ProgramTimeText();

// Replaces the clock (the stand-in clock of the demo run, a test's fixed time); an empty function
// puts the machine's clock back.
void SetProgramClock(std::function<std::time_t()> clock);

// Japan's date and time of the moment `t` (seconds since 1970).
std::tm JapanTime(std::time_t t);
// JapanTime(t) as "yyyy/mm/dd hh:nn:ss".
std::string JapanTimeText(std::time_t t);
// Japan's date of the moment `t` as "yyyymmdd": the IPAT day a pass sent then belongs to.
std::string JapanDayKey(std::time_t t);
// The moment at which Japan's clock shows that date and time; fields out of their range carry
// over (the 32nd of March is the 1st of April).
std::time_t JapanMoment(int year, int month, int day, int hour, int minute, int second);
// The same for a date and time that exist (month 1-12, the month's own days, hour 0-23, minute and
// second 0-59); nothing for any other ("2026-02-30T10:00" is no time, not the 2nd of March).
std::optional<std::time_t> JapanMomentOf(int year, int month, int day, int hour, int minute, int second);
// True for a day of the calendar (proleptic Gregorian): the 29th of February of leap years only.
bool IsCalendarDate(int year, int month, int day);

// The date of a time text as the program and the earlier lists write it, "yyyy/mm/dd ..." (month
// and day may have one digit; "-" may stand for "/"), as "yyyymmdd"; "" for a text that starts
// with no such date (a day the month does not have included).
std::string DayKeyOfTimeText(const std::string& text);

}  // namespace kestrova
