#pragma once

#include <string>
#include <vector>

namespace kestrova {

// Writes ZaREroz/USGN<first eight characters of raceKey>.CSV for an outside program: the lines
// (built by the analysis window's all-races batch as "RaceKey1;RaceKey2;two-digit horse;mark")
// from index 0, each followed by CR LF, up to the first empty entry and at most 1000. Creates
// ZaREroz when missing. The file is replaced atomically; False (logged) when it cannot be.
bool UserSgnKVRCsvOut(const std::string& raceKey, const std::vector<std::string>& lines);

}  // namespace kestrova
