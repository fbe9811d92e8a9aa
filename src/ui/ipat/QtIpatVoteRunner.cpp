#include "ui/ipat/QtIpatVoteRunner.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <optional>

#include "bet/RaceLabels.h"
#include "core/Currency.h"
#include "core/DialogSeams.h"
#include "core/Globals.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/ProgramClock.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "ipat/IpatAccounts.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatGlobals.h"
#include "ipat/IpatJournalSave.h"
#include "ipat/PassRows.h"
#include "ipat/VoteOutcome.h"
#include "ipat/VoteReceipts.h"
#include "racefiles/PurchaseRecord.h"
#include "ui/common/OwnedWindow.h"
#include "ui/common/StackedRun.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/ipat/frmIpatBets.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/ipat/frmIpatDlg.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

// What the balance page said, in the question's words: a rise, none, or a fall that cannot be
// compared; each adds that purchases made elsewhere on the account meanwhile count as well.
std::string EvidenceText(const IpatVoteDriver::BalanceEvidence& ev) {
    std::string text;
    if (ev.unexplainedYen > 0)
        text = ReplaceArg(ReplaceArg(ipat_vote_text::kBalanceRose, YenText(ev.unexplainedYen)),
                          YenText(ev.passYen), "%2");
    else if (ev.unexplainedYen == 0)
        text = ReplaceArg(ipat_vote_text::kBalanceSame, YenText(ev.passYen));
    else
        text = ReplaceArg(ReplaceArg(ipat_vote_text::kBalanceFell, YenText(-ev.unexplainedYen)),
                          YenText(ev.passYen), "%2");
    return text + "\r\n" + ipat_vote_text::kBalanceElsewhere;
}

QtIpatVoteRunner::QtIpatVoteRunner(QtWindowRegistry* windows, const Grid* list, Hooks hooks, IpatTimeouts timeouts,
                                   IpatJournal journal)
    : m_windows(windows), m_list(list), m_hooks(std::move(hooks)), m_timeouts(timeouts), m_journal(std::move(journal)) {}

frmIpatBr* QtIpatVoteRunner::confirmWindow() const { return m_confirm.data(); }

JournalBet QtIpatVoteRunner::rowOf(const IpatVoteRec& rec) const {
    using namespace kaime;
    JournalBet bet;
    if (m_list) {
        for (int r = 1; r < m_list->rows(); ++r) {
            if (m_list->text(r, kNo) != rec.ListNo) continue;
            for (int c = 0; c < kColumns; ++c) bet.cells.push_back(m_list->text(r, c));
            return bet;
        }
    }
    // The row as the record tells it: the combination joined as the purchase list writes it.
    const bool ordered = rec.SikiCD == 5 || rec.SikiCD == 7;
    const std::string sep = ordered ? "→" : "－";
    std::string kumi = rec.Kumi1;
    for (const std::string* k : {&rec.Kumi2, &rec.Kumi3})
        if (!k->empty()) kumi += sep + *k;
    bet.cells.assign(kColumns, "");
    bet.cells[kRaceKey1] = rec.RaceKey.substr(0, 14);
    bet.cells[kRaceKey2] = rec.RaceKey.size() > 14 ? rec.RaceKey.substr(14) : "";
    bet.cells[kVoteState] = "0";
    bet.cells[kSikiCd] = std::to_string(rec.SikiCD);
    bet.cells[kNo] = rec.ListNo;
    bet.cells[kSikiName] = MAKE_SIKISEL(rec.SikiCD);
    bet.cells[kKumi] = kumi;
    bet.cells[kStake] = std::to_string(100LL * rec.Maisuu);
    return bet;
}

void QtIpatVoteRunner::MarkRecords(const JournalPass& pass, const std::vector<JournalBet>& bets,
                                   const std::vector<bool>& held, const std::string& receipt,
                                   const std::string& time, std::vector<IpatVoteRec>& records) const {
    std::vector<JournalBet> rows;
    for (const IpatVoteRec& rec : records) rows.push_back(rowOf(rec));
    for (size_t i : RecordsOfAnswer(bets, held, pass.raceKey, records, rows)) {
        records[i].VoteStat = 9;
        records[i].AcctNo = PassAccount(pass);
        records[i].UkeNo = receipt;
        records[i].VoteTime = time;
    }
}

