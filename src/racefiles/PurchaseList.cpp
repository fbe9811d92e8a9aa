#include "racefiles/PurchaseList.h"

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "core/FileIO.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"
#include "racefiles/UnvotedFile.h"
#include "racefiles/VoteSettlement.h"

namespace kestrova {

std::string ContestVoteList;

namespace {

// The lines of the rows whose vote state is `state`, with their row numbers. False when a vote
// state is not a whole number.
bool rowsOfState(const Grid& grid, int64_t state, std::vector<int>& rows, std::string& error) {
    rows.clear();
    for (int r = 1; r < grid.rows(); ++r) {
        const auto s = PurchaseRecord::VoteState(grid.text(r, kaime::kVoteState), error);
        if (!error.empty()) {
            error = "row " + std::to_string(r) + ": " + error;
            return false;
        }
        if (s && *s == state) rows.push_back(r);
    }
    return true;
}

enum class LoadKind { Combination, Vote };

void fillRows(Grid& grid, const std::vector<PurchaseRecord::Fields>& records, LoadKind kind) {
    RedrawPause pause(grid);
    PurchaseRecord::EnsureRow(grid, static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const auto& f = records[i];
        for (int c = 0; c < kaime::kColumns; ++c) {
            switch (c) {
                case kaime::kNo:
                    grid.setText(row, c, std::to_string(row));
                    break;
                case kaime::kVoteMark:
                    grid.setText(row, c, f[c]);
                    if (kind == LoadKind::Vote)
                        listcolors::SetBackColor(grid, row, c, listcolors::kLightCyan);
                    break;
                case kaime::kDelete:
                    if (kind == LoadKind::Vote) {
                        grid.setText(row, c, "");
                    } else {
                        grid.setText(row, c, f[c]);
                        listcolors::SetForeColor(grid, row, c, listcolors::kRed);
                    }
                    break;
                case kaime::kOdds:
                    grid.setText(row, c, f[c]);
                    listcolors::SetForeColor(grid, row, c, PurchaseRecord::OddsColor(f[c]));
                    break;
                case kaime::kStake:
                case kaime::kExpected:
                case kaime::kPayout:
                case kaime::kBalance:
                    grid.setText(row, c, PurchaseRecord::Money(f[c]));
                    break;
                default:
                    grid.setText(row, c, f[c]);
            }
        }
    }
}

// Removes from `rows` those IPAT purchase rows the purchase list already holds (BoughtRows.h's
// rule; each line of the list stands for one row): a pass saved by one writer is not saved again
// by another.
bool dropRowsInList(const std::string& path, const Grid& grid, std::vector<int>& rows, std::string& error) {
    std::vector<PurchaseRecord::Fields> records;
    std::vector<ListFile::DamagedLine> damaged;
    const auto read = PurchaseRecord::Load(path, PurchaseRecord::Kind::Purchase, records, damaged, error);
    if (read == ListFile::Read::Missing) {
        error.clear();
        return true;
    }
    if (read == ListFile::Read::Failed) return false;
    error.clear();
    std::vector<BoughtRow> wanted, held;
    for (int r : rows) wanted.push_back(BoughtRowOf(grid, r));
    for (const auto& r : records) held.push_back(BoughtRowOf(r));
    const std::vector<bool> inList = PairBoughtRows(wanted, held);
    std::vector<int> keep;
    for (size_t k = 0; k < rows.size(); ++k)
        if (!inList[k]) keep.push_back(rows[k]);
    rows.swap(keep);
    return true;
}

// The lines of the bet window's rows `rows`, without their line ends.
std::vector<std::string> linesOfRows(const Grid& grid, const std::vector<int>& rows) {
    std::vector<std::string> lines;
    for (int r : rows) {
        std::string line = PurchaseRecord::Line(grid, r);
        lines.push_back(line.substr(0, line.size() - 2));
    }
    return lines;
}

// Appends the vote's rows to the purchase list (`append`). The unvoted file's record is made sure
// of first (`mark`), so the rows take their saved lines from the moment they are in the list,
// whatever becomes of the unvoted file; then the file is rewritten without them. False only when
// the rows could not be appended; a failure after that is logged and shown once, saying what it
// means.
bool appendRemovingUnvoted(const std::string& raceKey, const std::function<bool(std::string&)>& mark,
                           const std::function<bool(std::string&)>& append, std::string& error) {
    static constexpr const char* kName = "VoteGridToCsv";
    std::string markError;
    const bool marked = mark(markError);
    if (!append(error)) return false;
    std::string later;
    UnvotedFile::View view;
    bool tidied = UnvotedFile::Read(raceKey, view, later);
    if (tidied && view.record == UnvotedFile::Record::Unreadable) {
        later = UnvotedFile::RecordPath(raceKey) + ": cannot be read";
        tidied = false;
    } else if (tidied && view.fileExists) {
        // Lines kept from view stay in the file (Replace keeps them): only a file left with no line
        // at all goes.
        tidied = view.lines.empty() && view.hidden.empty() ? UnvotedFile::Remove(raceKey, later)
                                                           : UnvotedFile::Replace(raceKey, view.lines, later);
    }
    if (tidied) return true;
    if (!marked) {
        LogProcError(kName, markError + "; " + later +
                                " (the voted rows are in the purchase list and still in the saved combinations)");
        MsgWarning(std::string(kUnvotedStillSavedMessage) + "\r\n" + markError);
        return true;
    }
    LogProcError(kName, later + " (the voted rows are in the purchase list; the saved combinations do not "
                                "show them)");
    MsgWarning(std::string(kUnvotedNotUpdatedMessage) + "\r\n" + later);
    return true;
}
}  // namespace

bool CombiGridToCsv(const std::string& raceKey, Grid& grid, int16_t mode) {
    static constexpr const char* kName = "CombiGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    const auto fail = [&] {
        LogProcError(kName, error);
        return false;
    };
    if (mode == 2) return UnvotedFile::Remove(raceKey, error) || fail();
    std::vector<int> rows;
    if (!rowsOfState(grid, 0, rows, error)) return fail();
    std::vector<std::string> lines;
    {
        RedrawPause pause(grid);
        lines = linesOfRows(grid, rows);
    }
    UnvotedFile::View view;
    if (!UnvotedFile::Read(raceKey, view, error)) return fail();  // a change left unfinished is finished
    if (mode != 0 && lines.empty()) return true;
    const bool unreadable = view.record == UnvotedFile::Record::Unreadable;
    if (mode != 0 && view.fileExists &&
        (view.record != UnvotedFile::Record::Pending || unreadable)) {
        // Appended lines come after the saved ones, which the rows of the purchase list take first.
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        return ListFile::AppendText(RaceFilePaths::Combi(raceKey), text, error) || fail();
    }
    std::vector<std::string> saved;
    if (mode == 0) {
        // Saved lines kept from view stay, first (Replace keeps them), so that the purchase rows go
        // on taking them rather than the lines saved now; damaged lines (another race's among them)
        // were left out when the list was loaded, and only the user may drop them: they follow the
        // rows.
        saved = lines;
        for (const auto& line : view.lines)
            if (!PurchaseRecord::Check(line, PurchaseRecord::Kind::Combination, raceKey).empty())
                saved.push_back(line);
    } else {
        saved = view.lines;
        saved.insert(saved.end(), lines.begin(), lines.end());
    }
    if (saved.empty() && view.hidden.empty()) return UnvotedFile::Remove(raceKey, error) || fail();
    return UnvotedFile::Replace(raceKey, saved, error) || fail();
}

