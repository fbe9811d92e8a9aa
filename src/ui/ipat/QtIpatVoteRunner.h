#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "ipat/IpatDriver.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatVoteDriver.h"
#include "purchase/PurchaseArea.h"

namespace kestrova {

class QtWindowRegistry;
class frmIpatBr;

// The vote of the bet window's purchase list on IPAT: the communication dialog, the IPAT browser
// window and its vote driver, the journal's recovery and its questions about passes whose outcome
// is unknown, and after the rows are written back the completion message, the side panel's
// refresh and the contest offer.
class QtIpatVoteRunner : public IpatVoteRunner {
public:
    struct Hooks {
        std::function<void()> refreshPanel;  // after an automatic vote: the side panel reads IPAT again
        std::function<void()> contestOffer;  // after a vote that completed
    };
    // `windows` null: the program's registry. `list` is the purchase list the records come from
    // (read only: the journal keeps each bet's whole row; the bet window names its list before
    // each vote); null: the journal's rows are made from the records (race, type, Ｎｏ,
    // combination, stake).
    QtIpatVoteRunner(QtWindowRegistry* windows, const Grid* list, Hooks hooks = {},
                     IpatTimeouts timeouts = IpatTimeouts(), IpatJournal journal = IpatJournal::Default());

    void listOfVote(const Grid& list) override { m_list = &list; }
    bool run(std::vector<IpatVoteRec>& records) override;
    void finish(bool saved) override;

    // Asks about every pass of the race whose outcome is unknown, each only once its settle time
    // (IpatSettleSec) since the submit has passed; an answer "bought" marks the matching pending
    // records as accepted with the pass's receipt (all of them, or those the user ticked).
    // `evidence` holds what IPAT's balance page said about passes of this vote. True when none is
    // left.
    using Evidence = std::map<std::string, IpatVoteDriver::BalanceEvidence>;
    bool AskUnknown(const std::string& raceKey, std::vector<IpatVoteRec>& records, const Evidence& evidence = {});
    // Waits, showing the countdown in the communication dialog, until the settle time has passed
    // since the pass's submit, or since now (`fromNow`: the vote has just ended its request).
    void Settle(const JournalPass& pass, bool fromNow = false);

    IpatJournal& journal() { return m_journal; }
    // The window left on the confirmation page by the last confirm vote; null when none.
    frmIpatBr* confirmWindow() const;

private:
    JournalBet rowOf(const IpatVoteRec& rec) const;
    void closeWindows();
    QtWindowRegistry* windows() const;
    // The per-bet question; true when it was answered.
    bool AskEach(const JournalPass& pass, const std::string& details, std::vector<IpatVoteRec>& records);
    // Marks the pending records of those bets accepted with the receipt.
    void MarkBought(const std::string& raceKey, const std::vector<JournalBet>& bets, const std::string& acctNo,
                    const std::string& receipt, const std::string& time, std::vector<IpatVoteRec>& records) const;

    QtWindowRegistry* m_windows;
    const Grid* m_list;
    Hooks m_hooks;
    IpatTimeouts m_timeouts;
    IpatJournal m_journal;
    IpatVoteSettings m_settings;
    std::vector<std::string> m_bought;
    QPointer<frmIpatBr> m_confirm;
};

namespace ipat_vote_text {
// Asked for each pass whose outcome is unknown, with its details.
inline constexpr const char* kUnknownQuestion =
    "購入されたかどうか確認できていないIPAT投票があります。\r\n\r\n%1\r\n\r\n"
    "IPATの投票履歴（照会メニュー）で確認した結果を選んでください。\r\n"
    "　はい：購入されていた（全部または一部）\r\n　いいえ：購入されていなかった\r\n　キャンセル：まだ確認していない";
// After "bought": whether every bet of the pass was ("%1" the number of bets).
inline constexpr const char* kAllBought =
    "この投票の%1件すべてが購入されていましたか？\r\n"
    "　はい：すべて購入されていた\r\n　いいえ：一部だけ購入されていた";
// The per-bet question: the pass's bets are listed below it, each with a tick.
inline constexpr const char* kEachQuestion =
    "購入されたかどうか確認できていないIPAT投票があります。\r\n\r\n%1\r\n\r\n"
    "IPATの投票履歴（照会メニュー）で購入されていた買い目にチェックを付け、受付番号を入力してください。\r\n"
    "チェックのない買い目は、購入されていなかったものとして投票できる状態に戻ります。";
// A receipt that counted other than the pass sent ("%1" counted, "%2" sent).
inline constexpr const char* kReceiptCounted = "IPATの受付ベット数は %1件でした（送信 %2件）。";
// IPAT's balance page read before the vote and after the settle time: "%1" the rise the passes
// known bought do not explain and "%2" the unknown pass's total; without a rise "%1" the total.
inline constexpr const char* kBalanceRose =
    "IPATの当日購入額は、この投票で確認済みの購入のほかに %1 増えています（この投票の合計 %2）。";
inline constexpr const char* kBalanceSame =
    "IPATの当日購入額は、この投票で確認済みの購入のほかには増えていません（0円、この投票の合計 %1）。";
// "Not bought" while the balance rose by exactly the pass's total ("%1" the total).
inline constexpr const char* kNotBoughtCheck =
    "IPATの当日購入額は、この投票の合計と同じ %1 増えています。\r\n"
    "本当に購入されていなかったとして、これらの買い目を投票できる状態に戻しますか？";
// Files in the journal's folder that the journal did not write ("%1" their names).
inline constexpr const char* kSetAside =
    "IPAT投票の記録フォルダーに、このプログラムが書いたものではないファイルがありました。\r\n"
    "記録としては使わず、記録フォルダーの中の「aside」へ移しました。\r\n%1";
inline constexpr const char* kReceiptPrompt = "IPATの投票履歴に表示されている、この投票の受付番号を入力してください。";
inline constexpr const char* kReceiptNotDigits = "受付番号は数字で入力してください。";
// The vote is refused while a row may already have been bought.
inline constexpr const char* kLocked = kIpatBetLockedText;
inline constexpr const char* kConfirmOpen =
    "IPAT投票の合計金額入力画面が開いています。\r\n閉じて新しい投票を始めますか？";
inline constexpr const char* kJournalUnreadable =
    "IPAT投票の記録を読めないファイルがあります。\r\n確認できるまで投票できません。";
}  // namespace ipat_vote_text

}  // namespace kestrova
