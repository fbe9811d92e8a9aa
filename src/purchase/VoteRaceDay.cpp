#include "purchase/VoteRaceDay.h"

#include "core/ProgramClock.h"
#include "core/RaceCodes.h"

namespace kestrova {

namespace {
constexpr std::time_t kDay = 24 * 60 * 60;  // Japan keeps no daylight saving: every day is this long
}  // namespace

bool IsVoteDayRace(std::string_view raceKey, std::time_t now) {
    if (raceKey.size() < 8 || WeekdayOfDayKey(raceKey).empty()) return false;
    const std::string_view day = raceKey.substr(0, 8);
    return day == JapanDayKey(now) || day == JapanDayKey(now + kDay);
}

std::string VoteDayRefusalText(std::string_view raceKey) {
    const std::string key(raceKey);
    std::string course = key.size() >= 10 ? GET_JYOMEI(key.substr(8, 2)) : std::string();
    if (course.empty() && key.size() >= 10) course = "場コード" + key.substr(8, 2);
    std::string race;
    if (key.size() >= 16 && IsDigitKey(key.substr(14, 2), 2))
        race = std::to_string(std::stoi(key.substr(14, 2))) + "R";
    std::string date = MeetingDateText(key);
    if (date.empty()) date = key.substr(0, 8);
    return course + race + "（" + date + "）は本日・明日のレースではないため、IPAT投票できません。";
}

std::string VoteDayRefusal(const std::vector<IpatVoteRec>& records, std::time_t now) {
    for (const IpatVoteRec& rec : records)
        if (rec.VoteStat == 0 && !IsVoteDayRace(rec.RaceKey, now)) return VoteDayRefusalText(rec.RaceKey);
    return {};
}

}  // namespace kestrova