std::string HeldBackMessage(int32_t count) {
    return "購入リストのファイルが、買い目を保存したときのものから置き換えられています。\r\n"
           "保存している買い目のうち、購入リストにある買い目と同じ" +
           std::to_string(count) +
           "点は、購入済みとみなして表示していません（ファイルには残っています）。\r\n"
           "もう一度購入する場合は、その買い目を入力し直して保存してください。";
}

bool CombiCsvToGrid(const std::string& raceKey, Grid& grid, int32_t& count, int32_t* heldBack) {
    static constexpr const char* kName = "CombiCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    count = 0;
    if (heldBack) *heldBack = 0;
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    // Rows the purchase list holds from a vote of the saved list never load as unvoted.
    UnvotedFile::View view;
    if (!UnvotedFile::Read(raceKey, view, error)) {
        LogProcError(kName, error);
        return false;
    }
    if (view.record == UnvotedFile::Record::Unreadable) {
        LogProcError(kName, UnvotedFile::RecordPath(raceKey) +
                                " cannot be read: every saved combination the purchase list holds is left "
                                "out (it stays in the file)");
    } else {
        if (view.record == UnvotedFile::Record::Stale)
            AppLog.InfoLog(
                std::string(kName) + ": " + RaceFilePaths::Vote(raceKey) +
                " is not the list the saved combinations were last written for: every saved combination "
                "it holds is left out (it stays in the file)");
        // Lines held back as bought that the user has not been told of: those the record holds
        // untold (whoever wrote it: a vote, a recovery) and, with a stale record, those newly held.
        const size_t newly = view.record == UnvotedFile::Record::Stale ? view.hidden.size() - view.held : 0;
        const auto untold = static_cast<int32_t>(view.untold + newly);
        if (heldBack && untold > 0) {
            // Told once: from now on the record holds them, told, for the list as it is.
            std::string later;
            if (!UnvotedFile::Replace(raceKey, view.lines, later, true)) LogProcError(kName, later);
            *heldBack = untold;
        }
    }
    std::vector<PurchaseRecord::Fields> records;
    std::vector<ListFile::DamagedLine> damaged;
    for (size_t i = 0; i < view.lines.size(); ++i) {
        std::string reason = PurchaseRecord::Check(view.lines[i], PurchaseRecord::Kind::Combination, raceKey);
        if (reason.empty())
            records.push_back(ListFile::SplitRecord(view.lines[i]));
        else
            damaged.push_back({view.lineNumbers[i], std::move(reason)});
    }
    const std::string path = RaceFilePaths::Combi(raceKey);
    ListFile::ReportDamaged(kName, path, damaged);
    if (records.empty() && !damaged.empty()) {
        LogProcError(kName, "no line of " + path + " reads");
        return false;
    }
    fillRows(grid, records, LoadKind::Combination);
    count = static_cast<int32_t>(records.size());
    return true;
}

