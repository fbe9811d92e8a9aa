/*
 * Builds the meetings and races the site sells out of one day's card, and decides whether a set of
 * bets may still be bought. IpatSaleDay fixes the day; the lists for that day and for the
 * following one both come from CardMeetings, and IpatVoteMeetings joins them for the vote page and
 * for IpatBetsOnSale. No list is kept between calls, so the answers follow the site's clock.
 */
#include "sites/IpatTimetable.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "core/RaceCodes.h"
#include "sites/IpatPageKit.h"
#include "sites/StandInWeek.h"

namespace kestrova::sites {

namespace {

// The going of each racecourse's meeting, as the top page states it.
std::string ConditionOf(const std::string& course) {
    static const std::map<std::string, std::string> kConditions = {
        {"中山", "天候： 晴 芝： 良 ダート： 良"},
        {"中京", "天候： 曇 芝： 稍重 ダート： 重"},
        {"阪神", "天候： 小雨 芝： 良 ダート： 稍重"},
    };
    // A racecourse that is not in the table, such as 小倉, gets the fair-weather text and not an
    // empty one.
    const auto it = kConditions.find(course);
    return it == kConditions.end() ? "天候： 晴 芝： 良 ダート： 良" : it->second;
}

// A meeting of `weekday` at racecourse `code` ("06"), meeting `kai` and day `day` (two digits each).
IpatMeeting MeetingOf(const std::string& code, const std::string& kai, const std::string& day,
                      const std::string& weekday) {
    IpatMeeting m;
    m.course = GET_JYOMEI(code);
    m.label = "第" + kai + "回  " + m.course + "競馬  第" + day + "日  （" + weekday + "）";
    m.condition = ConditionOf(m.course);
    // IpatBetsOnSale finds a bet's meeting again by this text, so it must stay equal to what the
    // vote page posts back.
    m.voteText = m.course + "(" + weekday + ")";
    m.voteValue = code + kai + day;
    return m;
}

// A post time of 945 (15:45) gives a closing minute of 943.
IpatRace RaceAt(int number, int postMinute) {
    return {number, postMinute, postMinute - kIpatClosingMinutes};
}

// The day after `day` ("yyyymmdd"); "" when `day` is not a day.
std::string NextDayKey(const std::string& day) {
    const long long number = DayNumber(day);
    if (number < 0) return {};
    // Midnight UTC of the next day. gmtime_r carries month and year ends over without the
    // machine's time zone: 20260331 gives 20260401.
    const std::time_t t = static_cast<std::time_t>((number + 1) * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

// The meetings of the card of `day`, in racecourse order.
std::vector<IpatMeeting> CardMeetings(const IpatStandIn& state, const std::string& day) {
    SiteOptions data;
    data.dataFolder = state.dataFolder();
    const std::string weekday = WeekdayOfDayKey(day);
    // The card's races by meeting (date, racecourse, meeting and day: the first 14 characters of
    // the race key), in racecourse order.
    std::map<std::string, std::vector<IpatRace>> byMeeting;
    // A post minute of 2 or less would close at midnight or before, so the race is left out; a
    // meeting with no other race does not appear.
    for (const WeekRace& race : ReadWeekDay(data, day))
        if (race.postMinute > kIpatClosingMinutes)
            byMeeting[race.raceKey.substr(0, 14)].push_back(RaceAt(race.number(), race.postMinute));
    std::vector<IpatMeeting> meetings;
    for (auto& [key, races] : byMeeting) {
        // The key "20260322060208" gives racecourse "06", meeting "02" and day "08".
        IpatMeeting m = MeetingOf(key.substr(8, 2), key.substr(10, 2), key.substr(12, 2), weekday);
        m.races = std::move(races);
        meetings.push_back(std::move(m));
    }
    return meetings;
}

}  // namespace

std::string IpatSaleDay(const IpatStandIn& state) {
    SiteOptions clockOnly;
    clockOnly.switches["clock"] = state.value("clock");
    if (const auto clock = StandInClock::FromOptions(clockOnly)) return clock->dayKey();
    return kSaleDay;
}

std::vector<IpatMeeting> IpatMeetings(const IpatStandIn& state) {
    const std::string day = IpatSaleDay(state);
    std::vector<IpatMeeting> meetings = CardMeetings(state, day);
    if (!meetings.empty()) {
        IpatMeeting extra = MeetingOf("10", "01", "06", WeekdayOfDayKey(day));
        extra.onCard = false;
        // RaceAt is called again so that the closing minute moves too: a post minute of 600
        // becomes 605, closing at 603.
        for (const IpatRace& r : meetings.front().races)
            extra.races.push_back(RaceAt(r.number, r.postMinute + 5));
        meetings.push_back(std::move(extra));
    }
    return meetings;
}

std::vector<IpatMeeting> IpatAdvanceMeetings(const IpatStandIn& state) {
    if (state.nowMinutes() < kIpatAdvanceSalesMinute) return {};
    std::vector<IpatMeeting> meetings = CardMeetings(state, NextDayKey(IpatSaleDay(state)));
    // The clock counts minutes of the sale day, so it cannot be compared with tomorrow's closing
    // minutes; the flag makes IpatRaceOnSale skip that comparison.
    for (IpatMeeting& m : meetings) m.advance = true;
    return meetings;
}

std::vector<IpatMeeting> IpatVoteMeetings(const IpatStandIn& state) {
    std::vector<IpatMeeting> meetings = IpatMeetings(state);
    std::erase_if(meetings, [](const IpatMeeting& m) { return !m.onCard; });
    for (IpatMeeting& m : IpatAdvanceMeetings(state)) meetings.push_back(std::move(m));
    return meetings;
}

// One bet whose meeting or race is not found, or is closed, fails the whole list; an empty list
// passes.
bool IpatBetsOnSale(const IpatStandIn& state, const std::vector<LedgerBet>& bets) {
    const std::vector<IpatMeeting> meetings = IpatVoteMeetings(state);
    const int now = state.nowMinutes();
    for (const LedgerBet& bet : bets) {
        bool onSale = false;
        for (const IpatMeeting& m : meetings) {
            // The weekday in the text keeps 中山(土) apart from 中山(日) when both days are on sale.
            if (m.voteText != bet.jyo) continue;
            for (const IpatRace& r : m.races)
                if (std::to_string(r.number) == bet.race) onSale = IpatRaceOnSale(m, r, now);
        }
        if (!onSale) return false;
    }
    return true;
}

std::string IpatClosedRacePage() {
    return ipat_kit::page("IPAT",
                          "    <div class=\"sb_message\">\n"
                          "      <p>発売締切時刻を過ぎたため、投票を受け付けることができませんでした。</p>\n"
                          "    </div>\n");
}

}  // namespace kestrova::sites
