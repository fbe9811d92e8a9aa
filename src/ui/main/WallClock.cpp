/*
 * Supplies Japan's date and time to the windows, either from the machine's clock or from a clock
 * started at another moment. Both clocks return a LocalTime, whose weekday and minute arithmetic
 * go through a day count: DaysFromCivil turns a date into days since 1970 and CivilFromDays turns
 * it back. The two must stay exact inverses, or plusMinutes would shift dates.
 */
#include "ui/main/WallClock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/ProgramClock.h"

namespace kestrova {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
    // January and February count to the year before, so that the leap day falls at the end of the
    // counted year. 1970-01-01 becomes year 1969 with doy 306, and the result is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    // Negative day counts are shifted before dividing, so that the era rounds down and doe stays
    // within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

std::string Format(const char* pattern, int a, int b, int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

}  // namespace

std::string LocalTime::dateSlash() const {
    return Format("%04d/%02d/%02d", year, month, day);
}

std::string LocalTime::dateKey() const {
    return Format("%04d%02d%02d", year, month, day);
}

std::string LocalTime::timeText() const {
    return Format("%02d:%02d:%02d", hour, minute, second);
}

std::string LocalTime::dateJapanese() const {
    static const char* const kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    return Format("%04d年%02d月%02d日", year, month, day) + "(" + kDays[weekday()] + ")";
}

int LocalTime::weekday() const {
    const long long days = DaysFromCivil(year, month, day);
    // Day 0 gives 11 % 7 = 4, Thursday. Adding 11 also keeps the sum positive for days before
    // 1970, where days % 7 can be as low as -6.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

LocalTime LocalTime::plusMinutes(int minutes) const {
    long long total = DaysFromCivil(year, month, day) * 1440 + hour * 60 + minute + minutes;
    // Rounds down for negative totals: -1 gives day -1 and minute 1439, which is 23:59 of the day
    // before.
    long long days = total >= 0 ? total / 1440 : (total - 1439) / 1440;
    const long long inDay = total - days * 1440;
    LocalTime r = *this;
    CivilFromDays(days, r.year, r.month, r.day);
    r.hour = static_cast<int>(inDay / 60);
    r.minute = static_cast<int>(inDay % 60);
    return r;
}

LocalTime SystemWallClock::now() const {
    const std::tm tm = JapanTime(std::time(nullptr));
    LocalTime r;
    r.year = tm.tm_year + 1900;
    r.month = tm.tm_mon + 1;
    r.day = tm.tm_mday;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    return r;
}

std::unique_ptr<ShiftedWallClock> ShiftedWallClock::FromText(const std::string& text) {
    LocalTime start;
    long long anchor = 0;
    int used = 0;
    // %n is not counted in sscanf's result, hence 6. Comparing it with the text's length refuses
    // anything after the last number.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d@%lld%n", &start.year, &start.month, &start.day, &start.hour,
                    &start.minute, &anchor, &used) != 6 ||
        static_cast<size_t>(used) != text.size())
        return nullptr;
    if (!JapanMomentOf(start.year, start.month, start.day, start.hour, start.minute, 0) || anchor < 0)
        return nullptr;
    return std::make_unique<ShiftedWallClock>(start, static_cast<std::time_t>(anchor));
}

LocalTime ShiftedWallClock::now() const {
    // A machine clock set before the anchor counts as no time elapsed, so this clock never shows a
    // time before its start. 125 elapsed seconds give two minutes and second 5.
    const long long elapsed = std::max<long long>(0, static_cast<long long>(std::time(nullptr) - m_anchor));
    LocalTime r = m_start.plusMinutes(static_cast<int>(elapsed / 60));
    r.second = static_cast<int>(elapsed % 60);
    return r;
}

}  // namespace kestrova
