#include "sites/JraPageKit.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "core/Encoding.h"
#include "sites/SiteNumbers.h"

namespace kestrova::sites {

namespace {

const char* const kBracketColours[] = {"白", "黒", "赤", "青", "黄", "緑", "橙", "桃"};

}  // namespace

std::string Plain(const std::string& number) {
    return std::to_string(std::stoi(number));
}

std::string ReplaceBetween(const std::string& text, const std::string& from, const std::string& to,
                           const std::string& replacement, bool keepMarks) {
    const size_t a = text.find(from);
    if (a == std::string::npos) return text;
    // The end mark is searched for behind the start mark, so `to` may be a common closing tag: the
    // first one after `from` ends the part.
    const size_t b = text.find(to, a + from.size());
    if (b == std::string::npos) return text;
    if (keepMarks) return text.substr(0, a + from.size()) + replacement + text.substr(b);
    return text.substr(0, a) + replacement + text.substr(b + to.size());
}

std::string Frame(const SiteOptions& options, const std::string& file) {
    return Cp932ToUtf8(ReadDataFile(options, "jra/" + file));
}

std::string BracketImage(const std::string& bracket) {
    const int b = std::clamp(std::stoi(bracket), 1, 8);
    return "<img src=\"/JRADB/img/waku/" + std::to_string(b) + ".png\" alt=\"枠" + std::to_string(b) +
           kBracketColours[b - 1] + "\" />";
}

std::string DateHeading(const WeekRace& race) {
    static const char* const kDays[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
    const int y = std::stoi(race.raceKey.substr(0, 4)), m = std::stoi(race.raceKey.substr(4, 2)),
              d = std::stoi(race.raceKey.substr(6, 2));
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    // Called to fill in tm_wday; it reads the fields as UTC, so the machine's time zone cannot
    // shift the weekday.
    timegm(&tm);
    return std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日（" +
           kDays[tm.tm_wday] + "） " + race.meeting;
}

std::string RaceHeading(std::string page, const WeekRace& race) {
    const std::string n = std::to_string(race.number());
    page = ReplaceBetween(page, "<div class=\"cell date\">", "</div>", DateHeading(race), true);
    char post[32];
    std::snprintf(post, sizeof post, "%d時%02d分", race.postMinute / 60, race.postMinute % 60);
    page = ReplaceBetween(page, "発走時刻：<strong>", "</strong>", post, true);
    page = ReplaceBetween(
        page, "<div class=\"race_number\">", "</div>",
        "<img src=\"/JRADB/img/race_number_main/race_num_" + n + ".png\" alt=\"" + n + "レース\">", true);
    return ReplaceBetween(page, "<span class=\"race_name\">", "</span>", race.name, true);
}

std::string OddsRange(const std::pair<double, double>& range) {
    return "<span class=\"inner\"><span class=\"min\">" + Fixed1(range.first) +
           "</span><span class=\"cap\">-</span><span class=\"max\">" + Fixed1(range.second) +
           "</span></span>";
}

RouteTable LoadRoutes(const SiteOptions& options) {
    RouteTable table;
    std::istringstream in(ReadDataFile(options, "jra/routes.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string page, code, file;
        if (fields >> page >> code >> file) table[page + " " + code] = file;
    }
    return table;
}

RouteTable::const_iterator FindRoute(const RouteTable& routes, const std::string& access,
                                     const std::string& prefix) {
    const std::string key = access + " " + prefix + "/";
    // If a key starts with the prefix and its slash, the first key not below them does. The slash
    // keeps a prefix ending "Z" from matching a code that goes on "Z99/".
    const auto at = routes.lower_bound(key);
    return at != routes.end() && at->first.rfind(key, 0) == 0 ? at : routes.end();
}

std::string Check(const std::string& prefix) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "/%02X", static_cast<unsigned>(Fnv(prefix) % 256));
    return buf;
}

std::vector<WeekRace> MeetingRaces(const SiteOptions& options, const std::string& code, bool raceCode,
                                   std::string& raceKey) {
    // A race code has its race number before the date, which moves the date two places on. In
    // "pw154ouS306202602081120260322Z", "06" stands at 9, "0208" at 15, "11" at 19 and "20260322"
    // at 21, giving the key "2026032206020811". A code too short for its date yields no races and
    // leaves raceKey as it was.
    const size_t dateAt = raceCode ? 21 : 19;
    if (code.size() < dateAt + 8) return {};
    const std::string jyo = code.substr(9, 2), kaiDay = code.substr(15, 4), date = code.substr(dateAt, 8);
    const std::string prefix = date + jyo + kaiDay;
    raceKey = raceCode ? prefix + code.substr(19, 2) : std::string();
    std::vector<WeekRace> races;
    for (WeekRace& race : ReadWeekDay(options, date))
        if (race.raceKey.rfind(prefix, 0) == 0) races.push_back(std::move(race));
    return races;
}

}  // namespace kestrova::sites
