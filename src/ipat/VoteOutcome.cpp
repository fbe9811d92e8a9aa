/*
 * Collects what one vote bought and which writes failed, and turns that into the boxes the user
 * sees. start() clears the state, bought(), journalFailed() and the report calls add to it during
 * the vote, and commit() runs the write-back, then saves each bought pass in the journal.
 * takeBoxes() hands out the texts and should follow a commit, since it describes the purchase list
 * as it stands then. Passes are matched by id throughout, so noting or committing one twice does
 * no harm.
 */
#include "ipat/VoteOutcome.h"

#include <algorithm>
#include <filesystem>

#include "core/SsLogging.h"
#include "ipat/IpatJournalSave.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

std::string UnconfirmedFilesBox(const std::vector<UnconfirmedChange>& changes, const IpatJournal& journal,
                                bool passesWait) {
    // By kind, in the order shown.
    enum Kind { PurchaseList, SavedList, PassRefused, Journal, Other, Confirmed, Kinds };
    // Each file once, in the order first named; a change still in doubt outweighs one confirmed.
    std::vector<std::pair<std::string, Kind>> named;
    for (const UnconfirmedChange& c : changes) {
        Kind kind = Other;
        // The disk's doubt may be held against another path than the changed file; `flushed` names
        // it when set, and the box still shows `path`.
        const bool inDoubt = IsUnconfirmed({c.flushed.empty() ? c.path : c.flushed});
        if (!inDoubt) {
            kind = Confirmed;
        } else if (PathWithin(c.path, RaceFilePaths::AppDataFolder("IpatLst"))) {
            kind = PurchaseList;
        } else if (PathWithin(c.path, RaceFilePaths::AppDataFolder("CombiLst"))) {
            kind = SavedList;
        } else if (PathWithin(c.path, journal.folder())) {
            kind = Journal;
        }
        // A pass file no longer anywhere in the journal was taken back before its purchase: that is
        // what the user is to know of it, confirmed or not.
        const std::filesystem::path p(c.path);
        JournalPass pass;
        // Runs after the folder tests so that it overrides them, including Confirmed. All the
        // conditions are needed: a pass file still found in the journal stays under Journal or
        // Confirmed.
        if (PathWithin(c.path, journal.folder()) && p.extension() == ".pass" &&
            IsJournalPassId(p.stem().string()) && !journal.find(p.stem().string(), pass))
            kind = PassRefused;
        // A file named first as Confirmed and then as Journal ends as Journal; named the other way
        // round it stays Journal. Two kinds both in doubt keep the first.
        const auto it =
            std::find_if(named.begin(), named.end(), [&c](const auto& n) { return n.first == c.path; });
        if (it == named.end())
            named.emplace_back(c.path, kind);
        else if (it->second == Confirmed)
            it->second = kind;
    }
    if (named.empty()) return {};
    std::vector<std::string> files[Kinds];
    for (const auto& [path, kind] : named) files[kind].push_back(path);
    const char* costs[Kinds] = {
        passesWait ? ipat_vote_text::kUnconfirmedPurchaseList : ipat_vote_text::kUnconfirmedPurchaseListAlone,
        ipat_vote_text::kUnconfirmedSavedList,
        ipat_vote_text::kUnconfirmedPassRefused,
        ipat_vote_text::kUnconfirmedJournal,
        ipat_vote_text::kUnconfirmedOther,
        ipat_vote_text::kUnconfirmedRewritten};
    std::string text = ipat_vote_text::kUnconfirmedHead;
    for (int k = 0; k < Kinds; ++k) {
        if (files[k].empty()) continue;
        text += "\r\n";
        for (const std::string& f : files[k]) text += "\r\n" + f;
        text += "\r\n" + std::string(costs[k]);
    }
    return text + "\r\n\r\n" + ipat_vote_text::kUnconfirmedTail;
}

// Everything from the last vote goes, failed writes and untaken boxes included, so takeBoxes(true)
// must have run before if they are to be seen. The new UnconfirmedChanges starts its list at this
// moment.
void VoteOutcome::start(WriteBack writeBack) {
    m_writeBack = std::move(writeBack);
    m_bought.clear();
    m_saved.clear();
    m_receipts.clear();
    m_unconfirmedPasses.clear();
    m_failedWrites.clear();
    m_reports.clear();
    m_failure.clear();
    m_leftOut = 0;
    m_unbought = 0;
    m_unboughtYen = 0;
    m_complete = false;
    m_listFailed = false;
    m_unconfirmed = UnconfirmedChanges();
}

void VoteOutcome::bought(const std::string& passId) {
    if (!contains(m_bought, passId)) m_bought.push_back(passId);
}

// A receipt given again replaces the old one in place, so the order of purchase stays as first
// noted.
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

