#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrova {

// The TARGET frontier JV file names of the meetings the calendar's race board shows, one entry
// per board column: index 1 = column A, 2 = B, 3 = C (index 0 unused). An empty entry means that
// the column has no meeting. The board fills them; the mark export reads them.
extern std::array<std::string, 4> TfScFileNm;  // the meeting's master page, "SC26206.html"
extern std::array<std::string, 4> TfUmFileNm;  // the meeting's mark file, "UM262中.DAT"
extern std::array<std::string, 4> TfJyoCD;     // the meeting's JyoCD, "06"

// For slot 1, 2 or 3 sets TfScFileNm(slot) to "SC" + the two-digit year (characters 3-4 of the
// race key) + the kai (characters 11-12) without leading zero + the JyoCD (characters 9-10) +
// ".html", and TfUmFileNm(slot) to "UM" + the same year and kai + the one-character racecourse
// name + ".DAT". Other slots change nothing. A key that is not 16 digits changes nothing and is
// logged as "MakeScFN<<description>>".
void MakeScFN(const std::string& raceKey, int16_t slot);

}  // namespace kestrova
