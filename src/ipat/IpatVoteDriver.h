#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ipat/IpatDriver.h"
#include "ipat/IpatJournal.h"
#include "ipat/IpatVoteScripts.h"
#include "ipat/VoteOutcome.h"
#include "purchase/IpatVoteRec.h"

namespace kestrova {

// What the vote was started with, taken once when the user said yes: a settings dialog saved
// during the vote changes nothing in it.
struct IpatVoteSettings {
    int16_t voteMode = 1;  // exactly 0: automatic voting; anything else: confirm voting
    std::string acctNo;    // "0".."2"
    std::string member;    // the tag of the member the slot names (ipat_account::MemberTag)
    bool confirm() const { return voteMode != 0; }
};

// The vote over the IPAT pages: log-in, then passes of at most 50 bets, each entered on a freshly
// opened vote page and then either shown to the user at the confirmation (confirm voting, one
// pass) or bought, with its receipt read (automatic voting). Every pass is written to the journal
// before its purchase is submitted; its outcome (bought, refused, unknown) is recorded there.
class IpatVoteDriver : public IpatDriver {
public:
    IpatVoteDriver(IpatBrowser& browser, IpatJournal& journal, IpatVoteSettings settings,
                   Timeouts timeouts = IpatTimeouts());

    // Confirm voting: called when the confirmation page is filled in and the bets are taken as
    // voted; it closes the communication dialog and shows the browser window.
    void setConfirmShown(std::function<void()> shown) { m_confirmShown = std::move(shown); }
    // Waits out the settle time of a pass whose outcome is unknown, once its request has been
    // ended: IPAT may still record a purchase it received. Without it nothing waits.
    void setSettle(std::function<void(const JournalPass&)> settle) { m_settle = std::move(settle); }
    // The vote's outcome record: told each pass bought and each failed journal write, and given
    // every box of a failing step (shown once what was bought is kept). Null: boxes show at once.
    void setOutcome(VoteOutcome* outcome) {
        m_outcome = outcome;
        if (outcome) setBoxes([outcome](const std::string& text) { outcome->report(text); });
    }

    // What IPAT's own balance page said about a pass whose outcome is unknown: how much the day's
    // purchases rose during this vote beyond the passes known bought, read after the settle time.
    struct BalanceEvidence {
        long long unexplainedYen = 0;
        long long passYen = 0;
    };
    // By pass id; a pass is missing when the balance page could not be read before or after.
    const std::map<std::string, BalanceEvidence>& evidence() const { return m_evidence; }

    // Votes the records whose VoteStat is 0. `rows` holds each record's purchase-list row (26
    // cells), in the same order, for the journal. IpatVoteOK -1 when every pass succeeded and
    // nothing is left pending (records left out at -1 do not count).
    void BrExec(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows);

    // One pass: opens the vote page and enters up to 50 pending records (VoteStat 0 to -1).
    void IpatVoteMenu(std::vector<IpatVoteRec>& list, int16_t& result);
    // Finishes the pass: the confirmation, then the purchase and its receipt (VoteStat -1 to 9).
    void IpatVoteEnd(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows, int16_t& result);

    // The passes of this vote whose outcome is unknown (their rows are locked).
    const std::vector<std::string>& unknownPasses() const { return m_unknown; }
    // Records entered in the last pass.
    int enteredInPass() const { return static_cast<int>(m_pass.size()); }

    // The page entry of a record: the four lists' texts, the units and the boxes to tick (枠連's
    // "99" only for the same bracket twice). False for a bet type the page has no boxes for.
    static bool EntryOf(const IpatVoteRec& rec, ipat_script::VoteBetEntry& entry, std::string& numberStep);
    // What the vote page answered when bet `listNo` could not be entered (`answer`: the failing step
    // and why, as EnterBet returns it), in words for the log: the option it lacks and what its list
    // offers instead, or the control it lacks.
    static std::string DescribeEntryFailure(const std::string& listNo, const ipat_script::VoteBetEntry& entry,
                                            const std::string& answer);
    // The confirmation's total line as digits: blanks, full-width blanks, commas, "合計金額" and
    // "円" removed.
    static std::string ParseTotal(const std::string& line);

private:
    void CheckDialogs(const std::string& where);
    // Refuses the vote, before anything is sent, when a pending record's race is not on Japan's
    // today or tomorrow by the program's clock: the box naming the race is shown (IpatErrMsg) and
    // logged under `step`. False when every pending record may be voted.
    bool RefuseOtherDay(const std::vector<IpatVoteRec>& list, const std::string& step);
    // The day's purchases from the balance page, reached from the page shown (logging in again
    // when it has no menu form); nothing when it cannot be read. Shows no box of its own.
    std::optional<long long> ReadDayPurchase();
    // Logs in again when the page shown has no menu form (FORM0) to go on from.
    bool BackToMenu();
    // Enters the records at `take` (their entries and number steps beside them) on the vote page in
    // one script and moves each entered one to -1, in order, up to the first that failed; that one
    // throws as a failing step (its step name into `failedStep`).
    void EnterPass(std::vector<IpatVoteRec>& list, const std::vector<size_t>& take,
                   const std::vector<ipat_script::VoteBetEntry>& entries, const std::vector<std::string>& steps,
                   std::string& failedStep);
    void Purchase(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows, long long total);

    IpatJournal& m_journal;
    IpatVoteSettings m_settings;
    std::function<void()> m_confirmShown;
    std::function<void(const JournalPass&)> m_settle;
    VoteOutcome* m_outcome = nullptr;
    std::optional<long long> m_dayBefore;  // the day's purchases before the first pass
    long long m_boughtYen = 0;             // bought by this vote's passes
    std::map<std::string, BalanceEvidence> m_evidence;
    std::vector<size_t> m_pass;  // the indices entered in the current pass
    std::vector<std::string> m_unknown;
};

}  // namespace kestrova
