#include "ui/ipat/QtIpatVoteRunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <ctime>

#include "core/Currency.h"
#include "core/DialogSeams.h"
#include "core/Globals.h"
#include "core/Options.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/UserInterface.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatGlobals.h"
#include "ipat/IpatJournalSave.h"
#include "racefiles/PurchaseRecord.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/main/MainWindows.h"
#include "ui/ipat/frmIpatBets.h"
#include "ui/ipat/frmIpatBr.h"
#include "ui/ipat/frmIpatDlg.h"

namespace kestrova {

namespace {

std::string replaceArg(std::string text, const std::string& value, const char* marker = "%1") {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

std::string yen(long long amount) { return FormatThousands(Currency::fromInt(amount)) + "円"; }

}  // namespace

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

void QtIpatVoteRunner::MarkBought(const std::string& raceKey, const std::vector<JournalBet>& bets,
                                  const std::string& acctNo, const std::string& receipt, const std::string& time,
                                  std::vector<IpatVoteRec>& records) const {
    // The pass's bets among the pending records become accepted with the given receipt; the bet
    // window writes them back and saves them, and the journal then knows them saved.
    std::vector<bool> used(records.size(), false);
    for (const JournalBet& b : bets) {
        for (size_t i = 0; i < records.size(); ++i) {
            if (used[i] || records[i].VoteStat == 9 || records[i].RaceKey != raceKey) continue;
            const JournalBet row = rowOf(records[i]);
            if (row.sikiCd() != b.sikiCd() || row.kumi() != b.kumi() || row.stake() != b.stake()) continue;
            used[i] = true;
            records[i].VoteStat = 9;
            records[i].AcctNo = acctNo;
            records[i].UkeNo = receipt;
            records[i].VoteTime = time;
            break;
        }
    }
}

QtWindowRegistry* QtIpatVoteRunner::windows() const { return m_windows ? m_windows : MainWindows::registry(); }

void QtIpatVoteRunner::Settle(const JournalPass& pass, bool fromNow) {
    if (IpatSettleSec <= 0) return;
    const long long settleMs = 1000LL * IpatSettleSec;
    // Since the submit, in whole seconds: one more keeps the wait from ending early. A clock set
    // back cannot stretch it past the settle time.
    long long waitMs = fromNow ? settleMs : 1000LL * (pass.submittedAt + IpatSettleSec + 1 - std::time(nullptr));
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
    QEventLoop loop;
    QTimer tick;
    auto update = [&] {
        const long long left = waitMs - elapsed.elapsed();
        if (left <= 0) {
            loop.quit();
            return;
        }
        if (dialog) dialog->showSettle(pass.submitted, static_cast<int>((left + 999) / 1000));
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, update);
    tick.start(200);
    update();
    if (waitMs - elapsed.elapsed() > 0) loop.exec();
    if (own && dialog) dialog->kill();
}

bool QtIpatVoteRunner::AskEach(const JournalPass& pass, const std::string& details,
                               std::vector<IpatVoteRec>& records) {
    using namespace kaime;
    std::vector<std::string> lines;
    for (const JournalBet& b : pass.bets) {
        const std::string name = b.cells.size() > kSikiName ? b.cells[kSikiName] : "";
        lines.push_back(name + "　" + b.kumi() + "　" + yen(std::atoll(b.stake().c_str())));
    }
    const BetChoice choice = ChooseBoughtBets(replaceArg(ipat_vote_text::kEachQuestion, details), lines, pass.receipt);
    if (!choice.answered || choice.bought.size() != pass.bets.size()) return false;
    const bool any = std::find(choice.bought.begin(), choice.bought.end(), true) != choice.bought.end();
    const std::string receipt = Trim(choice.receipt);
    if (any && (receipt.empty() || receipt.find_first_not_of("0123456789") != std::string::npos)) {
        MsgInfo(ipat_vote_text::kReceiptNotDigits);
        return false;
    }
    const std::string time = VoteTimeText();
    std::string error;
    if (!m_journal.answerEach(pass.id, choice.bought, receipt, time, error)) {
        AppLog.ErrorLog("frmIpatBr:AskUnknown<<" + error + ">>");
        return false;
    }
    if (!any) return true;
    std::vector<JournalBet> bought;
    for (size_t k = 0; k < pass.bets.size(); ++k)
        if (choice.bought[k]) bought.push_back(pass.bets[k]);
    MarkBought(pass.raceKey, bought, pass.acctNo, receipt, time, records);
    m_bought.push_back(pass.id);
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
        std::string details = "レース " + raceKey + "　" + std::to_string(pass.bets.size()) + "件　合計 " +
                              yen(pass.totalYen) + "　送信 " + pass.submitted;
        if (pass.receiptCount >= 0)
            details += "\r\n" + replaceArg(replaceArg(ipat_vote_text::kReceiptCounted, std::to_string(pass.receiptCount)),
                                            std::to_string(pass.bets.size()), "%2");
        const auto ev = evidence.find(pass.id);
        const bool rose = ev != evidence.end() && ev->second.unexplainedYen != 0;
        if (ev != evidence.end())
            details += "\r\n" + (rose ? replaceArg(replaceArg(ipat_vote_text::kBalanceRose, yen(ev->second.unexplainedYen)),
                                                    yen(ev->second.passYen), "%2")
                                       : replaceArg(ipat_vote_text::kBalanceSame, yen(ev->second.passYen)));
        // A receipt that counted fewer bets: only a per-bet answer can be true.
        if (pass.receiptCount >= 0 && pass.receiptCount < static_cast<int>(pass.bets.size())) {
            if (!AskEach(pass, details, records)) none = false;
            continue;
        }
        const int answer = MsgQuestion(replaceArg(ipat_vote_text::kUnknownQuestion, details), "", true);
        std::string error;
        if (answer == mb::kResultNo) {
            if (ev != evidence.end() && ev->second.passYen > 0 && ev->second.unexplainedYen == ev->second.passYen &&
                MsgQuestion(replaceArg(ipat_vote_text::kNotBoughtCheck, yen(ev->second.passYen))) != mb::kResultYes) {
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
        if (MsgQuestion(replaceArg(ipat_vote_text::kAllBought, std::to_string(pass.bets.size()))) != mb::kResultYes) {
            if (!AskEach(pass, details, records)) none = false;
            continue;
        }
        const std::string receipt = Trim(InputBox(ipat_vote_text::kReceiptPrompt, "Kestrova"));
        if (receipt.empty() || receipt.find_first_not_of("0123456789") != std::string::npos) {
            if (!receipt.empty()) MsgInfo(ipat_vote_text::kReceiptNotDigits);
            none = false;
            continue;
        }
        const std::string time = VoteTimeText();
        if (!m_journal.answer(pass.id, true, receipt, time, error)) {
            AppLog.ErrorLog("frmIpatBr:AskUnknown<<" + error + ">>");
            none = false;
            continue;
        }
        MarkBought(raceKey, pass.bets, pass.acctNo, receipt, time, records);
        m_bought.push_back(pass.id);
    }
    return none;
}

void QtIpatVoteRunner::closeWindows() {
    if (IpatBrForm && IpatBrForm != m_confirm) IpatBrForm->kill();
    if (IpatDlgForm) IpatDlgForm->kill();
}

bool QtIpatVoteRunner::run(std::vector<IpatVoteRec>& records) {
    if (records.empty()) return false;
    if (IpatBusy::active()) {
        AppLog.WarnLog("frmIpatBr:BrExec: refused while another IPAT run is in progress");
        return false;
    }
    m_settings.voteMode = IpatVoteMode;
    m_settings.acctNo = IpatAcctNo;
    m_bought.clear();
    const std::string raceKey = records.front().RaceKey;

    std::vector<std::string> errors;
    // A bought pass whose rows the bet window still holds unsaved ("1") is saved by the bet window
    // with this vote's rows, and then marked saved here: saving it now would save it twice.
    auto waitingInList = [this](const JournalPass& pass) {
        if (!m_list) return false;
        for (int r = 1; r < m_list->rows(); ++r)
            if (m_list->text(r, kaime::kVoteState) == "1" && m_list->text(r, kaime::kReceipt) == pass.receipt &&
                m_list->text(r, kaime::kVoteTime) == pass.time)
                return true;
        return false;
    };
    for (const JournalPass& pass : m_journal.passes())
        if (pass.state == JournalState::Bought && !pass.saved && waitingInList(pass)) m_bought.push_back(pass.id);
    const int failed = m_journal.recover(&SaveJournalPass, errors, waitingInList);
    for (const auto& f : m_journal.removed()) AppLog.WarnLog("frmIpatBr:recover<<removed the cut-short file " + f + ">>");
    if (!m_journal.setAside().empty()) {
        std::string names;
        for (const auto& f : m_journal.setAside()) {
            AppLog.ErrorLog("frmIpatBr:recover<<set aside " + f + ": not a pass of this journal>>");
            names += "\r\n" + f;
        }
        SetMousePointer(1);
        MsgInfo(replaceArg(ipat_vote_text::kSetAside, names.substr(2)));
    }
    if (failed > 0) {
        for (const auto& e : errors) AppLog.ErrorLog("frmIpatBr:recover<<" + e + ">>");
        SetMousePointer(1);
        MsgInfo(ipat_vote_text::kJournalUnreadable);
        return false;
    }
    AskUnknown(raceKey, records);
    std::vector<JournalBet> rows;
    bool locked = false;
    for (IpatVoteRec& rec : records) {
        rows.push_back(rowOf(rec));
        if (rec.VoteStat == 0 &&
            m_journal.isLocked(rec.RaceKey, rows.back().sikiCd(), rows.back().kumi(), rows.back().stake())) {
            // Left out of this vote: it may have been bought already. The other rows still vote.
            rec.VoteStat = -1;
            locked = true;
        }
    }
    if (locked) {
        SetMousePointer(1);
        MsgInfo(ipat_vote_text::kLocked);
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
    vote.confirmShown = [] { if (IpatDlgForm) IpatDlgForm->kill(); };
    vote.settle = [this](const JournalPass& pass) { Settle(pass, true); };
    form->BrExec(records, rows, m_settings, m_journal, vote);
    m_bought.insert(m_bought.end(), vote.bought.begin(), vote.bought.end());
    if (form && form->confirming()) m_confirm = form;
    if (!m_settings.confirm()) {
        if (form) form->kill();
        if (IpatDlgForm) IpatDlgForm->kill();
    }
    if (IpatErrCode != 0) {
        closeWindows();
        SetMousePointer(1);
        MsgInfo(IpatErrCode == 2 ? std::string("IPATログインエラー発生") + "しました。" : "IPAT投票受付時間外です");
        return false;
    }
    if (!vote.unknownPasses.empty()) AskUnknown(raceKey, records, vote.evidence);
    return true;
}

void QtIpatVoteRunner::finish(bool saved) {
    if (saved) {
        for (const auto& id : m_bought) {
            std::string error;
            if (!m_journal.saveOnce(id, &JournalPassInList, error))
                AppLog.ErrorLog("frmIpatBr:finish<<" + id + ": " + error + ">>");
        }
    }
    m_bought.clear();
    if (IpatVoteOK != -1) {
        closeWindows();
        return;
    }
    if (m_settings.confirm()) {
        MsgInfo("この投票はシステムでは投票が完了したものとみなされます。");
    } else {
        MsgInfo("投票が完了しました。\r\n" + IpatRcptText);
        if (m_hooks.refreshPanel) m_hooks.refreshPanel();
    }
    if (m_hooks.contestOffer) m_hooks.contestOffer();
    IpatVoteOK = 0;
}

}  // namespace kestrova
