#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sites/SiteServer.h"
#include "sites/StandInWeek.h"

namespace kestrova::sites {

// Pieces of the stand-in JRA site's made pages: the frames of the real pages of data/jra with the
// race's own heading, and the page codes of the week's races.

// "07" -> "7"
std::string Plain(const std::string& number);

// `text` with the part between the first `from` and the next `to` replaced (the marks kept when
// `keepMarks`, else replaced with it); unchanged when either mark is missing.
std::string ReplaceBetween(const std::string& text, const std::string& from, const std::string& to,
                           const std::string& replacement, bool keepMarks);

// A page of data/jra as UTF-8 ("" when missing).
std::string Frame(const SiteOptions& options, const std::string& file);

// The bracket's image as the real pages show it (<img ... alt="枠1白" />).
std::string BracketImage(const std::string& bracket);

// "2026年3月21日（土曜） 2回中山7日"
std::string DateHeading(const WeekRace& race);

// The common heading of a race page: date line, post time, race number and name.
std::string RaceHeading(std::string page, const WeekRace& race);

// A range of odds as the odds pages write 複勝 and ワイド ("1.2-1.5" in its spans).
std::string OddsRange(const std::pair<double, double>& range);

// The check part of a made code ("/xx").
std::string Check(const std::string& prefix);

// The answers of data/jra/routes.txt: "<access page> <posted code>" -> the page file of data/jra.
using RouteTable = std::map<std::string, std::string>;
RouteTable LoadRoutes(const SiteOptions& options);

// The entry of `routes` for the access page ("accessO.html") whose code is `prefix` with its check
// part; routes.end() when there is none.
RouteTable::const_iterator FindRoute(const RouteTable& routes, const std::string& access,
                                     const std::string& prefix);

// The races of the meeting a code names: characters 10-11 the racecourse, 12-19 year, meeting and
// day, then (meeting codes) the date, or (race codes) the race number and the date. `raceKey` is
// set to the race a race code names.
std::vector<WeekRace> MeetingRaces(const SiteOptions& options, const std::string& code, bool raceCode,
                                   std::string& raceKey);

}  // namespace kestrova::sites
