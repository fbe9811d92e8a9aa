#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ipat/IpatJournal.h"
#include "ipat/IpatVoteDriver.h"

namespace kestrova {

// The user's answer about a pass whose outcome is unknown, weighed against what IPAT told: the
// receipt's bet count and the rise of the day's purchases on the balance page. An answer that
// disagrees is asked about once more before it is recorded.
struct AnswerCheck {
    enum class Kind {
        TickCount,      // the ticks are not the receipt's count
        ShortOfRise,    // the ticked bets add up to less than the pass's whole total, which the rise covers
        NothingBought,  // "not bought" while the rise is the pass's whole total
    };
    Kind kind;
    std::string question;  // the box's text; はい lets the answer stand
    // What いいえ does: true, the list of bets opens again; false, the pass stays unknown.
    bool noReopens;
};

// The checks a per-bet answer (`bought[k]` for the k-th bet of `pass`) must pass, in order: the
// receipt's count (when it stated one), then the balance (`evidence` null: it could not be read):
// nothing ticked is the answer "not bought" (WeighNotBought); without a count from the receipt,
// some ticked adding up to less than the pass's total while the rise is at least that total asks,
// naming the ticked total, the rise and the pass's total.
std::vector<AnswerCheck> WeighBetAnswer(const JournalPass& pass, const std::vector<bool>& bought,
                                        const IpatVoteDriver::BalanceEvidence* evidence);

// The one rule for "could this pass have been bought?": the balance was read (`evidence` not
// null) and the rise the passes known bought do not explain is at least the pass's total.
bool CouldHaveBeenBought(const IpatVoteDriver::BalanceEvidence* evidence);

// The answer "not bought" for a whole pass (or nothing ticked): asked once more when the pass
// could have been bought.
std::optional<AnswerCheck> WeighNotBought(const IpatVoteDriver::BalanceEvidence* evidence);

// The amount as the boxes show it: "1,200円".
std::string YenText(long long yen);

// A box's text with its first `marker` ("%1", "%2", ...) replaced by `value`.
std::string ReplaceArg(std::string text, const std::string& value, const char* marker = "%1");

namespace ipat_vote_text {
// "Not bought" while the balance rose by at least the pass's total ("%1" the rise, "%2" the total).
inline constexpr const char* kNotBoughtCheck =
    "IPATの当日購入額は %1 増えていて、この投票の合計 %2 以上です。\r\n"
    "本当に購入されていなかったとして、これらの買い目を投票できる状態に戻しますか？";
// The per-bet answer's ticks are not the receipt's count ("%1" counted, "%2" ticked).
inline constexpr const char* kTickCount =
    "IPATの受付ベット数は %1件ですが、チェックが付いている買い目は %2件です。\r\n"
    "このチェックのまま確定しますか？\r\n　はい：確定する\r\n　いいえ：チェックをやり直す";
// The ticked bets add up to less than the rise, which covers the pass's whole total ("%1" the
// ticked total, "%2" the rise, "%3" the pass's total).
inline constexpr const char* kTickedShortOfRise =
    "チェックが付いている買い目の合計は %1 ですが、IPATの当日購入額は %2 増えています（この投票の合計 "
    "%3）。\r\n"
    "チェックのない買い目は、購入されていなかったものとして投票できる状態に戻ります。\r\n"
    "このチェックのまま確定しますか？\r\n　はい：確定する\r\n　いいえ：チェックをやり直す";
}  // namespace ipat_vote_text

}  // namespace kestrova
