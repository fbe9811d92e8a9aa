/*
 * Builds the receipt texts that end a vote, from the passes it is given and with no state of its
 * own. lineOf words one pass, ReceiptLines joins the lines and adds the total, and CompletionText
 * and StoppedText put the message around them.
 */
#include "ipat/VoteReceipts.h"

#include "core/Currency.h"

namespace kestrova {

namespace {
std::string yen(long long value) {
    return FormatThousands(Currency::fromInt(value)) + "円";
}

// Blanks and line breaks off both ends.
std::string trimmed(const std::string& text) {
    const char* blank = " \t\r\n";
    const size_t first = text.find_first_not_of(blank);
    // Text of blanks alone comes back empty, which makes lineOf fall back on the receipt number.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

std::string lineOf(const PassReceipt& pass) {
    std::string line = trimmed(pass.text);
    if (line.empty()) line = "受付番号：" + pass.receipt + " 受付ベット数：" + std::to_string(pass.bets);
    return line + " 購入金額：" + yen(pass.yen);
}
}  // namespace

std::string ReceiptLines(const std::vector<PassReceipt>& passes) {
    std::string lines;
    long long bets = 0, total = 0;
    for (const PassReceipt& pass : passes) {
        lines += (lines.empty() ? "" : "\r\n") + lineOf(pass);
        bets += pass.bets;
        total += pass.yen;
    }
    // A single pass needs no total, as its line already says it. Passes of 3 bets for 300 yen and
    // 2 for 1000 add up to 5 bets and 1300 yen.
    if (passes.size() > 1)
        lines += "\r\n合計 受付ベット数：" + std::to_string(bets) + " 購入金額：" + yen(total);
    return lines;
}

std::string CompletionText(const std::vector<PassReceipt>& passes, const std::string& lastReceiptText) {
    return "投票が完了しました。\r\n" + (passes.empty() ? lastReceiptText : ReceiptLines(passes));
}

std::string StoppedText(const std::string& stop, const std::vector<PassReceipt>& passes, int unbought,
                        long long unboughtYen) {
    if (passes.empty()) return stop;
    std::string bought = std::string(ipat_vote_text::kBoughtBeforeStop) + "\r\n" + ReceiptLines(passes);
    if (unbought > 0) {
        std::string left = ipat_vote_text::kNotBoughtLine;
        left.replace(left.find("%1"), 2, std::to_string(unbought));
        left.replace(left.find("%2"), 2, yen(unboughtYen));
        bought += "\r\n\r\n" + left;
    }
    // An empty `stop` leaves no blank lines at the top.
    return stop.empty() ? bought : stop + "\r\n\r\n" + bought;
}

}  // namespace kestrova