void QtIpatVoteRunner::MarkBought(const JournalPass& pass, const std::vector<JournalBet>& bets,
                                  const std::string& receipt, const std::string& time,
                                  std::vector<IpatVoteRec>& records) {
    // Bets the purchase list or the window's waiting rows hold under that receipt already (written,
    // or marked when the pass was bought, though the journal could not record it) are not marked
    // again: no other row takes their place.
    JournalPass answered = pass;
    answered.bets = bets;
    answered.receipt = receipt;
    const std::vector<bool> held = JournalBetsInList(answered, m_list ? WaitingRows(*m_list) : std::vector<BoughtRow>());
    MarkRecords(pass, bets, held, receipt, time, records);
    // A pass this vote sent is named at its end; a pass of an earlier vote is not.
    if (std::find(m_unknownOfVote.begin(), m_unknownOfVote.end(), pass.id) != m_unknownOfVote.end())
        m_outcome.bought(pass.id, PassReceipt{"", receipt, static_cast<int>(bets.size()), BetsYen(bets)});
    else
        m_outcome.bought(pass.id);
}

void QtIpatVoteRunner::keep() {
    m_outcome.commit();
    for (const std::string& box : m_outcome.takeBoxes(false)) {
        SetMousePointer(1);
        MsgInfo(box);
    }
}

QtWindowRegistry* QtIpatVoteRunner::windows() const { return m_windows ? m_windows : MainWindows::registry(); }