// Call it once, after the last bought() and unbought(), because the text is fixed here. A second
// call before the box is taken would add the passes to it again.
void VoteOutcome::nameBought() {
    if (m_receipts.empty()) return;
    std::string stop = m_failure;
    if (stop.empty() && !m_reports.empty()) {
        // Taken out of the reports because its text becomes part of the failure; left there, it
        // would be shown twice.
        stop = m_reports.back();
        m_reports.pop_back();
    }
    m_failure = StoppedText(stop, receipts(), m_unbought, m_unboughtYen);
}

void VoteOutcome::noteFailure(const std::string& id, const std::string& what,
                              std::function<bool(std::string&)> retry, const std::string& receipt) {
    AppLog.ErrorLog("frmIpatBr:journal<<" + id + ": " + what + ">>");
    // A pass has at most one open entry, so the end's box names it once. The first error text
    // stays, and an empty `retry` or `receipt` does not wipe the earlier one: a failed save in
    // commitJournal() leaves the retry from journalFailed() in place.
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
    // The journal may not hold the receipt when recording it was what failed, and the list's rows
    // are looked up by receipt.
    if (!f.receipt.empty()) pass.receipt = f.receipt;
    const std::vector<bool> held = JournalBetsInList(pass);
    return std::find(held.begin(), held.end(), false) == held.end();
}

void VoteOutcome::journalFailed(const std::string& passId, const std::string& receipt, const std::string& time,
                                const std::string& what) {
    // The retry reads the pass afresh, since its state may have changed since the failure; only
    // one still Submitting or Unknown, or not found, is settled. It captures `this`, so the entry
    // must not outlive this object.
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

// Without a write-back there is nothing for the window to write, which counts as written.
bool VoteOutcome::commit() { return commitJournal(m_writeBack ? m_writeBack() : true); }

// The retries come before the test of `written`, so the journal can still learn of a purchase when
// the list's write failed. The passes are saved only after a good write-back; otherwise they wait
// in m_bought for the next commit.
bool VoteOutcome::commitJournal(bool written) {
    // An outcome the journal could not record during the vote is recorded now.
    for (FailedWrite& f : m_failedWrites) {
        std::string error;
        // An entry without a retry stays open for the end's box.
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
        // Skipping saved passes is what lets commits be repeated cheaply.
        if (contains(m_saved, id)) continue;
        // The bet window has written the pass's rows; rows it could not (not in its list) are
        // appended from the journal, so the purchase list holds the whole pass once.
        std::string error;
        switch (m_journal.save(id, &SaveJournalPass, error)) {
            case IpatJournal::Saving::Saved:
                m_saved.push_back(id);
                break;
            case IpatJournal::Saving::Unconfirmed:
                // In the list, so nothing is written again now; the pass stays in the journal.
                if (!contains(m_unconfirmedPasses, id)) {
                    // Logged the first time only. The pass is not put in m_saved, so a later
                    // commit calls save for it again, and `all` stays true because its rows are in
                    // the list.
                    AppLog.ErrorLog("frmIpatBr:journal<<" + error + ">>");
                    m_unconfirmedPasses.push_back(id);
                }
                break;
            case IpatJournal::Saving::Failed:
                all = false;
                // No retry is needed, as the next commit comes back to the pass through m_bought.
                noteFailure(id, error, {});
                break;
        }
    }
    return all;
}

std::vector<std::string> VoteOutcome::takeBoxes(bool atEnd) {
    std::vector<std::string> boxes;
    boxes.swap(m_reports);
    // Before the end, failed writes, unconfirmed files and the failure are held back, since a
    // later commit may still mend a write.
    if (!atEnd) return boxes;
    // Each pass named with what the purchase list holds of it now, whoever's write failed.
    std::vector<std::pair<std::string, bool>> named;
    for (FailedWrite& f : m_failedWrites) {
        if (f.done) continue;
        f.done = true;
        // When the pass cannot be read from the journal, the result of the last write-back stands
        // in for the lookup.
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
        // One shared line serves when the passes agree. With one saved and one not, each gets its
        // own line led by its id.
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
    // Written, so nothing is written again, but the user is to know that the disk is failing and
    // what a power cut may cost.
    const std::string unconfirmed = UnconfirmedFilesBox(
        m_unconfirmed.list(), m_journal, !m_unconfirmedPasses.empty() || !m_journal.unconfirmed().empty());
    // Starts a new list once the old one has been read, so the next box names only later changes.
    m_unconfirmed = UnconfirmedChanges();
    if (!unconfirmed.empty()) boxes.push_back(unconfirmed);
    if (!m_failure.empty()) {
        boxes.push_back(m_failure);
        m_failure.clear();
    }
    return boxes;
}

}  // namespace kestrova
