/*
 * Gives the time from a replaceable source and converts between moments and Japan's calendar. The
 * conversions add or subtract a fixed nine hours around UTC functions, so the machine's zone plays
 * no part. The source is shared and guarded by one mutex; the calendar functions hold no state.
 */
#include "core/ProgramClock.h"

#include <cstdio>
#include <mutex>

namespace kestrova {

namespace {
constexpr std::time_t kJapanOffset = 9 * 3600;

// A static inside a function is built at first use, so the clock also works when called during the
// start-up of other globals.
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}
std::function<std::time_t()>& clockSource() {
    static std::function<std::time_t()> source;
    return source;
}

// The year with four digits at least (strftime's %Y gives years before 1000 fewer).
std::string dateText(const std::tm& tm, const char* separator) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%s%02d%s%02d", tm.tm_year + 1900, separator, tm.tm_mon + 1, separator,
                  tm.tm_mday);
    return buf;
}
}  // namespace

// The source is copied under the lock but called after it is released: a clock function that
// itself calls ProgramTime or SetProgramClock would otherwise block on the mutex, which is not
// recursive.
std::time_t ProgramTime() {
    std::function<std::time_t()> source;
    {
        std::lock_guard<std::mutex> lock(clockMutex());
        source = clockSource();
    }
    return source ? source() : std::time(nullptr);
}

std::tm ProgramJapanTime() {
    return JapanTime(ProgramTime());
}

std::string ProgramTimeText() {
    return JapanTimeText(ProgramTime());
}

void SetProgramClock(std::function<std::time_t()> clock) {
    std::lock_guard<std::mutex> lock(clockMutex());
    clockSource() = std::move(clock);
}

std::tm JapanTime(std::time_t t) {
    // Japan's clock is UTC's nine hours on: no zone file, no daylight saving.
    const std::time_t shifted = t + kJapanOffset;
    // Because t was shifted first, the UTC fields read as Japan's: 20:00 UTC gives 05:00 on the
    // next day.
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    return tm;
}

std::string JapanTimeText(std::time_t t) {
    const std::tm tm = JapanTime(t);
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return dateText(tm, "/") + time;
}

std::string JapanDayKey(std::time_t t) {
    return dateText(JapanTime(t), "");
}

bool IsCalendarDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays.
    if (month < 1 || month > 12 || day < 1) return false;
    // 2000 is a leap year and 1900 is not, so February has 29 and 28 days.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<std::time_t> JapanMomentOf(int year, int month, int day, int hour, int minute, int second) {
    // Checked first because JapanMoment would carry a bad field over into another date without
    // complaint.
    if (!IsCalendarDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    return JapanMoment(year, month, day, hour, minute, second);
}

std::time_t JapanMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, whatever the local zone: 1970-01-01 09:00 in Japan gives
    // 32400 - 32400 = 0.
    return timegm(&tm) - kJapanOffset;
}

// The helpers below share the position k and move it forward, so the order of the calls follows
// the text: "2016/5/7 10:00" gives "20160507".
std::string DayKeyOfTimeText(const std::string& text) {
    size_t k = 0;
    // A run of 1..`most` digits at k, read as a number; -1 when there is none.
    auto number = [&](size_t most) {
        int value = 0;
        const size_t start = k;
        while (k < text.size() && k - start < most && text[k] >= '0' && text[k] <= '9') {
            value = value * 10 + (text[k] - '0');
            ++k;
        }
        return k == start ? -1 : value;
    };
    auto separator = [&] {
        if (k >= text.size() || (text[k] != '/' && text[k] != '-')) return false;
        ++k;
        return true;
    };
    const int year = number(4);
    // k must be 4, so a shorter year fails here; a fifth digit fails as a missing separator.
    if (k != 4 || !separator()) return "";
    const int month = number(2);
    if (month < 1 || month > 12 || !separator()) return "";
    const int day = number(2);
    // A missing day arrives as -1 and is rejected here too.
    if (!IsCalendarDate(year, month, day)) return "";
    // The date ends there: a blank before the time, or the end of the text.
    if (k < text.size() && text[k] != ' ') return "";
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d", year, month, day);
    return key;
}

}  // namespace kestrova
