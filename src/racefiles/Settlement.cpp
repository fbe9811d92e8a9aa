#include "racefiles/Settlement.h"

#include <algorithm>
#include <limits>

#include "core/KumiText.h"
#include "racefiles/DividendList.h"
#include "racefiles/RaceRunners.h"

namespace kestrova {

std::string Settlement::FinalOdds(Currency refund) {
    return Currency::fromRaw(refund.raw() / 100).toString();
}

bool Settlement::Settle(std::string_view raceKey, std::string_view sikiCd, std::string_view kumiText,
                        std::string_view stakeText, bool withRefunds, Figures& out, std::string& error) {
    out = Figures{};
    if (withRefunds) {
        size_t used = 0;
        const size_t bound = std::min(DividendArr.size(), static_cast<size_t>(std::max(DividendCnt, 0)));
        for (size_t i = 0; i < bound && used < out.hits.size(); ++i) {
            const auto& d = DividendArr[i];
            if (d.SikiCD == sikiCd && IsRefundOf(d, raceKey)) out.hits[used++] = d.Kumi + ":" + d.Odds;
        }
        const std::string code = CutHA(kumiText);
        for (const auto& cell : out.hits) {
            const size_t colon = cell.find(':');
            if (colon == std::string::npos || cell.substr(0, colon) != code) continue;
            const std::string refundText = cell.substr(colon + 1);
            const auto refund = ParseCurrency(refundText);
            if (!refund) {
                error = "refund \"" + refundText + "\" is not a number";
                return false;
            }
            const auto stake = ParseCurrency(stakeText);
            if (!stake) {
                error = "stake \"" + std::string(stakeText) + "\" is not a number";
                return false;
            }
            out.finalOdds = FinalOdds(*refund);
            const __int128 raw =
                static_cast<__int128>(stake->raw()) * refund->raw() / (100 * Currency::kScale);
            if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min()) {
                error = "payout of stake " + std::string(stakeText) + " at refund " + refundText +
                        " does not fit (Overflow)";
                return false;
            }
            out.payout = FormatThousands(Currency::fromRaw(static_cast<int64_t>(raw)));
            out.payoutValue = ParseCurrency(out.payout).value_or(Currency());
            break;
        }
    }
    if (withRefunds && out.finalOdds.empty() && IsReturnedBet(raceKey, sikiCd, kumiText)) {
        // A bet on a horse scratched before the start: the stake comes back.
        const auto stake = ParseCurrency(stakeText);
        if (!stake) {
            error = "stake \"" + std::string(stakeText) + "\" is not a number";
            return false;
        }
        out.returned = true;
        out.finalOdds = "1";
        out.payout = FormatThousands(*stake);
        out.payoutValue = *stake;
    }
    if (out.finalOdds.empty()) out.finalOdds = "0";
    if (out.payout.empty()) {
        out.payout = "0";
        out.payoutValue = Currency();
    }
    return true;
}

bool Settlement::Balance(std::string_view payoutText, std::string_view stakeText, std::string& balance,
                         std::string& error) {
    const auto payout = ParseCurrency(payoutText);
    const auto stake = ParseCurrency(stakeText);
    if (!payout || !stake) {
        error = "payout \"" + std::string(payoutText) + "\" or stake \"" + std::string(stakeText) +
                "\" is not a number";
        return false;
    }
    const auto difference = payout->checkedSub(*stake);
    if (!difference) {
        error = "balance of payout " + std::string(payoutText) + " and stake " + std::string(stakeText) +
                " does not fit (Overflow)";
        return false;
    }
    balance = FormatThousands(*difference);
    return true;
}

}  // namespace kestrova
