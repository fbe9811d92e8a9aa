#pragma once

#include <QPointer>
#include <functional>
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

    // Asks about every pass of the race whose outcome is unknown; an answer "bought" marks the
    // matching pending records as accepted with the pass's receipt. True when none is left.
    bool AskUnknown(const std::string& raceKey, std::vector<IpatVoteRec>& records);

    IpatJournal& journal() { return m_journal; }
    // The window left on the confirmation page by the last confirm vote; null when none.
    frmIpatBr* confirmWindow() const;

private:
    JournalBet rowOf(const IpatVoteRec& rec) const;
    void closeWindows();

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
    "　はい：購入されていた\r\n　いいえ：購入されていなかった\r\n　キャンセル：まだ確認していない";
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
