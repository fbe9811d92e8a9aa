#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Grid.h"
#include "racefiles/OddsKaimeRec.h"

namespace kestrova {

// The refunds of one race, loaded by DividendCsvToArr. DividendCnt is the only bound readers
// use: a race without a refund list file sets it to 0 and leaves the list as it was.
extern std::vector<OddsKaimeRec> DividendArr;
extern int32_t DividendCnt;
// The number of damaged lines the last DividendCsvToArr left out: while it is not 0 the race's
// refunds are incomplete, and no settlement is kept for good.
extern int32_t DividendDamagedCnt;

// Writes the refund list file of `raceKey` (appdata/DividendLst/<yyyymm>/<RaceKey>.lst) from the
// refund rows of a result grid (17 columns; column 2 a bet-type name, 3 the combination "3-7",
// 4 the refund "1,230円", 5 the popularity "5番人気"). One line per refund row in grid order:
// RaceKey1, RaceKey2, SikiCD, bet-type name, KumiCode, refund digits, popularity.
// Blanks and line breaks inside the refund and popularity cells are dropped. False (logged) for
// an invalid key, a combination that does not fit its bet type, a refund that is not a whole
// number of yen, or a write that fails; the previous file then stays as it was. A grid without refund rows does not
// replace a file that already holds refunds (a later page that lost its refund table must not
// wipe published refunds); with no file yet it writes an empty one. True when written.
// The grid's runner rows of the race are written beside it (RaceRunners.h) just before it.
bool DividendGridToCsv(const std::string& raceKey, const Grid& grid);

// Loads the refund list file of `raceKey` into DividendArr and DividendCnt. True when the file
// is missing (DividendCnt 0) or was read. A damaged line (cut short, not seven quoted values, a
// refund that is not a whole number of yen) is left out, counted in DividendDamagedCnt and
// reported (ListFile::ReportDamaged); the whole lines load. False (logged, nothing loaded) when
// the file cannot be read. The runners written beside it are loaded into DividendRunners.
bool DividendCsvToArr(const std::string& raceKey);

// True when the refund record belongs to `raceKey` (its RaceKey1 and RaceKey2 joined).
bool IsRefundOf(const OddsKaimeRec& refund, std::string_view raceKey);

// The number of records among the first DividendCnt of DividendArr that belong to `raceKey`.
int32_t RaceDividendCount(std::string_view raceKey);

// The KumiCode of a refund combination "3-7" for a SikiCD 0..7, as the refund file stores it.
// False for a combination that does not fit the bet type (`error` says why).
bool RefundKumiCode(int sikiCd, std::string_view combination, std::string& code, std::string& error);

}  // namespace kestrova
