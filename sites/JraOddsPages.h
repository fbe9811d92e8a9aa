#pragma once

#include <string>

#include "sites/RaceOutcome.h"
#include "sites/SiteServer.h"

namespace kestrova::sites {

// The combination odds pages of a race of the stand-in week (UTF-8), in the markup of the site's
// odds pages: the frame of the real win/place page with the race's heading, its odds list holding
// one table per leading horse (per bracket for 枠連). `kind` is the bet type's digit of the page
// code: '3' 枠連, '4' 馬連, '5' ワイド, '6' 馬単, '7' 3連複, '8' 3連単. The odds of a combination are
// what its pool pays on it (RaceOutcome.h; ワイド a range), so that a winning combination alone
// pays its odds on the result page; a combination with a scratched horse reads "取消". "" for another kind, for 枠連 of a race of 8
// runners or fewer (not sold) or when the frame is missing.
std::string CombinationOddsPage(const SiteOptions& options, const WeekRace& race, const Outcome& o, char kind);

// Whether 枠連 is sold for a race: more than 8 runners on the card.
inline bool BracketQuinellaSold(const WeekRace& race) {
    return race.runners.size() > 8;
}

}  // namespace kestrova::sites
