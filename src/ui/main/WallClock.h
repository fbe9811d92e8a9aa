#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace kestrova {

// A date and time to the second in Japan, where the races are run, as the windows show and
// compare it.
struct LocalTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    // "yyyy/mm/dd"
    std::string dateSlash() const;
    // "yyyymmdd"
    std::string dateKey() const;
    // "hh:nn:ss", 24-hour form
    std::string timeText() const;
    // "yyyy年mm月dd日(aaa)", aaa the one-character Japanese weekday ("2026年03月22日(日)")
    std::string dateJapanese() const;
    // 0 = Sunday … 6 = Saturday
    int weekday() const;
    // The same moment `minutes` later (or earlier), across days, months and years.
    LocalTime plusMinutes(int minutes) const;
};

// The wall clock that time-dependent decisions read; tests install a fake one.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalTime now() const = 0;
};

// The machine's clock, read as Japan's time whatever zone the machine is set to.
class SystemWallClock : public WallClock {
public:
    LocalTime now() const override;
};

// A clock set to another moment that runs on with the machine's: it showed `start` at the real
// moment `anchor` (seconds since 1970). The demo run sets it from KESTROVA_CLOCK (Japan's time),
// so that the program lives on the day and time of the stand-in sites.
class ShiftedWallClock : public WallClock {
public:
    ShiftedWallClock(const LocalTime& start, std::time_t anchor) : m_start(start), m_anchor(anchor) {}
    // "yyyy-mm-ddThh:mm@S" (S: seconds since 1970); null for any other text.
    static std::unique_ptr<ShiftedWallClock> FromText(const std::string& text);
    LocalTime now() const override;

private:
    LocalTime m_start;
    std::time_t m_anchor;
};

}  // namespace kestrova
