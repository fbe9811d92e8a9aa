#include "ui/ipat/QtIpatVoteRunner.h"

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
#include "ui/ipat/frmIpatBr.h"
#include "ui/ipat/frmIpatDlg.h"

namespace kestrova {

namespace {

std::string replaceArg(std::string text, const std::string& value) {
    const size_t at = text.find("%1");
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

bool QtIpatVoteRunner::AskUnknown(const std::string& raceKey, std::vector<IpatVoteRec>& records) {
    bool none = true;
    for (const JournalPass& pass : m_journal.unknown(raceKey)) {
        const std::string details = "レース " + raceKey + "　" + std::to_string(pass.bets.size()) + "件　合計 " +
                                    yen(pass.totalYen) + "　送信 " + pass.time;
        const int answer = MsgQuestion(replaceArg(ipat_vote_text::kUnknownQuestion, details), "", true);
        std::string error;
        if (answer == mb::kResultNo) {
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
        // The pass's bets among the pending records become accepted with the given receipt; the
        // bet window writes them back and saves them, and the journal then knows them saved.
        std::vector<bool> used(records.size(), false);
        for (const JournalBet& b : pass.bets) {
            for (size_t i = 0; i < records.size(); ++i) {
                if (used[i] || records[i].VoteStat == 9 || records[i].RaceKey != raceKey) continue;
                const JournalBet row = rowOf(records[i]);
                if (row.sikiCd() != b.sikiCd() || row.kumi() != b.kumi() || row.stake() != b.stake()) continue;
                used[i] = true;
                records[i].VoteStat = 9;
                records[i].AcctNo = pass.acctNo;
                records[i].UkeNo = receipt;
                records[i].VoteTime = time;
                break;
            }
        }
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
    if (m_journal.recover(&SaveJournalPass, errors, waitingInList) > 0) {
        for (const auto& e : errors) AppLog.ErrorLog("frmIpatBr:recover<<" + e + ">>");
        SetMousePointer(1);
        MsgInfo(ipat_vote_text::kJournalUnreadable);
        return false;
    }
    AskUnknown(raceKey, records);
    std::vector<JournalBet> rows;
    for (const IpatVoteRec& rec : records) {
        rows.push_back(rowOf(rec));
        if (rec.VoteStat == 0 &&
            m_journal.isLocked(rec.RaceKey, rows.back().sikiCd(), rows.back().kumi(), rows.back().stake())) {
            // Nothing is sent; rows answered "bought" just now are still written back and saved.
            SetMousePointer(1);
            MsgInfo(ipat_vote_text::kLocked);
            IpatVoteOK = 0;
            return true;
        }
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
    QtWindowRegistry* windows = m_windows ? m_windows : MainWindows::registry();
    if (!windows) {
        AppLog.ErrorLog("frmIpatBr:BrExec<<no window registry>>");
        return false;
    }
    auto* dialog = new frmIpatDlg(*windows);
    dialog->show();
    if (IpatBrForm) IpatBrForm->kill();
    QPointer<frmIpatBr> form = new frmIpatBr(*windows, m_timeouts);
    std::vector<std::string> unknown;
    form->BrExec(records, rows, m_settings, m_journal, [] { if (IpatDlgForm) IpatDlgForm->kill(); }, unknown, m_bought);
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
    if (!unknown.empty()) AskUnknown(raceKey, records);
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
