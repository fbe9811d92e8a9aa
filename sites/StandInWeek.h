#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "sites/SiteServer.h"

namespace kestrova::sites {

// The stand-in clock. With the switch "clock=yyyy-mm-ddThh:mm" the sites live on that day and
// time, running on from the moment they started; "clock=yyyy-mm-ddThh:mm@S" says the time was
// that at the real moment S (seconds since 1970), so that several programs share one clock.
// Without the switch the sites have no clock: the sale day shows what its data files show.
class StandInClock {
public:
    // Null without the switch or when its value is not a time.
    static std::optional<StandInClock> FromOptions(const SiteOptions& options);
    // Reads a switch value; false when it is not "yyyy-mm-ddThh:mm" with an optional "@S".
    static bool Parse(const std::string& value, std::time_t& start, std::time_t& anchor, bool& anchored);

    // "yyyymmdd", the minute and the second of the day of the clock's present moment.
    std::string dayKey() const;
    int minuteOfDay() const;
    int secondOfDay() const;

private:
    std::time_t now() const;
    std::time_t m_start = 0;   // the clock's time at m_anchor, as if it were UTC
    std::time_t m_anchor = 0;  // the real moment (seconds since 1970)
};

// The days since 1970-01-01 of a day "yyyymmdd" (-1 when it is not one).
long long DayNumber(const std::string& dayKey);

// The week (Monday to Sunday) a day lies in, counted from the week of 1970-01-01.
inline long long WeekOf(const std::string& dayKey) {
    return (DayNumber(dayKey) + 3) / 7;
}

// One runner of a race, as the vendor's runners page lists it.
struct WeekRunner {
    std::string bracket, number, name, sexAge, weight, bodyWeight, jockey, trainer;
};

// One race of the stand-in week, from the vendor's timetable and runners pages.
struct WeekRace {
    std::string raceKey;  // yyyymmdd + racecourse + meeting + day + race number (16 characters)
    std::string meeting;  // "2回中山7日"
    std::string name;     // the race name, else its conditions
    std::string course;   // "芝1800m"
    int postMinute = 0;   // the post time as minutes of the day
    std::vector<WeekRunner> runners;

    std::string dayKey() const { return raceKey.substr(0, 8); }
    int number() const { return std::stoi(raceKey.substr(14, 2)); }
};

// The races of one day of the vendor data (none when its pages are missing), read once per data
// folder and day.
std::vector<WeekRace> ReadWeekDay(const SiteOptions& options, const std::string& dayKey);

// The day the stand-in IPAT site sells without the clock (under the clock: the clock's day).
inline constexpr const char* kSaleDay = "20260322";
// Minutes after its post time that a race of the sale day has its result under the clock.
inline constexpr int kResultDelayMinutes = 5;

// Whether the result of a race is out. Under the clock a race's result is out from
// kResultDelayMinutes after its post time on its day (every race of a day the clock has passed,
// none of a day still to come), so that a day the clock is on is sold and run in order. Without the
// clock days before the sale day are finished, on the sale day only races that `hasFixedPage` (a
// result page in the data folder) are out, and later days have no results.
bool ResultPublished(const WeekRace& race, const std::optional<StandInClock>& clock, bool hasFixedPage);

}  // namespace kestrova::sites
