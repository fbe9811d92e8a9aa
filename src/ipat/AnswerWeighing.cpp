/*
 * Weighs the user's answer about a pass against the receipt's count and the balance, and returns
 * the questions still to be asked. WeighBetAnswer compares the number of ticks first, then hands
 * an answer without ticks to WeighNotBought or compares the ticked total with the pass's. Both
 * balance questions depend on CouldHaveBeenBought. Nothing is shown or recorded here.
 */
#include "ipat/AnswerWeighing.h"

#include <algorithm>

#include "core/Currency.h"

namespace kestrova {

std::string ReplaceArg(std::string text, const std::string& value, const char* marker) {
    const size_t at = text.find(marker);
    // Exactly two characters are replaced, so a marker must be two long, like "%1"; a text without
    // it comes back unchanged.
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string YenText(long long yen) {
    return FormatThousands(Currency::fromInt(yen)) + "円";
}

bool CouldHaveBeenBought(const IpatVoteDriver::BalanceEvidence* ev) {
    // A total of 0 is ruled out first, as a rise of 0 would otherwise cover it. With a total of
    // 1,200, a rise of 1,500 passes and one of 1,100 does not.
    return ev && ev->passYen > 0 && ev->unexplainedYen >= ev->passYen;
}

std::optional<AnswerCheck> WeighNotBought(const IpatVoteDriver::BalanceEvidence* ev) {
    if (!CouldHaveBeenBought(ev)) return std::nullopt;
    return AnswerCheck{AnswerCheck::Kind::NothingBought,
                       ReplaceArg(ReplaceArg(ipat_vote_text::kNotBoughtCheck, YenText(ev->unexplainedYen)),
                                  YenText(ev->passYen), "%2"),
                       false};
}

std::vector<AnswerCheck> WeighBetAnswer(const JournalPass& pass, const std::vector<bool>& bought,
                                        const IpatVoteDriver::BalanceEvidence* ev) {
    std::vector<AnswerCheck> checks;
    const int ticked = static_cast<int>(std::count(bought.begin(), bought.end(), true));
    // A negative count means the receipt stated none; 0 is a real count and is compared.
    if (pass.receiptCount >= 0 && ticked != pass.receiptCount)
        checks.push_back(
            {AnswerCheck::Kind::TickCount,
             ReplaceArg(ReplaceArg(ipat_vote_text::kTickCount, std::to_string(pass.receiptCount)),
                        std::to_string(ticked), "%2"),
             true});
    // With nothing ticked the total is not weighed, but a TickCount question may already stand
    // before this one.
    if (ticked == 0) {
        if (auto check = WeighNotBought(ev)) checks.push_back(*check);
        return checks;
    }
    long long tickedYen = 0;
    for (size_t k = 0; k < bought.size() && k < pass.bets.size(); ++k)
        if (bought[k]) tickedYen += pass.bets[k].stakeYen();
    // A receipt's count says how many were bought: ticks that match it stand against the balance.
    if (pass.receiptCount < 0 && CouldHaveBeenBought(ev) && tickedYen < ev->passYen)
        checks.push_back(
            {AnswerCheck::Kind::ShortOfRise,
             ReplaceArg(ReplaceArg(ReplaceArg(ipat_vote_text::kTickedShortOfRise, YenText(tickedYen)),
                                   YenText(ev->unexplainedYen), "%2"),
                        YenText(ev->passYen), "%3"),
             true});
    return checks;
}

}  // namespace kestrova
