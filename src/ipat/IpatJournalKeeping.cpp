#include "ipat/IpatJournalKeeping.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/SsLogging.h"
#include "ipat/IpatJournalFiles.h"
#include "ipat/PassRows.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/UnvotedFile.h"

namespace kestrova {

namespace fs = std::filesystem;

std::vector<std::string> PassKeepingFiles(const JournalPass& pass) {
    return {RaceFilePaths::Vote(pass.raceKey), RaceFilePaths::Combi(pass.raceKey),
            UnvotedFile::RecordPath(pass.raceKey)};
}

bool PassKeepingInDoubt(const JournalPass& pass) {
    return IsUnconfirmed(PassKeepingFiles(pass));
}

std::string PurchaseListWithoutZeros(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string_view line = std::string_view(bytes).substr(start, end - start);
        start = end;
        if (line.find('\0') == std::string_view::npos) {
            out += line;
            continue;
        }
        // A line a lost write reached: its pieces between the runs of zeros. A piece cut off by a run
        // is ended before the next piece, and a line end left alone ends nothing but a lost row.
        for (size_t k = 0; k < line.size();) {
            if (line[k] == '\0') {
                ++k;
                continue;
            }
            size_t e = line.find('\0', k);
            if (e == std::string_view::npos) e = line.size();
            const std::string_view piece = line.substr(k, e - k);
            k = e;
            const bool open = !out.empty() && out.back() != '\n';
            if (piece.find_first_not_of("\r\n") == std::string_view::npos) {
                if (open) out += piece;
                continue;
            }
            if (open) out += out.back() == '\r' ? "\n" : "\r\n";
            out += piece;
        }
    }
    return out;
}

namespace {
// The cells of the row the pass's purchase leaves for `bet`, as the purchase list holds it.
PurchaseRecord::Fields passRow(const JournalPass& pass, const JournalBet& bet) {
    using namespace kaime;
    PurchaseRecord::Fields fields(kColumns);
    for (int c = 0; c < kColumns && c < static_cast<int>(bet.cells.size()); ++c) fields[c] = bet.cells[c];
    fields[kVoteState] = "2";
    fields[kVoteMark] = "済";
    fields[kDelete] = "";
    fields[kAccount] = PassAccount(pass);
    fields[kReceipt] = pass.receipt;
    fields[kVoteTime] = pass.time;
    return fields;
}

// For each bet of the pass, whether the purchase list `bytes` (zeros taken out) holds its row whole:
// paired as the bet window's write-back pairs them (the same purchase and bet, one row each).
std::vector<bool> rowsHeld(const JournalPass& pass, const std::string& bytes) {
    const std::vector<BoughtRow> rows = PurchaseListRows(pass.raceKey, bytes);
    std::vector<BoughtRow> wanted;
    for (const JournalBet& bet : pass.bets) wanted.push_back(BoughtRowOf(passRow(pass, bet)));
    return PairBoughtRows(wanted, rows);
}

// The saved list and its record written again for the purchase list as it is. A write that fails
// leaves the saved list in doubt (the pass stays to write it again; the record keeps the bought
// lines from view meanwhile); one that cannot be tried (the files cannot be read, the record is
// not one this program writes) is logged.
void rewriteSavedList(const std::string& raceKey) {
    UnvotedFile::View view;
    std::string error;
    std::error_code ec;
    bool written = true;
    if (!UnvotedFile::Read(raceKey, view, error) || view.record == UnvotedFile::Record::Unreadable) {
        AppLog.WarnLog("IpatJournal:rewrite<<" + error + " (the saved list is not written again)>>");
        return;
    }
    if (view.fileExists) {
        written = view.lines.empty() && view.hidden.empty()
                      ? UnvotedFile::Remove(raceKey, error)
                      : UnvotedFile::Replace(raceKey, view.lines, error);
    } else if (fs::exists(UnvotedFile::RecordPath(raceKey), ec)) {
        written = UnvotedFile::Remove(raceKey, error);
    }
    if (!written) NoteInDoubt(RaceFilePaths::Combi(raceKey), error);
}
}  // namespace

std::vector<bool> PassRowsWritten(const JournalPass& pass) {
    const auto bytes = ReadFileBytes(RaceFilePaths::Vote(pass.raceKey));
    return rowsHeld(pass, bytes ? PurchaseListWithoutZeros(*bytes) : std::string());
}

