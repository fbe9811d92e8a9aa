#pragma once

#include <cstdint>
#include <string>

#include "core/Grid.h"

namespace kestrova {

// Shows the race's purchase list settled against the race's refunds in DividendArr (the caller
// loads them with DividendCsvToArr just before; records of other races are ignored).
//
// No purchase list: count 0, True, grid untouched. A settled copy (<RaceKey>r.lst) is loaded as
// it stands. Otherwise every row of the purchase list is settled (vote state "3", the hit
// cells, final odds, payout and balance; paying rows light green) and, only when the race has
// refunds, the settled copy is written atomically, so that a race without refunds is settled
// again at its next opening. `count` = rows shown. A damaged line, or a row whose payout does not
// fit, is left out and reported (ListFile::ReportDamaged) while the other rows settle; then, as
// with refunds that lost a line, no settled copy is written. False (logged) when a file cannot be
// read, holds damaged lines alone, or the settled copy cannot be written.
bool VoteCsvRst(const std::string& raceKey, Grid& grid, int32_t& count);

}  // namespace kestrova
