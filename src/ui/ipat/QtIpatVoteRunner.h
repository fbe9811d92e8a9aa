#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "ipat/AnswerWeighing.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatDriver.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatVoteDriver.h"
#include "ipat/VoteOutcome.h"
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
        std::function<void()> refreshPanel;  // after a vote that bought: the side panel reads IPAT again
        std::function<void()> contestOffer;  // after a vote that completed
    };
    // `windows` null: the program's registry. `list` is the purchase list the records come from
    // (read only: the journal keeps each bet's whole row; the bet window names its list before
    // each vote); null: the journal's rows are made from the records (race, type, Ｎｏ,
    // combination, stake).
    QtIpatVoteRunner(QtWindowRegistry* windows, const Grid* list, Hooks hooks = {},
                     IpatTimeouts timeouts = IpatTimeouts(), IpatJournal journal = IpatJournal::Default());

    void listOfVote(const Grid& list) override { m_list = &list; }
    void writeBackWith(std::function<bool()> writeBack) override { m_writeBack = std::move(writeBack); }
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
    const VoteOutcome& outcome() const { return m_outcome; }
    // The window left on the confirmation page by the last confirm vote; null when none.
    frmIpatBr* confirmWindow() const;

private:
    JournalBet rowOf(const IpatVoteRec& rec) const;
    void closeWindows();
    QtWindowRegistry* windows() const;
    // The per-bet question; true when it was answered. `evidence` null: the balance page told nothing.
    bool AskEach(const JournalPass& pass, const std::string& details, std::vector<IpatVoteRec>& records,
                 const IpatVoteDriver::BalanceEvidence* evidence);
    // The checks of an answer (AnswerWeighing.h) asked in order: true when every one was answered
    // はい; else `reopen` tells whether the list of bets is to open again.
    static bool ChecksPass(const std::vector<AnswerCheck>& checks, bool& reopen);
    // The user's answer "bought" for those bets of the pass (all of them, or the ticked ones),
    // recorded in the journal already: the pending records of the bets that neither the purchase
    // list nor the bet window's rows waiting for it hold under that receipt yet become accepted
    // with it; no other record is taken for the pass (PassRows.h).
    void MarkBought(const JournalPass& pass, const std::vector<JournalBet>& bets, const std::string& receipt,
                    const std::string& time, std::vector<IpatVoteRec>& records);
    // Marks the pending records that are the pass's `bets` not `held` elsewhere as accepted under the
    // pass's account cell, `receipt` and `time`.
    void MarkRecords(const JournalPass& pass, const std::vector<JournalBet>& bets, const std::vector<bool>& held,
                     const std::string& receipt, const std::string& time, std::vector<IpatVoteRec>& records) const;
    // What was bought is kept, then the boxes waiting are shown.
    void keep();

    QtWindowRegistry* m_windows;
    const Grid* m_list;
    Hooks m_hooks;
    IpatTimeouts m_timeouts;
    IpatJournal m_journal;
    IpatVoteSettings m_settings;
    VoteOutcome m_outcome{m_journal};
    std::function<bool()> m_writeBack;
    std::vector<std::string> m_unknownOfVote;  // this vote's passes whose outcome was unknown at its end
    QPointer<frmIpatBr> m_confirm;
    // Held from the start of run() until the end box of finish() is answered (IpatBusy.h).
    std::optional<IpatVoteHold> m_hold;
};

// The balance page's figures about an unknown pass as the question shows them.
std::string EvidenceText(const IpatVoteDriver::BalanceEvidence& evidence);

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
// Lower than the passes known bought explain ("%1" by how much, "%2" the pass's total): a page
// not yet up to date, or the day's total started again.
inline constexpr const char* kBalanceFell =
    "IPATの当日購入額は、この投票で確認済みの購入を差し引くと投票前より %1 減っていて、比べられませんでした"
    "（この投票の合計 %2）。";
// Added to each of the three above.
inline constexpr const char* kBalanceElsewhere = "この間に同じ口座でほかに購入した分も、この増減に含まれます。";
// Files in the journal's folder that the journal did not write ("%1" their names).
inline constexpr const char* kSetAside =
    "IPAT投票の記録フォルダーに、このプログラムが書いたものではないファイルがありました。\r\n"
    "記録としては使わず、記録フォルダーの中の「aside」へ移しました。\r\n%1";
// Rows left out because a pass bought them and they are not yet in the purchase list.
inline constexpr const char* kBoughtLocked = kIpatBetBoughtText;
// Rows left out because a pass bought them and the purchase list holds them, but the disk has not
// confirmed them yet.
inline constexpr const char* kBoughtUnconfirmedLocked = kIpatBetUnconfirmedText;
inline constexpr const char* kReceiptPrompt = "IPATの投票履歴に表示されている、この投票の受付番号を入力してください。";
inline constexpr const char* kReceiptNotDigits = "受付番号は数字で入力してください。";
// The vote is refused while a row may already have been bought.
inline constexpr const char* kLocked = kIpatBetLockedText;
inline constexpr const char* kConfirmOpen =
    "IPAT投票の合計金額入力画面が開いています。\r\n閉じて新しい投票を始めますか？";
// Followed by the names of the journal's files that could not be read or written.
inline constexpr const char* kJournalUnreadable =
    "IPAT投票の記録を読めないファイルがあります。\r\n確認できるまで投票できません。";
// The settings file cannot keep the member tag of the account slot in use ("%1" the file): a
// purchase could not be recorded with its member, so the vote is not made.
inline constexpr const char* kMemberNotKept =
    "設定ファイル（%1）に書き込めないため、IPAT口座の会員を記録できません。\r\n"
    "購入を正しく記録できないので、投票しませんでした。\r\n"
    "設定ファイルに書き込めるようにしてから、もう一度投票してください。";
// A pass bought and recorded whose rows the purchase list cannot take ("%1" the file and why).
inline constexpr const char* kListNotWritten =
    "IPATで購入された買い目を購入リストに書き込めませんでした。\r\n%1\r\n"
    "書き込めるようになるまで、これらの買い目は投票できません。";
}  // namespace ipat_vote_text

}  // namespace kestrova