namespace {
// What the vote's rows are: voted now, or bought by a vote of an earlier run (a recovery).
enum class Voted { Now, Earlier };

// VoteGridToCsv and SaveRecoveredRows.
bool writeVotedRows(const std::string& raceKey, Grid& grid, std::string* failure, Voted voted) {
    static constexpr const char* kName = "VoteGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    ContestVoteList.clear();
    std::string error;
    const auto fail = [&](const std::string& why, const char* note = "") {
        LogProcError(kName, why + note);
        if (failure) *failure = why;
        return false;
    };
    if (!ListFile::CheckRaceKey(raceKey, error)) return fail(error);
    std::vector<int> rows;
    if (!rowsOfState(grid, 1, rows, error)) return fail(error);
    if (rows.empty()) return true;
    std::vector<int> missing = rows;
    if (!dropRowsInList(RaceFilePaths::Vote(raceKey), grid, missing, error))
        return fail(error, " (the voted rows stay unwritten)");
    std::string text;
    std::string contest;
    {
        RedrawPause pause(grid);
        int n = 0;
        for (int r : missing) {
            PurchaseRecord::Fields fields(kaime::kColumns);
            for (int c = 0; c < kaime::kColumns; ++c) fields[c] = grid.text(r, c);
            fields[kaime::kVoteState] = "2";
            text += PurchaseRecord::Line(fields);
            contest += ListFile::RemoveCommas(fields[kaime::kRaceKey1] + fields[kaime::kRaceKey2]) + "_" +
                       std::to_string(++n) + "_" + ListFile::RemoveCommas(fields[kaime::kSikiCd]) + "_" +
                       ListFile::RemoveCommas(fields[kaime::kKumi]) + "_" +
                       ListFile::RemoveCommas(fields[kaime::kStake]) + "|";
        }
    }
    const std::string path = RaceFilePaths::Vote(raceKey);
    std::string listBefore, bytes;  // a recovery's: the list as it is, and what it is to be given
    std::string readError;
    bool listRead = true;
    const auto mark = [&](std::string& e) {
        if (voted == Voted::Now) return UnvotedFile::MarkBeforeVote(raceKey, e);
        // Rows an earlier run bought, which the disk may have lost after the saved list was saved
        // again: the record tells which saved lines they stand for, as the list is to be.
        if (ListFile::Exists(path)) {
            const auto read = ReadFileBytes(path, &readError);
            listRead = read.has_value();
            if (!listRead) return true;  // nothing is appended
            listBefore = *read;
        }
        bytes = ListFile::BytesToAppend(listBefore, text);
        return UnvotedFile::MarkBeforeRewrite(raceKey, listBefore, listBefore + bytes, e);
    };
    const auto append = [&](std::string& e) {
        if (voted == Voted::Now) return ListFile::AppendText(path, text, e);
        if (!listRead) {
            e = readError;
            return false;
        }
        return AppendFileWhole(path, bytes, &e);
    };
    if (!text.empty() && !appendRemovingUnvoted(raceKey, mark, append, error))
        return fail(error, " (the voted rows stay unwritten)");
    {
        RedrawPause pause(grid);
        for (int r : rows) grid.setText(r, kaime::kVoteState, "2");
    }
    ContestVoteList = ListFile::RemoveAll(ListFile::RemoveAll(std::move(contest), "→"), "－");
    return true;
}

}  // namespace

