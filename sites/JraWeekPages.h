#pragma once

#include <functional>
#include <map>
#include <string>

#include "sites/SiteServer.h"

namespace kestrova::sites {

// What the week's pages answer to one posted code of the stand-in JRA site.
struct WeekPageAnswer {
    bool handled = false;  // false: the code is none of the week's, the data files answer it
    int status = 200;      // 404 for a race whose result is not out yet
    std::string body;      // UTF-8
};

// The code of the data files (routes) that begins with `prefix` (a page code without its "/xx"
// check part), "" when none does.
using RoutedCode = std::function<std::string(const std::string& prefix)>;

// The result chain (accessS.html) of every day of the vendor data: meeting pages that list the
// races whose result is out (ResultPublished) and their result pages, with the refunds, built in
// the markup of the real pages from the vendor's timetable and runners. A race whose result page
// is a data file is listed with that file's code and left to it.
WeekPageAnswer WeekResultPage(const SiteOptions& options, const std::string& code, const RoutedCode& routed);

// The odds chain (accessO.html): meeting pages with a link per race and bet type (枠連 only where it
// is sold; the data files' code where they answer the page, as `routed` finds it), and for the
// codes the data files do not answer the odds pages of each race: win/place and the six
// combination bet types (JraOddsPages.h).
WeekPageAnswer WeekOddsPage(const SiteOptions& options, const std::string& code, const RoutedCode& routed);

// The odds chain's first page (`page`, Shift_JIS bytes: the real page listing the sale week's
// meetings) as the site answers it: under the clock in another week of the vendor data, its
// "今週のオッズ" panels list that week's meetings instead.
std::string WeekOddsSelectPage(const SiteOptions& options, const std::string& page);

// An odds page of the odds chain (Shift_JIS bytes) as the site answers `code`: the real frame's
// caption "最終オッズ" stays once the race's result is out (ResultPublished; `routed` finds a result
// data file as for WeekResultPage); before that it becomes the caption of odds still on sale, the
// site's time followed by "現在オッズ" ("14時50分現在オッズ").
std::string WeekOddsCaption(const SiteOptions& options, const std::string& code, const std::string& page,
                            const RoutedCode& routed);

// A starter's odds as a race's win/place page lists them: 単勝 and the low end of 複勝.
struct WinPlaceOdds {
    double win = 0;
    double place = 0;
};

// The win/place odds of every race of a day, by race key and horse number ("07"), as the odds
// chain serves them: read from the data files' page where routes.txt lists the race's page, else
// the race's market (RaceOutcome.h). A horse without odds (scratched) is not listed.
std::map<std::string, std::map<std::string, WinPlaceOdds>> DayWinPlaceOdds(const SiteOptions& options,
                                                                           const std::string& dayKey);

}  // namespace kestrova::sites
