#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Grid.h"

namespace kestrova {

class TextMeasurer;

// The vote history window's work without the window: the stored filter, laying out and filling
// the history grid, its colours and its totals.
namespace vote_hist {

inline constexpr uint32_t kHitColor = 0x00FF00;     // RGB(0, 255, 0)
inline constexpr uint32_t kEvenRowColor = 0xE6E6E6; // RGB(230, 230, 230)
inline constexpr const char* kNoData = "投票データはありません。";
inline constexpr const char* kNoMatch = "指定したフィルター条件で投票履歴はありません。";
inline constexpr const char* kDateOrder = "投票日の大小関係に矛盾があります。";

// The stored filter: dates yyyymmdd ("" no date filter), racecourse name ("" all) and vote kind.
struct Filter {
    std::string dateFrom, dateTo, jyoName;
    std::string voteKind = "----";
};

// The racecourse and vote-kind choices, "全て" first.
const std::vector<std::string>& JyoChoices();
const std::vector<std::string>& KindChoices();

// The filter the "フィルター実行" button applies from the combo texts, or nothing with the
// refusal text when the from-date is later than the to-date. An unknown kind keeps `current`'s.
std::optional<Filter> FilterFromChoices(const std::string& from, const std::string& to, const std::string& jyo,
                                        const std::string& kind, const Filter& current, std::string& refusal);

// The five totals, in the order "投票レース数", "購入額", "払戻額", "収　支", "回収率（％）".
using Totals = std::array<std::string, 5>;

struct Listing {
    int32_t count = 0;    // -1 no list file at all, 0 nothing passed the filter
    std::string message;  // the box to show ("" none)
    Totals totals{"0", "0", "0", "0", "0"};
};

// Lays out the 30-column grid, lists the stored bets that pass the filter, fits the columns,
// hides columns 0 to 11, colours the rows and totals them. Lists that cannot be read are left
// out (VoteCsvHist names them in a warning); the no-match text comes only when every list was
// read. Totals that do not fit the money type throw CurrencyOverflow.
Listing List(Grid& grid, const Filter& filter, TextMeasurer& measurer);

// The distinct race dates of the listed rows, newest first, written yyyy/mm/dd.
std::vector<std::string> Dates(const Grid& grid);

// The recovery rate text: payout / stake × 100 to one decimal, half away from zero, without
// trailing zeros ("85.3", "120"); "0" when the stake is 0.
std::string RecoveryRate(int64_t stakeYen, int64_t payoutYen);

}  // namespace vote_hist

}  // namespace kestrova
