#pragma once

#include <string>
#include <vector>

namespace kestrova {

// One pass a vote bought, as the box that ends the vote names it.
struct PassReceipt {
    std::string text;     // IPAT's receipt text for the pass; empty when none was read (a pass
                          // the user answered bought)
    std::string receipt;  // the receipt number
    int bets = 0;         // the bets bought
    long long yen = 0;    // their total
};

// The passes bought, one a line in the words of IPAT's receipt: its receipt text (or, without one,
// "受付番号：" and "受付ベット数："), then " 購入金額：" and the yen; with two passes or more a
// last line "合計 受付ベット数：… 購入金額：…". Empty when nothing was bought.
std::string ReceiptLines(const std::vector<PassReceipt>& passes);

// The box of an automatic vote that completed: "投票が完了しました。" and the passes' lines
// (`lastReceiptText`, IPAT's last receipt text, when no pass is known).
std::string CompletionText(const std::vector<PassReceipt>& passes, const std::string& lastReceiptText);

// The box that ends a vote that stopped: its message (`stop`; empty when the vote stopped without
// one, as after the user's answer), then the passes it bought under a line that says so and, when
// `unbought` bets of the vote (`unboughtYen` yen in all) were not bought, a line that says how many
// stay in the list unvoted and what they come to. The message alone when nothing was bought.
std::string StoppedText(const std::string& stop, const std::vector<PassReceipt>& passes, int unbought = 0,
                        long long unboughtYen = 0);

namespace ipat_vote_text {
// Leads the passes a stopped vote bought.
inline constexpr const char* kBoughtBeforeStop = "この投票で購入されたのは次の分です。";
// Follows them when bets of the vote were not bought ("%1" how many, "%2" their yen).
inline constexpr const char* kNotBoughtLine =
    "残りの%1件（%2）の買い目は購入されていません。未投票のまま買い目リストに残っています。";
}  // namespace ipat_vote_text

}  // namespace kestrova
