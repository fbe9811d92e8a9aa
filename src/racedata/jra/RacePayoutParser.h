#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

class HtmlElement;

// One refund of a race result page: bet-type name (単勝, 複勝, 枠連, ワイド, 馬連, 馬単, ３連複, ３連単),
// the combination as the page writes it ("10", "4-10-11"), the refund per 100 yen as the page
// writes it followed by "円" ("1,880円") and the popularity followed by "番人気" ("10番人気").
struct RaceRestDivRec {
    std::string SikiName;
    std::string Kumi;
    std::string Refund;
    std::string Ninki;
};

// Reads the refund area of a result page (the element of class "refund_area"): every entry of
// every bet-type block in page order, dead heats included. An entry without a combination that
// reads as numbers joined by "-" (an unsold 枠連) yields nothing, as does a block whose bet type
// cannot be told. Failures are logged as "label<<description>>".
std::vector<RaceRestDivRec> ReadRacePayouts(const HtmlElement& root, std::string_view label);

}  // namespace kestrova
