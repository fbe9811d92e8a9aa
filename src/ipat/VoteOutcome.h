#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/FileIO.h"
#include "ipat/IpatJournal.h"
#include "ipat/VoteReceipts.h"

namespace kestrova {

// What one IPAT vote has bought so far and what it has to tell the user, from the vote's start to
// its last return, whatever ends it. Passes known bought (by their receipt, or by the user's
// answer at the start of the vote or after a pass) are noted as they happen; commit() keeps them:
// the bet window marks their rows and writes them to the race's purchase list, then the journal
// records each pass as saved. The boxes the vote wants to show wait here until what was bought is
// committed, so no box reporting a failure comes before the rows it bought are kept.
class VoteOutcome {
public:
    // Marks the records accepted so far that the purchase list does not show yet ("済", account,
    // receipt, time) and writes them to the race's purchase-list file; false when the write
    // failed (the rows stay marked and are written at the next try).
    using WriteBack = std::function<bool()>;

    explicit VoteOutcome(IpatJournal& journal) : m_journal(journal) {}

    // A new vote: forgets the last one.
    void start(WriteBack writeBack);

    // A pass bought in this vote: its records are accepted (VoteStat 9) with its receipt.
    void bought(const std::string& passId);
    // The same, with what the box that ends the vote names of the pass; a pass named again
    // replaces its earlier receipt.
    void bought(const std::string& passId, const PassReceipt& receipt);
    // The passes this vote bought, as the box that ends it names them, in the order bought.
    std::vector<PassReceipt> receipts() const;
    // The journal could not record the pass as bought with that receipt and time (`what` the
    // error); each commit tries again while the pass still waits for its outcome, and the end of
    // the vote names it in a box when it could not.
    void journalFailed(const std::string& passId, const std::string& receipt, const std::string& time,
                       const std::string& what);
    // The vote's passes all succeeded and nothing is left pending (the driver's IpatVoteOK -1):
    // this vote's own result, which start() forgets, so no later vote reports it.
    void complete() { m_complete = true; }
    bool completed() const { return m_complete; }
    // The completion is reported once: false from here on.
    bool takeCompleted() {
        const bool was = m_complete;
        m_complete = false;
        return was;
    }

    // Bets this vote set out to buy that it did not buy and that stay in the list unvoted (not
    // left out, not waiting for an answer about their pass), and their stakes in yen: named when
    // the vote stopped.
    void unbought(int bets, long long yen) {
        m_unbought = bets;
        m_unboughtYen = yen;
    }
    int unbought() const { return m_unbought; }
    long long unboughtYen() const { return m_unboughtYen; }

    // Rows the vote left out because they may have been bought already.
    void leftOut(int rows) { m_leftOut += rows; }
    int leftOut() const { return m_leftOut; }

    // A box to show once what was bought is committed, in the order given.
    void report(const std::string& text) { m_reports.push_back(text); }
    // The box that tells how the vote failed; shown last.
    void fail(const std::string& text) { m_failure = text; }
    bool failed() const { return !m_failure.empty(); }
    // A vote that stopped after buying: the box that tells how it stopped (the failure, or else
    // the last report) goes last and names the passes bought (StoppedText); without such a box
    // they get one of their own. Nothing changes when nothing was bought.
    void nameBought();

    // Keeps what was bought: the bet window's write-back, then every bought pass saved in the
    // journal (rows the purchase list lacks appended). May run any number of times; true when
    // everything bought is in the purchase list. A pass whose rows the disk did not confirm stays
    // in the journal, not saved (IpatJournal::Saving::Unconfirmed), and is named in the end's box.
    bool commit();
    // As commit() when the bet window has already written back (`written` its result).
    bool commitJournal(bool written);

    // The boxes to show now, in order: the reports and, at the end of the vote (`atEnd`), a box
    // naming the passes the journal could not record and, for each, whether the race's purchase
    // list holds its rows as the list reads now, a box naming the files the vote changed that the
    // disk did not confirm, then the failure. Each is taken once.
    std::vector<std::string> takeBoxes(bool atEnd);

private:
    struct FailedWrite {
        std::string id, what;
        std::string receipt;  // the pass's receipt when the journal may not hold it
        std::function<bool(std::string& error)> retry;  // writes it again; empty: nothing to retry
        bool done = false;
    };
    void noteFailure(const std::string& id, const std::string& what, std::function<bool(std::string&)> retry,
                     const std::string& receipt = {});
    // Whether the race's purchase list holds every bet of the pass; empty when the pass cannot be read.
    std::optional<bool> inList(const FailedWrite& f) const;

