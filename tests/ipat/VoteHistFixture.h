#pragma once

#include <filesystem>
#include <string>

#include "core/Options.h"
#include "racefiles/DividendList.h"

namespace kestrova::test {

// Puts the fixture purchase lists and refund lists (tests/fixtures/ipat) into the install
// folder's appdata: three races, 2024/06/01 東京11R (automatic votes, 1,000 yen staked, 853 paid),
// 2024/06/02 東京10R (confirm votes, 1,000 staked, 1,200 paid), 2024/06/09 中山1R (a simulated
// vote, no refunds yet).
inline void UseVoteHistFixture(const std::filesystem::path& home) {
    IpatAcctNames = {"口座A", "口座B", "口座C"};
    DividendArr.clear();
    DividendCnt = 0;
    std::filesystem::create_directories(home / "appdata");
    std::filesystem::copy(std::string(KESTROVA_FIXTURES) + "/ipat", home / "appdata",
                          std::filesystem::copy_options::recursive);
}

}  // namespace kestrova::test
