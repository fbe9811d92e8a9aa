#pragma once

#include <string>
#include <vector>

#include "sites/IpatStandIn.h"

namespace kestrova::sites {

// The sales of the stand-in IPAT site, taken from the race card the vendor and JRA stand-ins serve
// (StandInWeek.h): the meetings of the day it sells, in racecourse order, and for each race its
// post time from the card and its closing time kIpatClosingMinutes before it. There is no second
// timetable: a race is sold until its closing time and never at or after its post time. As IPAT
// does, the site sells a race day's races from the evening before (kIpatAdvanceSalesMinute, in
// Japan's time like every time of the site): on Saturday evening Sunday's races are on sale besides
// any of Saturday still open.

// Minutes before its post time that a race's sales close.
inline constexpr int kIpatClosingMinutes = 2;
// The minute of the day (17:00) from which the next day's races are on sale.
inline constexpr int kIpatAdvanceSalesMinute = 17 * 60;

struct IpatRace {
    int number = 0;      // 1..12
    int postMinute = 0;  // minutes after midnight, from the race card
    int closingMinute = 0;
};

struct IpatMeeting {
    std::string label;      // "第02回  中山競馬  第08日  （日）"
    std::string condition;  // "天候： 晴 芝： 良 ダート： 良"
    std::string course;     // "中山"
    std::string voteText;   // the vote page's option text, "中山(日)"
    std::string voteValue;  // the vote page's option value, racecourse, meeting and day numbers "060208"
    bool onCard = true;     // false for the extra meeting that only "meetings=4" shows
    bool advance = false;   // a meeting of the next day, sold ahead: every race on sale
    std::vector<IpatRace> races;
};

// The day the site sells, "yyyymmdd": the stand-in clock's day when the switch "clock" is set,
// else the sample sale day (kSaleDay).
std::string IpatSaleDay(const IpatStandIn& state);

// The meetings of the race card of the sale day (none when the card has no race that day),
// followed by one extra meeting that is on no card (小倉, five minutes after the first meeting),
// for the tests of a page with more meetings than the program reads.
std::vector<IpatMeeting> IpatMeetings(const IpatStandIn& state);

// The meetings of the card of the day after the sale day, sold ahead (the top page's "前日発売"):
// none before kIpatAdvanceSalesMinute of the sale day.
std::vector<IpatMeeting> IpatAdvanceMeetings(const IpatStandIn& state);

// Whether a race of a meeting is on sale at minute `now` of the sale day.
inline bool IpatRaceOnSale(const IpatMeeting& meeting, const IpatRace& race, int now) {
    return meeting.advance || now < race.closingMinute;
}

// The meetings the vote page offers: those of the card of the sale day, then those sold ahead.
std::vector<IpatMeeting> IpatVoteMeetings(const IpatStandIn& state);

// Whether every bet's race (its meeting's option text and race number, "中山(日)", "11") is a race
// of the card on sale at the site's time, of the sale day or sold ahead.
bool IpatBetsOnSale(const IpatStandIn& state, const std::vector<LedgerBet>& bets);

// The page that refuses a vote on a race whose sales have closed.
std::string IpatClosedRacePage();

}  // namespace kestrova::sites