void QtIpatVoteRunner::Settle(const JournalPass& pass, bool fromNow) {
    if (IpatSettleSec <= 0) return;
    const long long settleMs = 1000LL * IpatSettleSec;
    // Since the submit, in whole seconds: one more keeps the wait from ending early. A clock set
    // back cannot stretch it past the settle time.
    long long waitMs = fromNow ? settleMs : 1000LL * (pass.submittedAt + IpatSettleSec + 1 - ProgramTime());
    waitMs = std::min(waitMs, settleMs + 1000);
    if (waitMs <= 0) return;
    AppLog.InfoLog("frmIpatDlg:settle " + pass.id);
    QPointer<frmIpatDlg> dialog = IpatDlgForm.data();
    const bool own = dialog.isNull();
    if (own) {
        if (QtWindowRegistry* w = windows()) {
            dialog = new frmIpatDlg(*w);
            dialog->show();
        }
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // Inside the vote the wait hands the thread back to the program's loops (StackedRun.h).
    StackedWait wait;
    QTimer tick;
    auto update = [&] {
        const long long left = waitMs - elapsed.elapsed();
        if (left <= 0) {
            wait.wake();
            return;
        }
        if (dialog) dialog->showSettle(pass.submitted, static_cast<int>((left + 999) / 1000));
    };
    QObject::connect(&tick, &QTimer::timeout, &tick, update);
    tick.start(200);
    update();
    if (waitMs - elapsed.elapsed() > 0) wait.exec();
    tick.stop();
    if (own && dialog) dialog->kill();
}

bool QtIpatVoteRunner::ChecksPass(const std::vector<AnswerCheck>& checks, bool& reopen) {
    reopen = false;
    for (const AnswerCheck& check : checks) {
        if (MsgQuestion(check.question) == mb::kResultYes) continue;
        reopen = check.noReopens;
        return false;
    }
    return true;
}

bool QtIpatVoteRunner::AskEach(const JournalPass& pass, const std::string& details, std::vector<IpatVoteRec>& records,
                               const IpatVoteDriver::BalanceEvidence* evidence) {
    using namespace kaime;
    BetQuestion question;
    question.text = ReplaceArg(ipat_vote_text::kEachQuestion, details);
    for (const JournalBet& b : pass.bets) {
        const std::string name = b.cells.size() > kSikiName ? b.cells[kSikiName] : "";
        question.bets.push_back(name + "　" + b.kumi() + "　" + YenText(b.stakeYen()));
    }
    question.receipt = pass.receipt;
    question.counted = pass.receiptCount;
    BetChoice choice;
    for (;;) {
        choice = ChooseBoughtBets(question);
        if (!choice.answered || choice.bought.size() != pass.bets.size()) return false;
        // An answer that is not what IPAT told is asked about once more; "no" opens the list again
        // (or, for nothing ticked, leaves the pass unknown).
        bool reopen = false;
        if (ChecksPass(WeighBetAnswer(pass, choice.bought, evidence), reopen)) break;
        if (!reopen) return false;
        question.ticked = choice.bought;
        question.receipt = choice.receipt;
    }
    const bool any = std::find(choice.bought.begin(), choice.bought.end(), true) != choice.bought.end();
    const std::string receipt = Trim(choice.receipt);
    if (any && (receipt.empty() || receipt.find_first_not_of("0123456789") != std::string::npos)) {
        MsgInfo(ipat_vote_text::kReceiptNotDigits);
        return false;
    }
    // The rows bought carry the time the pass was sent, not the time of the answer.
    const std::string time = PassSendTime(pass);
    std::string error;
    if (!m_journal.answerEach(pass.id, choice.bought, receipt, time, error)) {
        AppLog.ErrorLog("frmIpatBr:AskUnknown<<" + error + ">>");
        return false;
    }
    if (!any) return true;
    std::vector<JournalBet> bought;
    for (size_t k = 0; k < pass.bets.size(); ++k)
        if (choice.bought[k]) bought.push_back(pass.bets[k]);
    MarkBought(pass, bought, receipt, time, records);
    return true;
}

bool QtIpatVoteRunner::AskUnknown(const std::string& raceKey, std::vector<IpatVoteRec>& records,
                                  const Evidence& evidence) {
    bool none = true;
    for (const JournalPass& listed : m_journal.unknown(raceKey)) {
        // Nothing is asked while IPAT may still be recording the purchase.
        Settle(listed);
        JournalPass pass;
        if (!m_journal.find(listed.id, pass) ||
            (pass.state != JournalState::Unknown && pass.state != JournalState::Submitting)) {
            none = false;
            continue;
        }
        // Its rows are in the purchase list under its receipt already, each in a row of its own IPAT
        // day and member: bought, nothing to ask. A row of the earlier form tells no member.
        const std::vector<bool> held =
            pass.receipt.empty() ? std::vector<bool>() : JournalBetsInList(pass, {}, Pairing::OwnForm);
        if (!held.empty() && std::find(held.begin(), held.end(), false) == held.end()) {
            std::string error;
            if (m_journal.answer(pass.id, true, pass.receipt, PassSendTime(pass), error)) {
                AppLog.InfoLog("frmIpatBr:AskUnknown " + pass.id + " is in the purchase list under its receipt");
                m_outcome.bought(pass.id);
                continue;
            }
            AppLog.ErrorLog("frmIpatBr:AskUnknown<<" + error + ">>");
        }
        std::string details = RaceTitleOfKey(raceKey) + "　" + std::to_string(pass.bets.size()) +
                              "件　合計 " + YenText(BetsYen(pass.bets)) + "　送信 " + PassSendTime(pass);
        if (pass.receiptCount >= 0)
            details += "\r\n" + ReplaceArg(ReplaceArg(ipat_vote_text::kReceiptCounted, std::to_string(pass.receiptCount)),
                                            std::to_string(pass.bets.size()), "%2");
        const auto found = evidence.find(pass.id);
        const IpatVoteDriver::BalanceEvidence* ev = found != evidence.end() ? &found->second : nullptr;
        if (ev) details += "\r\n" + EvidenceText(*ev);
        // A receipt that counted fewer bets: only a per-bet answer can be true.
        if (pass.receiptCount >= 0 && pass.receiptCount < static_cast<int>(pass.bets.size())) {
            if (!AskEach(pass, details, records, ev)) none = false;
            continue;
        }
        const int answer = MsgQuestion(ReplaceArg(ipat_vote_text::kUnknownQuestion, details), "", true);
        std::string error;
        if (answer == mb::kResultNo) {
            bool reopen = false;
            const auto check = WeighNotBought(ev);
            if (check && !ChecksPass({*check}, reopen)) {
                none = false;
                continue;
            }
            if (!m_journal.answer(pass.id, false, "", VoteTimeText(), error)) {
                AppLog.ErrorLog("frmIpatBr:AskUnknown<<" + error + ">>");
                none = false;
            }
            continue;
        }
        if (answer != mb::kResultYes) {
            none = false;
            continue;
        }
        if (MsgQuestion(ReplaceArg(ipat_vote_text::kAllBought, std::to_string(pass.bets.size()))) != mb::kResultYes) {
            if (!AskEach(pass, details, records, ev)) none = false;
            continue;
        }
        const std::string receipt = Trim(InputBox(ipat_vote_text::kReceiptPrompt, "Kestrova"));
        if (receipt.empty() || receipt.find_first_not_of("0123456789") != std::string::npos) {
            if (!receipt.empty()) MsgInfo(ipat_vote_text::kReceiptNotDigits);
            none = false;
            continue;
        }
        const std::string time = PassSendTime(pass);
        if (!m_journal.answer(pass.id, true, receipt, time, error)) {
            AppLog.ErrorLog("frmIpatBr:AskUnknown<<" + error + ">>");
            none = false;
            continue;
        }
        MarkBought(pass, pass.bets, receipt, time, records);
    }
    return none;
}

void QtIpatVoteRunner::closeWindows() {
    if (IpatBrForm && IpatBrForm != m_confirm) IpatBrForm->kill();
    if (IpatDlgForm) IpatDlgForm->kill();
}

bool QtIpatVoteRunner::run(std::vector<IpatVoteRec>& records) {
    m_outcome.start(m_writeBack);
    m_unknownOfVote.clear();
    IpatVoteOK = 0;
    if (records.empty()) return false;
    if (IpatBusy::active()) {
        AppLog.WarnLog("frmIpatBr:BrExec: refused while another IPAT run is in progress");
        return false;
    }
    // From here until its end box is answered (finish) the vote counts as an IPAT run for every
    // check: a side panel refresh meanwhile would reset what the vote's end still reads.
    m_hold.emplace();
    m_settings.voteMode = IpatVoteMode;
    m_settings.acctNo = IpatAcctNo;
    m_settings.member = ipat_account::MemberTag(IpatAcctNo);
    const std::string raceKey = records.front().RaceKey;

    std::vector<std::string> errors;
    // A bought pass whose rows the bet window still holds unsaved ("1") is saved by the bet window
    // with this vote's rows, and then marked saved here: saving it now would save it twice.
    auto waitingInList = [this](const JournalPass& pass) {
        if (!m_list) return false;
        const std::vector<bool> held = PassBetsHeld(pass, WaitingRows(*m_list));
        return std::find(held.begin(), held.end(), true) != held.end();
    };
    for (const JournalPass& pass : m_journal.current())
        if (pass.state == JournalState::Bought && !pass.saved && waitingInList(pass)) m_outcome.bought(pass.id);
    // The rows each pass saved now (the bets the purchase list did not hold before), and the
    // passes that could not be saved because the purchase list could not be written.
    std::vector<std::pair<JournalPass, std::vector<bool>>> savedNow;
    std::vector<std::string> listErrors;
    // What the list held of each pass before the recovery: it writes the rows of a race's passes
    // together, at the first of them.
    std::map<std::string, std::vector<bool>> heldBefore;
    for (const JournalPass& pass : m_journal.current())
        if (pass.state == JournalState::Bought && !pass.saved) heldBefore[pass.id] = JournalBetsInList(pass);
    const JournalSaver saver = [&](const JournalPass& pass, std::string& error) {
        const auto before = heldBefore.find(pass.id);
        const std::vector<bool> held = before != heldBefore.end() ? before->second : JournalBetsInList(pass);
        if (!SaveJournalPass(pass, error)) {
            listErrors.push_back(error);
            return false;
        }
        savedNow.emplace_back(pass, held);
        return true;
    };
    const int failed = m_journal.recover(saver, errors, waitingInList) - static_cast<int>(listErrors.size());
    for (const auto& f : m_journal.removed()) AppLog.WarnLog("frmIpatBr:recover<<removed the cut-short file " + f + ">>");
    if (!m_journal.retired().empty())
        AppLog.InfoLog("frmIpatBr:recover moved " + std::to_string(m_journal.retired().size()) +
                       " settled passes into " + m_journal.folder() + "/archive");
    if (!m_journal.setAside().empty()) {
        std::string names;
        for (const auto& f : m_journal.setAside()) {
            AppLog.ErrorLog("frmIpatBr:recover<<set aside " + f + ": not a pass of this journal>>");
            names += "\r\n" + f;
        }
        SetMousePointer(1);
        MsgInfo(ReplaceArg(ipat_vote_text::kSetAside, names.substr(2)));
    }
    for (const auto& e : errors) AppLog.ErrorLog("frmIpatBr:recover<<" + e + ">>");
    if (failed > 0) {
        std::string names;
        for (const auto& f : m_journal.unreadable()) names += "\r\n" + f;
        m_outcome.fail(ipat_vote_text::kJournalUnreadable + names);
        return false;
    }
    // A bought pass the purchase list cannot take yet keeps its rows locked; the other rows vote.
    for (const auto& e : listErrors) {
        SetMousePointer(1);
        MsgInfo(ReplaceArg(ipat_vote_text::kListNotWritten, e));
    }
    // The rows the recovery has just written are this list's rows bought by that pass: they are
    // marked with its receipt and never voted again.
    for (const auto& [pass, held] : savedNow) MarkRecords(pass, pass.bets, held, pass.receipt, pass.time, records);
    AskUnknown(raceKey, records);
    // What the answers bought is kept first: a pass written to the list locks nothing.
    keep();
    std::vector<JournalBet> rows;
    int maybeBought = 0, boughtUnsaved = 0, writtenUnconfirmed = 0;
    // The journal is read once for all the rows.
    const IpatJournal::Locks locks = m_journal.locks();
    for (IpatVoteRec& rec : records) {
        rows.push_back(rowOf(rec));
        if (rec.VoteStat != 0) continue;
        const auto lock = locks.lockOf(rec.RaceKey, rows.back().sikiCd(), rows.back().kumi(), rows.back().stake());
        if (lock == IpatJournal::Lock::None) continue;
        // Left out of this vote: it may have been bought already. The other rows still vote.
        rec.VoteStat = -1;
        ++(lock == IpatJournal::Lock::BoughtUnsaved        ? boughtUnsaved
           : lock == IpatJournal::Lock::WrittenUnconfirmed ? writtenUnconfirmed
                                                           : maybeBought);
    }
    m_outcome.leftOut(maybeBought + boughtUnsaved + writtenUnconfirmed);
    if (maybeBought > 0) {
        SetMousePointer(1);
        MsgInfo(ipat_vote_text::kLocked);
    }
    if (boughtUnsaved > 0) {
        SetMousePointer(1);
        MsgInfo(ipat_vote_text::kBoughtLocked);
    }
    if (writtenUnconfirmed > 0) {
        SetMousePointer(1);
        MsgInfo(ipat_vote_text::kBoughtUnconfirmedLocked);
    }
    if (m_confirm) {
        if (MsgQuestion(ipat_vote_text::kConfirmOpen) != mb::kResultYes) return false;
        m_confirm->kill();
    }
    bool pending = false;
    for (const auto& r : records) pending = pending || r.VoteStat == 0;
    if (!pending) {
        IpatVoteOK = 0;
        return true;
    }

    // A purchase is recorded with the member who bought it: when the settings file cannot keep the
    // slot's member tag, nothing is bought.
    if (!m_settings.confirm() && m_settings.member.empty()) {
        const std::string ini = IniFilePath();
        AppLog.ErrorLog("frmIpatBr:BrExec<<" + ini + ": the member tag of account slot " + IpatAcctNo +
                        " cannot be stored>>");
        m_outcome.fail(ReplaceArg(ipat_vote_text::kMemberNotKept, ini));
        return false;
    }
    if (IpatDlgForm) IpatDlgForm->kill();
    QtWindowRegistry* registry = windows();
    if (!registry) {
        AppLog.ErrorLog("frmIpatBr:BrExec<<no window registry>>");
        return false;
    }
    auto* dialog = new frmIpatDlg(*registry);
    dialog->show();
    if (IpatBrForm) IpatBrForm->kill();
    QPointer<frmIpatBr> form = new frmIpatBr(*registry, m_timeouts);
    frmIpatBr::VoteRun vote;
    vote.outcome = &m_outcome;
    vote.confirmShown = [] { if (IpatDlgForm) IpatDlgForm->kill(); };
    vote.settle = [this](const JournalPass& pass) { Settle(pass, true); };
    std::vector<size_t> sent;  // the rows this vote sets out to buy
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].VoteStat == 0) sent.push_back(i);
    form->BrExec(records, rows, m_settings, m_journal, vote);
    if (form && form->confirming()) m_confirm = form;
    if (!m_settings.confirm()) {
        if (form) form->kill();
        if (IpatDlgForm) IpatDlgForm->kill();
    }
    if (IpatErrCode != 0) closeWindows();
    // The passes bought so far are kept, then the boxes of the failing step are shown; only then
    // the question about a pass whose outcome is unknown (with the balance's figures when they
    // could be read), and last the box that ends the vote. Without a question the failing step's
    // box is that last box, which names the passes bought.
    if (vote.unknownPasses.empty()) {
        m_outcome.commit();
    } else {
        keep();
        m_unknownOfVote = vote.unknownPasses;
        AskUnknown(raceKey, records, vote.evidence);
    }
    // The rows not bought that the next vote may send again: neither bought nor locked by a pass
    // whose outcome is still asked about.
    const IpatJournal::Locks locksAfter = m_journal.locks();
    int unbought = 0;
    long long unboughtYen = 0;
    for (size_t i : sent)
        if (records[i].VoteStat != 9 &&
            locksAfter.lockOf(records[i].RaceKey, rows[i].sikiCd(), rows[i].kumi(), rows[i].stake()) ==
                IpatJournal::Lock::None) {
            ++unbought;
            // What the vote page was sent: the record's units of 100 yen.
            unboughtYen += 100LL * records[i].Maisuu;
        }
    m_outcome.unbought(unbought, unboughtYen);
    if (IpatErrCode != 0) {
        m_outcome.fail(IpatErrCode == 2 ? std::string("IPATログインエラー発生") + "しました。" : "IPAT投票受付時間外です");
        return false;
    }
    return true;
}