namespace {
// The pass, then those recovered with it.
std::vector<const JournalPass*> passesOf(const JournalPass& pass) {
    std::vector<const JournalPass*> passes = {&pass};
    for (const JournalPass& p : pass.recoveredWith) passes.push_back(&p);
    return passes;
}

// The purchase list written whole again with the pass's rows, then the saved list and its record.
bool rewriteList(const JournalPass& pass, std::string& error) {
    const std::string list = RaceFilePaths::Vote(pass.raceKey);
    std::error_code ec;
    std::string kept;
    if (fs::exists(list, ec)) {
        const auto read = ReadFileBytes(list, &error);
        if (!read) return false;
        kept = PurchaseListWithoutZeros(*read);
    } else if (!MakeFolders(fs::path(list).parent_path().string(), FolderFlush::Now, &error)) {
        return false;
    }
    // The rows of the pass, and of the passes recovered with it, that the list holds whole; the
    // others are written again from their passes, in order, after a line end for a last line cut
    // short.
    std::string missing;
    for (const JournalPass* p : passesOf(pass)) {
        const std::vector<bool> held = rowsHeld(*p, kept);
        for (size_t k = 0; k < p->bets.size(); ++k)
            if (!held[k]) missing += Utf8ToCp932(PurchaseRecord::Line(passRow(*p, p->bets[k])));
    }
    if (!missing.empty() && !kept.empty() && kept.back() != '\n') kept += kept.back() == '\r' ? "\n" : "\r\n";
    const std::string bytes = kept + missing;
    // Rows about to reach the purchase list never show as saved, whatever the saved list holds; a
    // record written for the list with them (the disk lost them since) holds again once they are.
    std::string marking;
    if (!UnvotedFile::MarkBeforeRewrite(pass.raceKey, kept, bytes, marking))
        AppLog.WarnLog("IpatJournal:rewrite<<" + marking + ">>");
    if (!WriteFileAtomic(list, bytes, false, &error)) return false;
    rewriteSavedList(pass.raceKey);
    // A folder whose failed flush no write above has made good (nothing was written in it).
    RenewFolders(PassKeepingFiles(pass));
    return true;
}

}  // namespace

bool RewritePassKeeping(const JournalPass& pass, std::string& error) {
    const std::string list = RaceFilePaths::Vote(pass.raceKey);
    if (rewriteList(pass, error)) return true;
    // What an earlier run left of the list is as unsure as before: it stays in doubt, and is named.
    NoteInDoubt(list, error);
    return false;
}

IpatJournal::Saving IpatJournal::save(const std::string& id, const JournalSaver& saver, std::string& error,
                                      bool afresh, const std::vector<JournalPass>& with) {
    JournalPass p;
    if (!find(id, p)) {
        error = "journal pass " + id + " cannot be read";
        return Saving::Failed;
    }
    if (p.state != JournalState::Bought) {
        error = "journal pass " + id + " is not bought";
        return Saving::Failed;
    }
    if (p.saved) return Saving::Saved;
    p.recoveredWith = with;
    if (!saver(p, error)) return Saving::Failed;
    // A recovery cannot know what an earlier run (or an earlier flush of this one) left unwritten on
    // the disk, and a later flush of the same file would not write it: it writes the keeping whole
    // again. Until the disk holds the rows the pass stays as it is: should a power cut take them,
    // the next start writes them again.
    if (afresh && !RewritePassKeeping(p, error)) return Saving::Unconfirmed;
    if (PassKeepingInDoubt(p)) {
        error = RaceFilePaths::Vote(p.raceKey) + ": the rows of pass " + p.id +
                " are written, but the disk did not confirm them";
        return Saving::Unconfirmed;
    }
    p.saved = true;
    return write(p, error) ? Saving::Saved : Saving::Failed;
}

