#include "sites/StandInWeek.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "core/HtmlDocument.h"
#include "core/HtmlElement.h"
#include "core/TextHelpers.h"

namespace kestrova::sites {

namespace {

// Seconds since 1970 of a civil date and time taken as UTC (no time zone is involved: the clock
// only ever compares and adds its own values).
std::time_t CivilSeconds(int y, int m, int d, int hh, int mm) {
    // Years are counted from March, so a leap day is the last day of its year and shifts no later
    // month.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 years, 719468 those from 0000-03-01 to 1970-01-01. For 1970-01-01:
    // era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
    const long long days = era * 146097 + static_cast<long long>(doe) - 719468;
    return static_cast<std::time_t>(days * 86400 + hh * 3600 + mm * 60);
}

std::time_t ProcessStart() {
    // Taken at the first call and kept, so clocks built later without an anchor agree with earlier
    // ones.
    static const std::time_t started = std::time(nullptr);
    return started;
}

// "9:55" or "15:30" as minutes of the day; -1 when it is not a time.
int MinuteOfText(const std::string& text) {
    int h = 0, m = 0;
    char rest = 0;
    // A character after the minutes makes sscanf return 3, so "9:55x" is refused while "9:55"
    // gives 595.
    if (std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &rest) != 2 || h < 0 || h > 23 || m < 0 || m > 59)
        return -1;
    return h * 60 + m;
}

std::vector<std::vector<std::string>> TableRows(const std::string& page) {
    std::vector<std::vector<std::string>> out;
    if (page.empty()) return out;
    HtmlDocument doc;
    doc.load(page, "UTF-8");
    for (const HtmlElement* table : doc.getElementsByTagName("table")) {
        const std::vector<HtmlElement*> rows = table->rows();
        // Row 0 holds the headings; the rows of all tables go into one list.
        for (size_t r = 1; r < rows.size(); ++r) {
            std::vector<std::string> cells;
            for (const HtmlElement* cell : rows[r]->cells()) cells.push_back(Trim(cell->innerText()));
            out.push_back(std::move(cells));
        }
    }
    return out;
}

}  // namespace

bool StandInClock::Parse(const std::string& value, std::time_t& start, std::time_t& anchor, bool& anchored) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, used = 0;
    // %n is not counted in the result, so five means all numbers were read; `used` is then where
    // the optional "@S" begins.
    if (std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &used) != 5) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59) return false;
    start = CivilSeconds(y, mo, d, h, mi);
    anchored = false;
    const std::string rest = value.substr(static_cast<size_t>(used));
    if (rest.empty()) return true;
    if (rest[0] != '@' || rest.size() < 2 || rest.find_first_not_of("0123456789", 1) != std::string::npos)
        return false;
    anchor = static_cast<std::time_t>(std::stoll(rest.substr(1)));
    anchored = true;
    return true;
}

std::optional<StandInClock> StandInClock::FromOptions(const SiteOptions& options) {
    const std::string value = options.value("clock");
    StandInClock clock;
    bool anchored = false;
    if (value.empty() || !Parse(value, clock.m_start, clock.m_anchor, anchored)) return std::nullopt;
    if (!anchored) clock.m_anchor = ProcessStart();
    return clock;
}

std::time_t StandInClock::now() const {
    // With a start of 09:30 and an anchor 600 real seconds ago this is 09:40.
    return m_start + (std::time(nullptr) - m_anchor);
}

std::string StandInClock::dayKey() const {
    const std::time_t t = now();
    std::tm tm{};
    // m_start was computed as UTC, so it must be split as UTC too; local time would shift the hour
    // and perhaps the day.
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

int StandInClock::minuteOfDay() const {
    return secondOfDay() / 60;
}

int StandInClock::secondOfDay() const {
    const std::time_t t = now();
    std::tm tm{};
    gmtime_r(&t, &tm);
    return (tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec;
}

long long DayNumber(const std::string& dayKey) {
    // Checked first because stoi throws on text without digits.
    if (dayKey.size() != 8 || dayKey.find_first_not_of("0123456789") != std::string::npos) return -1;
    const std::time_t t = CivilSeconds(std::stoi(dayKey.substr(0, 4)), std::stoi(dayKey.substr(4, 2)),
                                       std::stoi(dayKey.substr(6, 2)), 0, 0);
    return static_cast<long long>(t / 86400);
}

std::vector<WeekRace> ReadWeekDay(const SiteOptions& options, const std::string& dayKey) {
    if (dayKey.size() != 8 || dayKey.find_first_not_of("0123456789") != std::string::npos) return {};
    // The pages of a day are read once per data folder: every page request of the JRA site asks.
    static std::mutex mutex;
    static std::map<std::string, std::vector<WeekRace>> read;
    const std::string key = options.dataFolder + "|" + dayKey;
    {
        // Held only for the lookup, not while files are read. Two threads may thus read the same
        // day at once; both store the same races.
        std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = read.find(key); it != read.end()) return it->second;
    }
    std::vector<WeekRace> races;
    // Timetable: date, course code, race, race key, meeting, grade, name, conditions, post, course, runners.
    for (const auto& c : TableRows(ReadDataFile(options, "vendor/bgmdata/SCA" + dayKey + ".html"))) {
        // The cells up to c[9] are used below, and WeekRace cuts the day and race number out of a
        // 16-character key.
        if (c.size() < 10 || c[3].size() != 16) continue;
        WeekRace race;
        race.raceKey = c[3];
        race.meeting = c[4];
        race.name = c[6].empty() ? c[7] : c[6];
        race.course = c[9];
        race.postMinute = MinuteOfText(c[8]);
        races.push_back(std::move(race));
    }
    // Runners: date, race, race key, bracket, number, name, sex-age, weight, body weight, jockey, trainer.
    for (const auto& c : TableRows(ReadDataFile(options, "vendor/bgmdata/SYB" + dayKey + ".html"))) {
        // Runners whose race key is not in the timetable are dropped by the loop below.
        if (c.size() < 11) continue;
        for (WeekRace& race : races)
            if (race.raceKey == c[2])
                race.runners.push_back({c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]});
    }
    std::lock_guard<std::mutex> lock(mutex);
    // A day without pages is stored as an empty list too, so files added later are not seen until
    // the process restarts.
    read[key] = races;
    return races;
}

bool ResultPublished(const WeekRace& race, const std::optional<StandInClock>& clock, bool hasFixedPage) {
    const std::string day = race.dayKey();
    if (!clock) return day < kSaleDay || (day == kSaleDay && hasFixedPage);
    const std::string today = clock->dayKey();
    // Eight-digit days compare as text in date order.
    if (today != day) return today > day;
    // A post time of 15:30 is minute 930, so the result is out from 935. A race without a readable
    // post time (-1) waits until the day has passed.
    return race.postMinute >= 0 && clock->minuteOfDay() >= race.postMinute + kResultDelayMinutes;
}

}  // namespace kestrova::sites
