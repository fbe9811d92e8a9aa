#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Page codes of the JRA site: a code is cut out of a page from its seven-character marker
// ("pw15orl") up to, not including, the next apostrophe. Positions below count UTF-16 code units
// from 1.
//   meeting-level code: 10-11 racecourse, 12-15 year, 16-17 kai, 18-19 day, 20-27 date yyyymmdd
//   race-level code:    10-11 racecourse, 12-15 year, 16-17 kai, 18-19 day, 20-21 race number
// Race key (16): 1-8 date, 9-10 racecourse, 11-12 kai, 13-14 day, 15-16 race number.

// Every code beginning with `marker` in page order, duplicates kept. A marker with no apostrophe
// after it ends the collection.
std::vector<std::string> CollectPageCodes(std::string_view page, std::string_view marker);

// Meeting rule: date, racecourse, year, kai and day of the code equal those of the race key.
bool MeetingCodeMatches(std::string_view code, std::string_view raceKey);
// Race-number rule: characters 20-21 of the code equal the race number of the key.
bool RaceNumberMatches(std::string_view code, std::string_view raceKey);
// Choice rule: racecourse, year, kai, day and race number equal those of the key.
bool RaceCodeChosen(std::string_view code, std::string_view raceKey);

// True when a code is written in the page-code alphabet: ASCII letters, digits and "/", at least
// one character. Codes cut out of a page that hold anything else are not sent.
bool IsPageCode(std::string_view code);

// The form body that sends a code: "cname=" and the code percent-encoded, every byte but the
// unreserved characters (letters, digits, "-", ".", "_", "~") as "%XX" ("/" as "%2F").
std::string CnameBody(std::string_view code);

}  // namespace kestrova
