#pragma once

#include <cstdint>
#include <string>

#include "core/Grid.h"

namespace kestrova {

// The 30 columns of the vote history grid.
namespace hist {
constexpr int kRaceKey1 = 0, kRaceKey2 = 1, kVoteState = 2, kSikiCd = 3, kHit1 = 4, kSortKey = 11, kNo = 12,
              kDate = 13, kJyo = 14, kRace = 15, kStatus = 16, kSikiName = 17, kKumi = 18, kOdds = 19,
              kNinki = 20, kStake = 21, kExpected = 22, kFinalOdds = 23, kPayout = 24, kBalance = 25,
              kAccount = 26, kReceipt = 27, kVoteTime = 28, kRefunds = 29;
constexpr int kColumns = 30;
}  // namespace hist

// Lists every stored bet (every appdata/IpatLst/*.lst that is not a settled copy "…r.lst") that
// passes the filters into the history grid, newest meeting first, each row settled against its
// race's refund list file.
//
// Filters: with dateFrom, dateTo and jyoName empty and voteKind "----" every row passes;
// otherwise dateFrom ≤ yyyymmdd ≤ dateTo (as text), the racecourse name when one is given, and
// the vote kind ("----" any, "0000", "9999", "8888" = neither of those).
//
// `count`: -1 when there is no purchase list at all, 0 when no row passed (grid untouched),
// otherwise the number of rows listed. A line that is not a whole record (wrong field count, a
// last line cut short, a key that is not a date, an account outside 0..2, a stake above 999,900
// or one that cannot be settled) is left out with an error line in the log. A purchase list that
// cannot be read is logged and left out, the others are still listed, and one warning names every
// such list; the result is then False (with `count` for what was read), otherwise True.
// The grid is filled only at the end, from row 1 (rows added as needed).
bool VoteCsvHist(Grid& grid, const std::string& dateFrom, const std::string& dateTo,
                 const std::string& jyoName, const std::string& voteKind, int32_t& count);

}  // namespace kestrova