bool VoteGridToCsv(const std::string& raceKey, Grid& grid, std::string* error) {
    return writeVotedRows(raceKey, grid, error, Voted::Now);
}

bool SaveRecoveredRows(const std::string& raceKey, Grid& grid, std::string* error) {
    return writeVotedRows(raceKey, grid, error, Voted::Earlier);
}

bool VoteCsvToGrid(const std::string& raceKey, Grid& grid, int32_t& count, int16_t mode) {
    static constexpr const char* kName = "VoteCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    count = -1;
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        count = 0;
        LogProcError(kName, error);
        return false;
    }
    const std::string settled = RaceFilePaths::Settled(raceKey);
    const std::string vote = RaceFilePaths::Vote(raceKey);
    const std::string* path = ListFile::Exists(settled) ? &settled : ListFile::Exists(vote) ? &vote : nullptr;
    if (!path) {
        count = 0;
        return true;
    }
    if (mode == 1) return true;
    std::vector<PurchaseRecord::Fields> records;
    if (path == &settled) {
        // The settled copy with every row written to the purchase list after it, settled.
        const bool ok = SettledPurchaseRows(raceKey, records, error, true);
        if (!ok) LogProcError(kName, error);
        fillRows(grid, records, LoadKind::Vote);
        count = static_cast<int32_t>(records.size());
        return ok;
    }
    const auto read =
        PurchaseRecord::LoadReporting(kName, *path, PurchaseRecord::Kind::Purchase, raceKey, records, error);
    if (read != ListFile::Read::Ok) {
        count = 0;
        if (read == ListFile::Read::Missing) return true;
        LogProcError(kName, error);
        return false;
    }
    fillRows(grid, records, LoadKind::Vote);
    count = static_cast<int32_t>(records.size());
    return true;
}

}  // namespace kestrova