    IpatJournal& m_journal;
    WriteBack m_writeBack;
    std::vector<std::string> m_bought;
    std::vector<std::string> m_saved;
    std::vector<std::pair<std::string, PassReceipt>> m_receipts;  // by pass id
    std::vector<std::string> m_unconfirmedPasses;  // bought, written, not confirmed: left in the journal
    std::vector<FailedWrite> m_failedWrites;
    std::vector<std::string> m_reports;
    std::string m_failure;
    int m_leftOut = 0;
    int m_unbought = 0;
    long long m_unboughtYen = 0;
    bool m_complete = false;
    bool m_listFailed = false;  // the bet window's last write-back failed
    UnconfirmedChanges m_unconfirmed;  // since the vote started, or since they were last named
};

namespace ipat_vote_text {
// A journal write failed during the vote ("%1" the pass, "%2" the journal's folder).
inline constexpr const char* kJournalWriteFailed =
    "IPAT投票の記録（%1）を保存できませんでした。\r\n"
    "%3\r\n"
    "ディスクの空き容量と、記録フォルダー（%2）に書き込めるかを確認してください。";
// The middle line of that box, as the purchase list was or was not written.
inline constexpr const char* kJournalListSaved = "購入済みの買い目は購入リストに保存してあります。";
inline constexpr const char* kJournalListNotSaved = "購入済みの買い目は、購入リストにも保存できていません。";
// The line the completion box adds when rows were left out ("%1" how many).
// Files changed that the disk did not confirm: the head, then for each kind of file the files
// (one a line) and what a power cut may cost there, then the tail.
inline constexpr const char* kUnconfirmedHead =
    "次のファイルに書き込みましたが、ディスクが書き込みを確認できませんでした。";
// The race's purchase list (or its folder) while the passes that bought its rows stay in the
// journal, to be written again.
inline constexpr const char* kUnconfirmedPurchaseList =
    "購入リストは書き込んだとおりに表示されますが、電源が切れると購入した買い目が失われることがあります。"
    "購入の記録は投票記録に残してあり、次の投票の前か次回の起動時に購入リストを書き直します。";
// The purchase list changed by no pass the journal keeps.
inline constexpr const char* kUnconfirmedPurchaseListAlone =
    "購入リストは書き込んだとおりに表示されますが、電源が切れると書き込んだ買い目が失われることがあります。";
// The saved list or its record.
inline constexpr const char* kUnconfirmedSavedList =
    "電源が切れると、保存した買い目のうち購入した分がまた表示されたり、"
    "購入していない買い目が表示されなくなったりすることがあります。";
// A pass file taken back before its purchase.
inline constexpr const char* kUnconfirmedPassRefused =
    "投票記録を確認できなかったため購入を中止しました。何も購入していません。"
    "電源が切れたあとにこの投票について尋ねられたときは、購入していないとお答えください。";
// Another file of the journal.
inline constexpr const char* kUnconfirmedJournal =
    "電源が切れると投票記録の変更が失われることがあります。その場合は次回の起動時に記録を確かめ直し、"
    "購入したかどうか分からない投票があれば改めてお尋ねします。";
// Any other file.
inline constexpr const char* kUnconfirmedOther = "電源が切れると、この変更が失われることがあります。";
// A change made good since: the file written whole again (or its folder changed and flushed
// again), which the disk confirmed. A mere flush of it again never confirms it.
inline constexpr const char* kUnconfirmedRewritten =
    "これらのファイルはその後あらためて書き直し、ディスクが書き込みを確認しました。";
inline constexpr const char* kUnconfirmedTail = "ディスクに異常がないか確認してください。";
inline constexpr const char* kLeftOutLine =
    "%1件の買い目は、すでに購入されている可能性があるため投票していません。";
}  // namespace ipat_vote_text

// The box naming `changes` (files the disk did not confirm), grouped by kind, each with what a
// power cut may cost there (a change made good since by a rewrite is said to be confirmed); `passesWait`
// tells whether bought passes stay in the journal to write the purchase list again. Empty when
// there are none.
std::string UnconfirmedFilesBox(const std::vector<UnconfirmedChange>& changes, const IpatJournal& journal,
                                bool passesWait);

}  // namespace kestrova
