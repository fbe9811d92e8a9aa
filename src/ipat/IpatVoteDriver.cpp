#include "ipat/IpatVoteDriver.h"

#include "core/Globals.h"
#include "core/ProgramClock.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ipat/IpatBusy.h"
#include "ipat/IpatGlobals.h"
#include "ipat/IpatPages.h"
#include "ipat/IpatScripts.h"
#include "ipat/PassRows.h"
#include "purchase/VoteRaceDay.h"

namespace kestrova {

namespace {

constexpr const char* kType = "frmIpatBr:";
constexpr size_t kPassLimit = 50;

void removeAll(std::string& s, const std::string& what) {
    size_t k;
    while ((k = s.find(what)) != std::string::npos) s.erase(k, what.size());
}

// How a submitted purchase ended, read from the page that answered it.
enum class Outcome { Bought, Refused, Unknown };

}  // namespace

IpatVoteDriver::IpatVoteDriver(IpatBrowser& browser, IpatJournal& journal, IpatVoteSettings settings,
                               Timeouts timeouts)
    : IpatDriver(browser, timeouts), m_journal(journal), m_settings(std::move(settings)) {}

bool IpatVoteDriver::EntryOf(const IpatVoteRec& rec, ipat_script::VoteBetEntry& entry, std::string& numberStep) {
    if (rec.RaceKey.size() != 16 || rec.SikiCD < 0 || rec.SikiCD > 7) return false;
    entry.jyo = MAKE_JYOSEL(rec.RaceKey.substr(0, 8), rec.RaceKey.substr(8, 2));
    entry.race = std::to_string(std::atoi(rec.RaceKey.substr(14, 2).c_str()));
    entry.siki = MAKE_SIKISEL(rec.SikiCD);
    entry.units = rec.Maisuu;
    entry.boxes.clear();
    using Box = ipat_script::VoteBetEntry::Box;
    switch (rec.SikiCD) {
        case 0:
        case 1:
            numberStep = "IpatVoteNo000";
            entry.boxes = {Box{"uma", "radio", rec.Kumi1}};
            break;
        case 2:
            numberStep = "IpatVoteNo020";
            // The same bracket twice is one box and "99"; two brackets are their two boxes.
            if (rec.Kumi1 == rec.Kumi2)
                entry.boxes = {Box{"uma", "checkbox", rec.Kumi1}, Box{"uma", "checkbox", "99"}};
            else
                entry.boxes = {Box{"uma", "checkbox", rec.Kumi1}, Box{"uma", "checkbox", rec.Kumi2}};
            break;
        case 3:
        case 4:
            numberStep = "IpatVoteNo020";
            entry.boxes = {Box{"uma", "checkbox", rec.Kumi1}, Box{"uma", "checkbox", rec.Kumi2}};
            break;
        case 6:
            numberStep = "IpatVoteNo020";
            entry.boxes = {Box{"uma", "checkbox", rec.Kumi1}, Box{"uma", "checkbox", rec.Kumi2},
                           Box{"uma", "checkbox", rec.Kumi3}};
            break;
        case 5:
            numberStep = "IpatVoteNo050";
            entry.boxes = {Box{"uma", "radio", rec.Kumi1}, Box{"umb", "radio", rec.Kumi2}};
            break;
        case 7:
            numberStep = "IpatVoteNo050";
            entry.boxes = {Box{"uma", "radio", rec.Kumi1}, Box{"umb", "radio", rec.Kumi2},
                           Box{"umc", "radio", rec.Kumi3}};
            break;
        default: return false;
    }
    for (const auto& b : entry.boxes)
        if (b.value.empty()) return false;
    return true;
}

std::string IpatVoteDriver::DescribeEntryFailure(const std::string& listNo, const ipat_script::VoteBetEntry& entry,
                                                 const std::string& answer) {
    const std::string bet = "bet " + listNo + ": ";
    const size_t colon = answer.find(':');
    const std::string step = answer.substr(0, colon);
    const std::string why = colon == std::string::npos ? std::string() : answer.substr(colon + 1);
    struct List {
        const char *step, *what, *plural;
        const std::string& wanted;
    } const lists[] = {{"IpatVoteJYO", "meeting", "meetings", entry.jyo},
                       {"IpatVoteRace", "race", "races", entry.race},
                       {"IpatVoteSiki", "bet type", "bet types", entry.siki},
                       {"IpatVoteKumi", "entry method", "entry methods", entry.kumi}};
    for (const List& l : lists) {
        if (step != l.step) continue;
        std::string text = bet + "IPAT's vote page offers no " + l.what + " \"" + l.wanted + "\"";
        if (step == "IpatVoteRace") text += " of \"" + entry.jyo + "\"";
        if (step == "IpatVoteJYO" || step == "IpatVoteRace") text += " (closed, cancelled or not on sale)";
        if (why == "nolist") return text + "; the page has no " + l.what + " list";
        if (why.rfind("offers", 0) == 0) {
            const std::string offered = TrimPageText(why.substr(6));
            return text + "; " + (offered.empty() ? std::string("its ") + l.what + " list is empty"
                                                   : std::string("it offers the ") + l.plural + " " + offered);
        }
        return text;
    }
    if (step == "IpatVoteMaisuu") return bet + "IPAT's vote page has no amount box";
    if (why.rfind("box ", 0) == 0) return bet + "IPAT's vote page has no number box " + why.substr(4);
    if (why == "checked") return bet + "IPAT's vote page did not tick exactly the bet's numbers";
    if (why == "set") return bet + "IPAT's vote page has no set button";
    return bet + answer;
}

std::string IpatVoteDriver::ParseTotal(const std::string& line) {
    std::string t = TrimPageText(line);
    for (const char* w : {" ", "　", ",", "合計金額", "円"}) removeAll(t, w);
    return t;
}

void IpatVoteDriver::CheckDialogs(const std::string& where) {
    const auto dialogs = m_browser.takeDialogs();
    if (!dialogs.empty()) throw StepError(where + " showed a message: " + dialogs.front());
}

bool IpatVoteDriver::BackToMenu() {
    const auto has = m_browser.run(ipat_script::MakeScript("IpatVoteMenu:menu", "return P.form('FORM0') !== null;"),
                                   m_timeouts.scriptMs);
    CheckAlive();
    if (has && has->isTrue()) return true;
    AppLog.InfoLog(std::string(kType) + "IpatVoteMenu: no menu on the page, logging in again");
    return LogIn();
}

std::optional<long long> IpatVoteDriver::ReadDayPurchase() {
    // A failed log-in here only costs the figures: its box is logged, not shown.
    auto boxes = std::move(m_boxes);
    m_boxes = [](const std::string& text) { AppLog.WarnLog(std::string(kType) + "IpatZandaka<<" + text + ">>"); };
    struct Restore {
        std::function<void(const std::string&)>& sink;
        std::function<void(const std::string&)> saved;
        ~Restore() { sink = std::move(saved); }
    } restore{m_boxes, std::move(boxes)};
    try {
        if (!BackToMenu()) return std::nullopt;
        SubmitAndWait(ipat_script::FillAndSubmit("IpatZandaka:FORM0", "FORM0", "", "", SiteAddress("/pw_090_i.cgi"),
                                                 Origin(), false));
        SubmitAndWait(ipat_script::FillAndSubmit("IpatZandaka:FORM6", "FORM6", "", "", SiteAddress("/pw_100_i.cgi"),
                                                 Origin(), false));
        const ScriptValue tables = Read(ipat_script::BalanceSnapshot());
        std::array<std::string, 12> info;
        std::string error;
        if (!FillBalance(tables, info, error)) throw StepError(error);
        const auto yen = DayPurchaseYen(info);
        if (!yen) throw StepError("the balance page shows no day's purchases");
        AppLog.InfoLog(std::string(kType) + "IpatZandaka: the day's purchases read");
        return yen;
    } catch (const WindowGone&) {
        throw;
    } catch (const std::exception& e) {
        AppLog.WarnLog(std::string(kType) + "IpatZandaka<<" + e.what() + ">>");
        return std::nullopt;
    }
}

void IpatVoteDriver::EnterPass(std::vector<IpatVoteRec>& list, const std::vector<size_t>& take,
                               const std::vector<ipat_script::VoteBetEntry>& entries,
                               const std::vector<std::string>& steps, std::string& failedStep) {
    const std::string mark = m_browser.markPrefix();
    const ScriptValue answer = Read(ipat_script::EnterBets(entries, steps, Origin(), mark));
    if (answer.str() == "origin")
        throw StepRefusal(ipat_text::kForeignPage, "the vote page is not on the IPAT site " + Origin());
    // The first message box a bet raised fails that bet, as it would have failed it had the bet
    // been entered on its own: the bets before it stay entered, it and those after stay pending.
    // A box before any mark (or from a browser without marks) falls on the pass's first bet.
    const auto dialogs = m_browser.takeMarkedDialogs();
    const size_t boxAt = dialogs.empty() ? take.size() : static_cast<size_t>(std::max(0L, dialogs.front().mark));
    const auto& outcomes = answer.items();
    for (size_t k = 0; k < take.size(); ++k) {
        IpatVoteRec& rec = list[take[k]];
        if (k >= outcomes.size()) throw StepError("the page script EnterBets gave no answer for bet " + rec.ListNo);
        const ScriptValue& outcome = outcomes[k];
        if (outcome.kind == ScriptValue::Kind::Map)
            throw StepError("the page script EnterBets failed on bet " + rec.ListNo + ": " + outcome.at("error").str());
        if (!outcome.isTrue()) {
            failedStep = outcome.str().substr(0, outcome.str().find(':'));
            throw StepError(DescribeEntryFailure(rec.ListNo, entries[k], outcome.str()));
        }
        if (k == boxAt) throw StepError("bet " + rec.ListNo + " showed a message: " + dialogs.front().text);
        rec.VoteStat = -1;
        m_pass.push_back(take[k]);
    }
}

bool IpatVoteDriver::RefuseOtherDay(const std::vector<IpatVoteRec>& list, const std::string& step) {
    const std::string refusal = VoteDayRefusal(list, ProgramTime());
    if (refusal.empty()) return false;
    IpatErrMsg = refusal;
    ShowBox(IpatErrMsg);
    AppLog.ErrorLog(std::string(kType) + step + "<<" + IpatErrMsg + ">>");
    AppLog.ErrorLog(std::string(kType) + step + "<<the race is not on Japan's today or tomorrow (" +
                    ProgramTimeText() + "); nothing was sent>>");
    return true;
}

void IpatVoteDriver::IpatVoteMenu(std::vector<IpatVoteRec>& list, int16_t& result) {
    AppLog.InfoLog(std::string(kType) + "IpatVoteMenu");
    result = 0;
    m_pass.clear();
    std::string failedStep = "IpatVoteMenu", description;
    try {
        // A vote that runs past midnight: each pass asks again before it opens the vote page.
        if (RefuseOtherDay(list, "IpatVoteMenu")) return;
        CheckPageOrigin();
        m_browser.takeDialogs();
        SubmitAndWait(ipat_script::FillAndSubmit("IpatVoteMenu:FORM0", "FORM0", "", "", SiteAddress("/pw_050_i.cgi"),
                                                 Origin(), false));
        CheckDialogs("the vote page");
        // The pass: at most 50 pending records in list order, read off one walk of the list. A
        // record the page has no entry for ends the pass there, once those before it are entered.
        const size_t upper = list.size();
        std::vector<size_t> take;
        std::vector<ipat_script::VoteBetEntry> entries;
        std::vector<std::string> steps;
        std::optional<size_t> noEntry;
        for (size_t i = 0; i < upper && take.size() < kPassLimit; ++i) {
            if (list[i].VoteStat != 0) continue;
            ipat_script::VoteBetEntry entry;
            std::string numberStep;
            if (!EntryOf(list[i], entry, numberStep)) {
                noEntry = i;
                break;
            }
            take.push_back(i);
            entries.push_back(std::move(entry));
            steps.push_back(std::move(numberStep));
        }
        if (!take.empty()) EnterPass(list, take, entries, steps, failedStep);
        if (noEntry) throw StepError("bet " + list[*noEntry].ListNo + " has no entry on the vote page");
        result = -1;
        return;
    } catch (const StepRefusal& e) {
        IpatErrMsg = e.text;
        description = e.what();
    } catch (const std::exception& e) {
        IpatErrMsg = ipat_text::kVoteRefused;
        description = e.what();
    }
    ShowBox(IpatErrMsg);
    AppLog.ErrorLog(std::string(kType) + "IpatVoteMenu<<" + IpatErrMsg + ">>");
    AppLog.ErrorLog(std::string(kType) + failedStep + "<<" + description + ">>");
}

void IpatVoteDriver::IpatVoteEnd(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows,
                                 int16_t& result) {
    long long total = 0;
    for (size_t i : m_pass) total += 100LL * list[i].Maisuu;
    RunStep("IpatVoteEnd", result, [&] {
        if (m_pass.empty()) throw StepRefusal(ipat_text::kNothingEntered, "no bet was entered in the pass");
        m_browser.takeDialogs();
        SubmitAndWait(ipat_script::EndEntry(Origin()));
        CheckPageOrigin();
        CheckDialogs("the confirmation page");
        const ScriptValue page = Read(ipat_script::ConfirmSnapshot());
        if (page.at("total").kind != ScriptValue::Kind::String) throw StepError("the confirmation has no total line");
        if (page.at("pins").number < 1) throw StepError("the confirmation has no PIN box");
        if (page.at("totals").number < 1) throw StepError("the confirmation has no total box");
        if (!page.at("formS").isTrue()) throw StepError("the confirmation has no form S");
        const std::string shown = ParseTotal(page.at("total").str());
        if (shown != std::to_string(total))
            throw StepRefusal(ipat_text::kTotalMismatch,
                              "the confirmation's total " + shown + " is not the pass's " + std::to_string(total));
        Read(ipat_script::FillConfirm(m_anNo, shown, Origin()));
        if (m_settings.confirm()) {
            const std::string time = VoteTimeText();
            for (size_t i : m_pass) {
                list[i].VoteStat = 9;
                list[i].AcctNo = m_settings.acctNo;
                list[i].UkeNo = "0000";
                list[i].VoteTime = time;
            }
            if (m_confirmShown) m_confirmShown();
            m_browser.showForUser();
            return;
        }
        Purchase(list, rows, total);
    });
}

void IpatVoteDriver::Purchase(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows, long long total) {
    IpatRcptText.clear();
    JournalPass pass;
    pass.raceKey = list[m_pass.front()].RaceKey;
    pass.acctNo = m_settings.acctNo;
    pass.member = m_settings.member;
    pass.totalYen = total;
    for (size_t i : m_pass) pass.bets.push_back(i < rows.size() ? rows[i] : JournalBet{});
    std::string error;
    if (!m_journal.begin(pass, error)) throw StepRefusal(ipat_text::kJournalFailed, "journal: " + error);

    ScriptValue returned;
    AppLog.InfoLog(std::string(kType) + "BrWait");
    const LoadOutcome load = m_browser.runAndWait(ipat_script::SubmitPurchase(Origin()), m_timeouts.pageMs, &returned);
    if (load == LoadOutcome::NoNavigation &&
        (returned.str() == "origin" || returned.str().rfind("missing:", 0) == 0)) {
        // Nothing was submitted: the pass is free again.
        m_journal.settle(pass.id, JournalState::Refused, "", "", error);
        throw StepError("the purchase was not sent: " + returned.str());
    }
    // A request left unanswered is ended here: it must not complete behind the question.
    if (load != LoadOutcome::Loaded) m_browser.stop();
    CheckAlive();

    Outcome outcome = Outcome::Unknown;
    std::string why = "the receipt page did not load";
    std::string receipt;
    int counted = -1;
    bool limitShown = false;
    if (load == LoadOutcome::Loaded) {
        const auto page = m_browser.run(ipat_script::ReceiptSnapshot(), m_timeouts.scriptMs);
        CheckAlive();
        if (!page || page->at("origin").str() != Origin()) {
            why = "the receipt page could not be read";
        } else {
            const bool limit = page->at("text").str().find(ipat_text::kLimit) != std::string::npos;
            const bool hasH2 = page->at("h2").kind == ScriptValue::Kind::String;
            const std::string h2 = page->at("h2").str();
            receipt = ReceiptNumber(h2);
            const int count = ReceiptBetCount(h2);
            limitShown = limit;
            if (limit && !hasH2) {
                outcome = Outcome::Refused;
            } else if (limit) {
                why = "the receipt page shows the limit text beside a receipt";
            } else if (!hasH2) {
                why = "the receipt page has no receipt";
            } else if (h2.find(ipat_text::kReceiptTime) == std::string::npos || count < 0) {
                why = "the receipt lacks its time or bet count: " + h2;
            } else if (receipt.empty()) {
                why = "the receipt number is not digits: " + h2;
            } else if (count != static_cast<int>(m_pass.size())) {
                counted = count;
                why = "the receipt counts " + std::to_string(count) + " bets, the pass sent " +
                      std::to_string(m_pass.size());
            } else {
                outcome = Outcome::Bought;
                IpatRcptText = h2;
            }
        }
    } else if (load == LoadOutcome::TimedOut) {
        why = "the receipt page did not finish loading in time";
    }

    const std::string time = VoteTimeText();
    switch (outcome) {
        case Outcome::Bought:
            AppLog.InfoLog(std::string(kType) + "IpatVoteEnd " + IpatRcptText);
            if (!m_journal.settle(pass.id, JournalState::Bought, receipt, time, error)) {
                AppLog.ErrorLog(std::string(kType) + "IpatVoteEnd<<journal: " + error + ">>");
                if (m_outcome) m_outcome->journalFailed(pass.id, receipt, time, error);
            }
            if (m_outcome)
                m_outcome->bought(pass.id,
                                  PassReceipt{IpatRcptText, receipt, static_cast<int>(m_pass.size()), total});
            m_boughtYen += total;
            for (size_t i : m_pass) {
                list[i].VoteStat = 9;
                list[i].AcctNo = PassAccount(pass);
                list[i].UkeNo = receipt;
                list[i].VoteTime = time;
            }
            return;
        case Outcome::Refused:
            m_journal.settle(pass.id, JournalState::Refused, "", time, error);
            throw StepRefusal(ipat_text::kLimitMessage, "");
        case Outcome::Unknown:
            if (!m_journal.settle(pass.id, JournalState::Unknown, "", time, error)) {
                // Still "submitting" on disk, which locks its rows the same way.
                AppLog.ErrorLog(std::string(kType) + "IpatVoteEnd<<journal: " + error + ">>");
            }
            if (counted >= 0 && !m_journal.noteReceipt(pass.id, receipt, counted, error))
                AppLog.ErrorLog(std::string(kType) + "IpatVoteEnd<<journal: " + error + ">>");
            m_unknown.push_back(pass.id);
            AppLog.WarnLog(std::string(kType) + "IpatVoteEnd: outcome unknown (" + why + ")");
            if (m_settle) m_settle(pass);
            CheckAlive();
            if (m_dayBefore) {
                if (const auto after = ReadDayPurchase())
                    m_evidence[pass.id] = BalanceEvidence{*after - *m_dayBefore - m_boughtYen, total};
            }
            throw StepRefusal(limitShown ? ipat_text::kLimitMessage : ipat_text::kOutcomeUnknown, why);
    }
}

void IpatVoteDriver::BrExec(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows) {
    AppLog.InfoLog(std::string(kType) + "BrExec");
    // Under the mark its vote holds, when it runs for one (IpatVoteHold).
    IpatBusyScope busy(/*ofVote=*/true);
    if (!busy.acquired()) {
        AppLog.WarnLog(std::string(kType) + "BrExec: refused while another IPAT run is in progress");
        return;
    }
    try {
        IpatErrMsg.clear();
        IpatVoteOK = 0;
        if (RefuseOtherDay(list, "BrExec")) return;
        if (!LogIn()) return;
        // IPAT's own count of the day's purchases, to weigh a later unknown outcome against. It is
        // read before any pass, never between a confirmation and its purchase.
        m_boughtYen = 0;
        m_evidence.clear();
        m_dayBefore.reset();
        if (!m_settings.confirm()) {
            m_dayBefore = ReadDayPurchase();
            if (!BackToMenu()) return;
        }
        int16_t ok = 0;
        size_t pending = 0;
        for (const auto& r : list) pending += r.VoteStat == 0 ? 1 : 0;
        const size_t passes = m_settings.confirm() ? 1 : (pending + kPassLimit - 1) / kPassLimit;
        for (size_t p = 0; p < passes; ++p) {
            IpatVoteMenu(list, ok);
            if (!ok) return;
            IpatVoteEnd(list, rows, ok);
            if (!ok) return;
            // Complete once nothing is pending: records left out of the vote (locked) stay at -1.
            bool all = true;
            for (const auto& r : list) all = all && r.VoteStat != 0;
            if (all || m_settings.confirm()) {
                IpatVoteOK = -1;
                if (m_outcome) m_outcome->complete();
                return;
            }
        }
    } catch (const std::exception& e) {
        AppLog.ErrorLog(std::string(kType) + "BrExec<<" + e.what() + ">>");
    }
}

}  // namespace kestrova
