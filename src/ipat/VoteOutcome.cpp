#include "ipat/VoteOutcome.h"

#include <algorithm>

#include "core/SsLogging.h"
#include "ipat/IpatJournalSave.h"

namespace kestrova {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void VoteOutcome::start(WriteBack writeBack) {
    m_writeBack = std::move(writeBack);
    m_bought.clear();
    m_saved.clear();
    m_receipts.clear();
    m_failedWrites.clear();
    m_reports.clear();
    m_failure.clear();
    m_leftOut = 0;
    m_complete = false;
    m_listFailed = false;
    m_unconfirmed = UnconfirmedChanges();
}

void VoteOutcome::bought(const std::string& passId) {
    if (!contains(m_bought, passId)) m_bought.push_back(passId);
}

void VoteOutcome::bought(const std::string& passId, const PassReceipt& receipt) {
    bought(passId);
    for (auto& [id, known] : m_receipts)
        if (id == passId) {
            known = receipt;
            return;
        }
    m_receipts.emplace_back(passId, receipt);
}

std::vector<PassReceipt> VoteOutcome::receipts() const {
    std::vector<PassReceipt> list;
    for (const auto& [id, receipt] : m_receipts) list.push_back(receipt);
    return list;
}

void VoteOutcome::nameBought() {
    if (m_receipts.empty()) return;
    std::string stop = m_failure;
    if (stop.empty() && !m_reports.empty()) {
        stop = m_reports.back();
        m_reports.pop_back();
    }
    m_failure = StoppedText(stop, receipts());
}

void VoteOutcome::noteFailure(const std::string& id, const std::string& what,
                              std::function<bool(std::string&)> retry, const std::string& receipt) {
    AppLog.ErrorLog("frmIpatBr:journal<<" + id + ": " + what + ">>");
    for (FailedWrite& f : m_failedWrites)
        if (f.id == id && !f.done) {
            if (retry) f.retry = std::move(retry);
            if (!receipt.empty()) f.receipt = receipt;
            return;
        }
    m_failedWrites.push_back({id, what, receipt, std::move(retry)});
}

std::optional<bool> VoteOutcome::inList(const FailedWrite& f) const {
    JournalPass pass;
    if (!m_journal.find(f.id, pass) || pass.bets.empty()) return std::nullopt;
    if (!f.receipt.empty()) pass.receipt = f.receipt;
    const std::vector<bool> held = JournalBetsInList(pass);
    return std::find(held.begin(), held.end(), false) == held.end();
}

void VoteOutcome::journalFailed(const std::string& passId, const std::string& receipt, const std::string& time,
                                const std::string& what) {
    noteFailure(
        passId, what,
        [this, passId, receipt, time](std::string& error) {
            JournalPass pass;
            if (m_journal.find(passId, pass) && pass.state != JournalState::Submitting &&
                pass.state != JournalState::Unknown)
                return true;  // answered meanwhile
            return m_journal.settle(passId, JournalState::Bought, receipt, time, error);
        },
        receipt);
}

bool VoteOutcome::commit() { return commitJournal(m_writeBack ? m_writeBack() : true); }

bool VoteOutcome::commitJournal(bool written) {
    // An outcome the journal could not record during the vote is recorded now.
    for (FailedWrite& f : m_failedWrites) {
        std::string error;
        if (f.done || !f.retry) continue;
        if (f.retry(error)) {
            AppLog.InfoLog("frmIpatBr:journal " + f.id + " written again");
            f.done = true;
        } else {
            AppLog.ErrorLog("frmIpatBr:journal<<" + f.id + ": " + error + ">>");
        }
    }
    m_listFailed = !written;
    if (!written) return false;
    bool all = true;
    for (const std::string& id : m_bought) {
        if (contains(m_saved, id)) continue;
        // The bet window has written the pass's rows; rows it could not (not in its list) are
        // appended from the journal, so the purchase list holds the whole pass once.
        std::string error;
        if (m_journal.saveOnce(id, &SaveJournalPass, error)) {
            m_saved.push_back(id);
        } else {
            all = false;
            noteFailure(id, error, {});
        }
    }
    return all;
}

std::vector<std::string> VoteOutcome::takeBoxes(bool atEnd) {
    std::vector<std::string> boxes;
    boxes.swap(m_reports);
    if (!atEnd) return boxes;
    // Each pass named with what the purchase list holds of it now, whoever's write failed.
    std::vector<std::pair<std::string, bool>> named;
    for (FailedWrite& f : m_failedWrites) {
        if (f.done) continue;
        f.done = true;
        named.emplace_back(f.id, inList(f).value_or(!m_listFailed));
    }
    if (!named.empty()) {
        std::string passes, line;
        bool allSaved = true, noneSaved = true;
        for (const auto& [id, saved] : named) {
            passes += (passes.empty() ? "" : "、") + id;
            allSaved = allSaved && saved;
            noneSaved = noneSaved && !saved;
        }
        if (allSaved || noneSaved) {
            line = allSaved ? ipat_vote_text::kJournalListSaved : ipat_vote_text::kJournalListNotSaved;
        } else {
            for (const auto& [id, saved] : named)
                line += (line.empty() ? "" : "\r\n") + id + "：" +
                        (saved ? ipat_vote_text::kJournalListSaved : ipat_vote_text::kJournalListNotSaved);
        }
        std::string text = ipat_vote_text::kJournalWriteFailed;
        text.replace(text.find("%1"), 2, passes);
        text.replace(text.find("%2"), 2, m_journal.folder());
        text.replace(text.find("%3"), 2, line);
        boxes.push_back(text);
    }
    // Written, so nothing is written again, but the user is to know that the disk is failing.
    std::vector<std::string> files;
    for (const UnconfirmedChange& c : m_unconfirmed.list())
        if (!contains(files, c.path)) files.push_back(c.path);
    m_unconfirmed = UnconfirmedChanges();
    if (!files.empty()) {
        std::string list;
        for (const auto& f : files) list += (list.empty() ? "" : "\r\n") + f;
        std::string text = ipat_vote_text::kUnconfirmedFiles;
        text.replace(text.find("%1"), 2, list);
        boxes.push_back(text);
    }
    if (!m_failure.empty()) {
        boxes.push_back(m_failure);
        m_failure.clear();
    }
    return boxes;
}

}  // namespace kestrova
