#pragma once

#include <cstdint>
#include <string>

#include "core/Grid.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova {

// Shows the race's purchase list settled against the race's refunds in DividendArr (the caller
// loads them with DividendCsvToArr just before; records of other races are ignored).
//
// No purchase list: count 0, True, grid untouched. Otherwise the rows of SettledPurchaseRows are
// shown (paying rows light green, the vote mark light cyan); `count` = rows shown. False (logged)
// when SettledPurchaseRows fails; the rows it gave are shown all the same.
bool VoteCsvRst(const std::string& raceKey, Grid& grid, int32_t& count);

// Every row of the race's purchase list settled against the refunds of the race in DividendArr,
// as the settled copy holds them (vote state "3", the hit cells, final odds, payout and balance,
// amounts without separators). The rows of the settled copy (<RaceKey>r.lst) stay as they were
// settled; a purchase-list row the copy does not hold (written after the race was settled) is
// settled now and added after them, so the list is always whole. The settled copy is written
// (atomically) only when the race has refunds and every line settled; otherwise the race settles
// again at its next opening. A damaged line, or a row whose payout does not fit, is left out and
// reported (ListFile::ReportDamaged) while the other rows settle. Without a purchase list, the
// settled copy as it stands. With `loadRefunds`, the race's refunds are loaded (DividendCsvToArr)
// when rows are to be settled and those in DividendArr are not the race's. False (with `error`)
// when a file cannot be read, the purchase list holds damaged lines alone, or the settled copy
// cannot be written; `rows` then holds what could be read.
bool SettledPurchaseRows(const std::string& raceKey, std::vector<PurchaseRecord::Fields>& rows,
                         std::string& error, bool loadRefunds = false);

}  // namespace kestrova