void QtIpatVoteRunner::finish(bool saved) {
    // The vote ends with its end box; whatever ends this (a hook that throws), the mark goes.
    struct Release {
        std::optional<IpatVoteHold>& hold;
        ~Release() { hold.reset(); }
    } release{m_hold};
    m_outcome.commitJournal(saved);
    // This vote's own result, taken once: a hook below that throws leaves nothing for a later vote.
    const bool complete = m_outcome.takeCompleted();
    IpatVoteOK = 0;
    if (!complete) {
        closeWindows();
        m_outcome.nameBought();
    }
    for (const std::string& box : m_outcome.takeBoxes(true)) {
        SetMousePointer(1);
        MsgInfo(box);
    }
    m_writeBack = {};
    // The side panel reads IPAT's balance again after every vote that bought anything.
    const std::vector<PassReceipt> bought = m_outcome.receipts();
    if (!complete) {
        m_hold.reset();
        if (!bought.empty() && m_hooks.refreshPanel) m_hooks.refreshPanel();
        return;
    }
    if (m_settings.confirm()) {
        MsgInfo("この投票はシステムでは投票が完了したものとみなされます。");
        m_hold.reset();
    } else {
        std::string text = CompletionText(bought, IpatRcptText);
        if (m_outcome.leftOut() > 0)
            text += "\r\n" + ReplaceArg(ipat_vote_text::kLeftOutLine, std::to_string(m_outcome.leftOut()));
        MsgInfo(text);
        m_hold.reset();
        if (m_hooks.refreshPanel) m_hooks.refreshPanel();
    }
    if (m_hooks.contestOffer) m_hooks.contestOffer();
    // The boxes above belonged to the window active when they opened (a window manager raises that
    // one with them): the confirmation page, which waits for the user's press, comes forward again.
    if (m_settings.confirm() && m_confirm) BringToFront(m_confirm);
}

}  // namespace kestrova
