#pragma once

#include <future>
#include <memory>
#include <string>

#include "core/Grid.h"
#include "core/TextMeasurer.h"

namespace kestrova {

class HtmlDocument;
class frmDG;

// The three member pages of the vendor data server the bet window reads for its race: the Orvel
// index of the day (horse table columns 12 and 13), the latest pre-race information of the race
// (columns 14, 15 and the body weight 21) and the favourite diagnosis of the day (the label
// lblRvLine). Each fetch has short time-outs; a failure while fetching or reading shows the
// warning box "<name><<description>>" and leaves what was written so far. The horse table is
// sorted by horse number before a page writes into it, and its drawing is always switched back on.

// The paths of the pages for a race key.
std::string OrvPagePath(const std::string& raceKey);   // /kestrova/orvdata/ORV<yymmdd>.html
std::string TyaPagePath(const std::string& raceKey);   // /kestrova/data/live/TYA<key>.html
std::string RvLinePagePath(const std::string& raceKey);  // /kestrova/data/trq/RV1N_<yyyymmdd>.html

// Time-outs of a member page request (milliseconds).
inline constexpr long kMemberConnectTimeoutMs = 3'000;
inline constexpr long kMemberTotalTimeoutMs = 8'000;

// The body weight column from weight W, change C and indicator S: "482(±0)", "482(-4)",
// "482(+6)", "*482" as it is (a "*" and 001..700), else "".
std::string TyaWeight(const std::string& weight, const std::string& change, const std::string& indicator);

// Readers of a loaded page. False with `error` set on a failure (a row beyond the table, a
// missing cell, a heading without ";"); what was written before it stays.
bool ApplyOrvPage(Grid& table, const HtmlDocument& page, const std::string& raceKey, std::string& error);
bool ApplyTyaPage(Grid& table, const HtmlDocument& page, std::string& error);
struct RvLineLabel {
    std::string caption;
    std::string tooltip;
};
bool ReadRvLinePage(const HtmlDocument& page, const std::string& raceKey, RvLineLabel& label, std::string& error);

// The procedures: each returns the HTTP status (0 when no status arrived). GetORV and GetTYA fit
// the table after a successful read; GetRvLine fills `label` (empty on any failure).
int GetORV(Grid& table, TextMeasurer& measurer, const std::string& raceKey);
int GetTYA(Grid& table, TextMeasurer& measurer, const std::string& raceKey);
int GetRvLine(const std::string& raceKey, RvLineLabel& label);

// A member page read ahead of its use: the status (0 when none arrived, `error` then says why)
// and the page when the status is 200.
struct MemberPage {
    int status = 0;
    std::unique_ptr<HtmlDocument> page;
    std::string error;
};
// The race's three member pages, read together while the race's other pages are read.
struct RaceMemberPages {
    MemberPage orv, tya, rvLine;
};
// Starts reading the race's member pages, each on a thread of its own; the future's value is all
// three (its destructor waits for them). The pages PrepareRaceMemberPages asked for moments ago
// (at most 3 s) are taken instead when they are this race's, from the same addresses.
std::future<RaceMemberPages> ReadRaceMemberPages(const std::string& raceKey);
// Asks for the race's member pages ahead of its set-up: the user has chosen the race, and what
// comes first (the race left saved, the bet window made, the race's other pages) runs while they
// come in. Pages asked for ahead and not taken are dropped once read.
void PrepareRaceMemberPages(const std::string& raceKey);
// Asks for every page of the race the user has just chosen ahead of its opening: the store's
// (frmDG::PrepareRace) and, when the store asked for those, the member pages.
void PrepareRacePages(frmDG& store, const std::string& raceKey);
// The procedures above over pages read ahead: the same writes, boxes, log lines and status.
int GetORV(Grid& table, TextMeasurer& measurer, const std::string& raceKey, MemberPage& read);
int GetTYA(Grid& table, TextMeasurer& measurer, MemberPage& read);
int GetRvLine(const std::string& raceKey, RvLineLabel& label, MemberPage& read);

}  // namespace kestrova
