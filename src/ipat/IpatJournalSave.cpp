#include "ipat/IpatJournalSave.h"

#include <optional>

#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/SsLogging.h"
#include "ipat/IpatJournalKeeping.h"
#include "ipat/PassRows.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"

namespace kestrova {

namespace {
// Which bets of the pass the race's purchase list, or `waiting`, holds already (PassRows.h). The
// list is read as the keeping's rewrite reads it (IpatJournalKeeping.h): a run of zeros ends the
// line it cuts, so a whole row after it counts, and is neither written again nor kept twice.
bool rowsInList(const JournalPass& pass, const std::vector<BoughtRow>& waiting, std::vector<bool>& held,
                std::string& error, Pairing pairing = Pairing::EitherForm) {
    const std::string path = RaceFilePaths::Vote(pass.raceKey);
    std::vector<BoughtRow> rows = waiting;
    if (ListFile::Exists(path)) {
        const auto bytes = ReadFileBytes(path, &error);
        if (!bytes) return false;
        const std::vector<BoughtRow> inList =
            PurchaseListRows(pass.raceKey, PurchaseListWithoutZeros(*bytes));
        rows.insert(rows.end(), inList.begin(), inList.end());
    }
    held = PassBetsHeld(pass, rows, pairing);
    return true;
}

// The saved list tidied as the vote that wrote the rows tidies it: its lines that purchase rows
// took are removed from the file. Needed only where an earlier run wrote the rows and ended before
// (or failed at) the tidy: the record hides those lines meanwhile, so a failure costs nothing.
// An earlier recovery may have ended between the saved list's record and the purchase list it was
// written for (the rows written again, the list not yet written whole): the record is first made
// sure of for the list as it is (UnvotedFile::MarkBeforeRewrite), so the tidy takes no line the
// rows do not stand for.
void tidySavedList(const std::string& raceKey) {
    UnvotedFile::View view;
    std::string error;
    const std::string path = RaceFilePaths::Vote(raceKey);
    if (const auto list =
            ListFile::Exists(path) ? ReadFileBytes(path, &error) : std::optional<std::string>("")) {
        if (!UnvotedFile::MarkBeforeRewrite(raceKey, *list, *list, error))
            AppLog.WarnLog("IpatJournal:save<<" + error + ">>");
    }
    if (!UnvotedFile::Read(raceKey, view, error) || !view.fileExists ||
        view.record == UnvotedFile::Record::Unreadable)
        return;
    std::vector<std::string> lines;
    if (ListFile::ReadLines(RaceFilePaths::Combi(raceKey), lines, error, ListFile::Tail::Keep) ==
            ListFile::Read::Ok &&
        lines == view.lines)
        return;
    const bool tidied = view.lines.empty() && view.hidden.empty() ? UnvotedFile::Remove(raceKey, error)
                                           : UnvotedFile::Replace(raceKey, view.lines, error);
    if (!tidied) AppLog.WarnLog("IpatJournal:save<<" + error + " (the saved list shows none of the rows)>>");
}

// Appends the rows of the pass that the purchase list lacks; with `append`, also those of the
// passes recovered with it, in one write, so that the saved list's record is compared with the list
// as their vote left it. Without `append`, false when the list lacks any of the pass's own rows.
bool saveMissing(const JournalPass& pass, bool append, std::string& error) {
    using namespace kaime;
    std::vector<std::pair<const JournalPass*, const JournalBet*>> missing;
    std::vector<const JournalPass*> passes = {&pass};
    if (append)
        for (const JournalPass& p : pass.recoveredWith) passes.push_back(&p);
    for (const JournalPass* p : passes) {
        std::vector<bool> held;
        if (!rowsInList(*p, {}, held, error)) return false;
        for (size_t k = 0; k < p->bets.size(); ++k)
            if (!held[k]) missing.emplace_back(p, &p->bets[k]);
    }
    if (missing.empty()) {
        if (append) tidySavedList(pass.raceKey);
        return true;
    }
    if (!append) {
        error = std::to_string(missing.size()) + " rows of the pass are not in the purchase list yet";
        return false;
    }
    Grid grid(static_cast<int>(missing.size()) + 1, kColumns, 1, 0);
    int row = 1;
    for (const auto& [p, b] : missing) {
        for (int c = 0; c < kColumns && c < static_cast<int>(b->cells.size()); ++c) grid.setText(row, c, b->cells[c]);
        grid.setText(row, kVoteState, "1");
        grid.setText(row, kVoteMark, "済");
        grid.setText(row, kDelete, "");
        grid.setText(row, kAccount, PassAccount(*p));
        grid.setText(row, kReceipt, p->receipt);
        grid.setText(row, kVoteTime, p->time);
        ++row;
    }
    if (!SaveRecoveredRows(pass.raceKey, grid, &error)) {
        if (error.empty()) error = RaceFilePaths::Vote(pass.raceKey) + ": could not be written";
        return false;
    }
    return true;
}
}  // namespace

bool SaveJournalPass(const JournalPass& pass, std::string& error) { return saveMissing(pass, true, error); }

bool JournalPassInList(const JournalPass& pass, std::string& error) { return saveMissing(pass, false, error); }

std::vector<bool> JournalBetsInList(const JournalPass& pass, const std::vector<BoughtRow>& waiting,
                                    Pairing pairing) {
    std::vector<bool> held;
    std::string error;
    if (!rowsInList(pass, waiting, held, error, pairing)) held = PassBetsHeld(pass, waiting, pairing);
    return held;
}

}  // namespace kestrova
