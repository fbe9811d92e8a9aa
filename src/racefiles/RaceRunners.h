#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

// The runners of a race as its result lists them, kept beside the race's refund list so that
// bets on horses scratched (取消) or excluded (除外) before the start settle as returned stakes.
// The refund list keeps its own format; this file is ours alone:
//
//   appdata/DividendLst/<yyyymm>/<RaceKey>.runners, list-file format, one line per runner:
//   RaceKey1, RaceKey2, place as the result writes it ("1", "取消", "除外", "中止"), bracket,
//   horse number as two digits.
struct RaceRunner {
    std::string RaceKey1;
    std::string RaceKey2;
    std::string Place;
    std::string Waku;
    std::string Umaban;
    // Scratched or excluded before the start; a runner that started and did not finish (中止)
    // is not.
    bool scratched() const { return Place == "取消" || Place == "除外"; }
};

// The runners of the race last loaded by LoadRaceRunners (empty when its result had no file).
extern std::vector<RaceRunner> DividendRunners;

// The runner rows of a result grid (a bracket 1 to 8 in column 3 and a horse number 1 to 18 in
// column 4; see DividendGridToCsv) as the runners file's text. Rows of other races are skipped.
std::string RunnersText(const std::string& raceKey, const Grid& grid);

// Loads the runners file of `raceKey` into DividendRunners. A missing file leaves it empty (no
// runner is known to be scratched); damaged lines are left out and reported. False when the file
// cannot be read.
bool LoadRaceRunners(const std::string& raceKey);

// True when a bet of bet type `sikiCd` ("0" to "7") on the display combination `kumiText`
// ("01－05", "3－5", "03→07→12") gets its stake back because of the runners in DividendRunners:
// for every bet type but 枠連, a horse of the bet was scratched; for 枠連, every horse of a bracket
// of the bet was scratched, or a same-bracket pair (3－3) has fewer than two starters.
bool IsReturnedBet(std::string_view raceKey, std::string_view sikiCd, std::string_view kumiText);

}  // namespace kestrova
