#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrova {

// 1 once a day was taken in the past meeting-day picker; 0 when the picker opens.
extern int16_t PrevChosen;

// The lists of the past meeting-day picker, built from PrevWeekDays (DayKeys, ascending).
class PrevDayList {
public:
    // The year box: "   yyyy年" once per year, newest first (the days walked from last to first).
    static std::vector<std::string> YearItems(const std::vector<std::string>& days);
    // The year of a year box item: its text trimmed, without "年".
    static std::string YearOf(const std::string& yearItem);
    // The day list of a year: "yyyy年mm月dd日(曜)", 50 blanks and the DayKey, for every day of
    // that year, in list order when ascending, else from the last day to the first.
    static std::vector<std::string> DayItems(const std::vector<std::string>& days, const std::string& year,
                                             bool ascending);
    // The DayKey of a day item: its last eight characters, trimmed.
    static std::string DayKeyOf(const std::string& dayItem);
    // The ticks after the user clicked item `current` (which the click has just toggled): with
    // more than one ticked, only `current` stays ticked.
    static std::vector<bool> KeepOneTick(std::vector<bool> ticks, int current);
};

// The calendar's switch to a past day, called with the chosen DayKey after the picker took one.
using PrevDaySwitch = std::function<void(const std::string& dayKey)>;

}  // namespace kestrova
