#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

class Grid;
class HtmlDocument;

// The combination bet types by SikiCD.
enum class CombinationKind : int { Waku = 2, UmaRen = 3, Wide = 4, UmaTan = 5, Fuku3 = 6, Tan3 = 7 };

// The odds table class of a kind ("basic narrow-xy umaren" …).
std::string_view CombinationTableClass(CombinationKind kind);

// Appends the race's block to a combination odds grid (7 columns) from a loaded odds page: the
// heading row, then one row per combination in page order (meeting key, race number, KumiCode,
// odds text), then the popularity in column 4. 枠連, 馬連, ワイド and 馬単 keep page order and rank
// with VarRank; ３連複 and ３連単 are sorted by odds (the heading row stays first, texts that are not
// numbers go last) and ranked in the same pass: 1 + the number of lower numeric odds, equal odds
// sharing a rank. After the call CurRow equals the grid's row count. Failures are logged as
// "label<<description>>".
void ParseCombinationOdds(CombinationKind kind, const HtmlDocument& page, Grid& grid, int32_t& CurRow,
                          std::string_view label);

}  // namespace kestrova