int IpatJournal::recover(const JournalSaver& saver, std::vector<std::string>& errors,
                         const std::function<bool(const JournalPass&)>& leave) {
    int failed = 0;
    m_removed.clear();
    m_setAside.clear();
    m_retired.clear();
    m_unreadable.clear();
    m_unconfirmed.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> strays, damaged;
    std::vector<JournalPass> found;
    // A write cut short (the pass itself is still whole under its own name), or the empty mark a
    // folder's renewal makes and removes again, left by a cut in between; one a running copy of the
    // program may be writing is left, and passed over below.
    m_removed = RemoveLeftTemporaries(m_folder);
    // One pass over the journal's own folder; the archive and "aside" below it are not read.
    for (const auto& e : std::filesystem::directory_iterator(m_folder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string name = e.path().filename().string();
        if (IsTemporaryName(name)) continue;
        JournalPass p;
        switch (IsJournalPassId(journal_files::passName(e.path())) ? journal_files::readPass(e.path(), p)
                                                                   : journal_files::PassFile::Foreign) {
            case journal_files::PassFile::Pass:
                found.push_back(std::move(p));
                break;
            case journal_files::PassFile::Damaged:
                damaged.push_back(e.path());
                break;  // reported below, left alone
            case journal_files::PassFile::Foreign:
                strays.push_back(e.path());
                break;
        }
    }
    for (const auto& path : strays) {
        const std::filesystem::path aside = std::filesystem::path(m_folder) / "aside";
        std::filesystem::path to = aside / path.filename();
        for (int n = 1; std::filesystem::exists(to, ec); ++n)
            to = aside / (path.filename().string() + "." + std::to_string(n));
        std::string why;
        if (!MakeFolders(aside.string(), FolderFlush::Now, &why) ||
            !RenameFile(path.string(), to.string(), FolderFlush::Now, &why)) {
            errors.push_back(path.string() +
                             ": not a pass of this journal and cannot be moved aside: " + why);
            m_unreadable.push_back(path.string());
            ++failed;
        } else {
            m_setAside.push_back(path.filename().string());
        }
    }
    std::sort(found.begin(), found.end(),
              [](const JournalPass& a, const JournalPass& b) { return a.id < b.id; });
    // The bought passes to save now.
    std::vector<bool> toSave(found.size(), false);
    for (size_t i = 0; i < found.size(); ++i)
        toSave[i] = found[i].state == JournalState::Bought && !found[i].saved && !(leave && leave(found[i]));
    for (size_t i = 0; i < found.size(); ++i) {
        JournalPass& p = found[i];
        std::string error;
        if (p.state == JournalState::Submitting) {
            p.state = JournalState::Unknown;
            if (!write(p, error)) {
                errors.push_back(p.id + ": " + error);
                m_unreadable.push_back(pathOf(p.id));
                ++failed;
            }
        } else if (p.state == JournalState::Bought && !p.saved) {
            bool saverFailed = false;
            const JournalSaver saveRows = [&](const JournalPass& pass, std::string& e) {
                saverFailed = !saver(pass, e);
                return !saverFailed;
            };
            if (!toSave[i]) continue;
            // The race's passes after it are saved with it: the saved list's record may have been
            // written with all of their rows in the purchase list (a vote of several passes), and
            // only the list with all of them tells which saved lines their rows stand for.
            std::vector<JournalPass> with;
            for (size_t j = i + 1; j < found.size(); ++j)
                if (toSave[j] && found[j].raceKey == p.raceKey) with.push_back(found[j]);
            const Saving saving = save(p.id, saveRows, error, true, with);
            if (saving == Saving::Unconfirmed) {
                AppLog.ErrorLog("IpatJournal:recover<<" + error + ">>");
                m_unconfirmed.push_back(p.id);
            } else if (saving == Saving::Failed) {
                errors.push_back(p.id + ": " + error);
                if (!saverFailed) m_unreadable.push_back(pathOf(p.id));
                ++failed;
            }
        } else if (isSettled(p)) {
            // Settled before a crash, or kept by an earlier layout that never retired a pass. The
            // folders are flushed once for all the moves: a move a power cut undoes only leaves
            // the settled pass here to be moved again.
            if (retire(p.id, error, false))
                m_retired.push_back(p.id);
            else
                AppLog.WarnLog("IpatJournal:retire<<" + error + ">>");
        }
    }
    if (!m_retired.empty()) {
        std::set<std::string> folders = {m_folder, m_folder + "/" + journal_files::kArchive};
        for (const auto& id : m_retired)
            folders.insert(std::filesystem::path(archivePathOf(id)).parent_path().string());
        // The archive's folders first, the journal's own last: a pass leaves the journal's folder on
        // the disk only once it is in the archive there.
        for (auto f = folders.rbegin(); f != folders.rend(); ++f)
            FlushChangedFolder(*f, "settled passes moved into the archive");
    }
    std::sort(damaged.begin(), damaged.end());
    for (const auto& f : damaged) {
        errors.push_back(f.string() + ": damaged journal file");
        m_unreadable.push_back(f.string());
    }
    return failed + static_cast<int>(damaged.size());
}

}  // namespace kestrova
