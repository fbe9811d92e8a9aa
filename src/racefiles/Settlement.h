#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/Currency.h"

namespace kestrova {

// The settlement of one purchase row against the refunds of its race held in DividendArr
// (only the records of that race among the first DividendCnt count).
//
// Final odds = refund / 100; payout = stake × refund / 100 (refunds are per 100 yen);
// balance = payout − stake. A row without a hit has final odds 0 and payout 0, unless the race's
// runners (DividendRunners) make it a returned bet: then final odds 1, payout = stake, balance 0.
class Settlement {
public:
    struct Figures {
        std::array<std::string, 7> hits;  // "KumiCode:refund" of the row's bet type, refund order
        std::string finalOdds;            // shortest decimal text, "0" without a hit
        std::string payout;               // "#,##0", "0" without a hit
        Currency payoutValue;
        bool returned = false;  // the stake came back: a horse of the bet was scratched
    };

    // Settles a row of bet type `sikiCd`, combination `kumiText` (display text, "01－05") and
    // stake `stakeText` (thousands separators allowed) against the refunds of `raceKey`. With
    // `withRefunds` false only the "no hit" figures are produced. False when a hit's stake or
    // refund is not a number (`error` says which).
    static bool Settle(std::string_view raceKey, std::string_view sikiCd, std::string_view kumiText,
                       std::string_view stakeText, bool withRefunds, Figures& out, std::string& error);

    // payout − stake as "#,##0"; false when either is not a number.
    static bool Balance(std::string_view payoutText, std::string_view stakeText, std::string& balance,
                        std::string& error);

    // refund / 100 as the shortest decimal text: 350 gives "3.5", 100 gives "1".
    static std::string FinalOdds(Currency refund);
};

}  // namespace kestrova
