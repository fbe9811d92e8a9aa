#pragma once

#include <string>

namespace kestrova {

// One picked combination or one refund. As a refund (a line of a refund list file) every field
// is the text read: `Kumi` the winning KumiCode, `Odds` the refund per 100 yen in yen.
struct OddsKaimeRec {
    std::string RaceKey1;
    std::string RaceKey2;
    std::string SikiCD;
    std::string SikiName;
    std::string Kumi;
    std::string Odds;
    std::string Ninki;
};

}  // namespace kestrova
