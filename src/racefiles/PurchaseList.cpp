#include "racefiles/PurchaseList.h"

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"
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

// A rewrite of the unvoted file keeps its damaged lines (another race's rows among them): they
// were left out when it was loaded, and only the user may drop them. They follow the rows
// written, unchanged.
bool keepDamagedLines(const std::string& raceKey, const std::string& path, std::string& text,
                      std::string& error) {
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(path, lines, error, ListFile::Tail::Keep);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) return false;
    for (const auto& line : lines)
        if (!PurchaseRecord::Check(line, PurchaseRecord::Kind::Combination, raceKey).empty())
            text += line + "\r\n";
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

// Rows written to the purchase list leave the race's unvoted file: each written row takes one
// saved line of the same bet type, combination and stake with it. The two files cannot change in
// one step, so the change is recorded in an update file beside the unvoted file, headed by the
// purchase list's size before the rows were appended; whoever touches the unvoted file next
// finishes an update that was left: applied when the purchase list has grown past that size (the
// rows were written), dropped when it has not (they were not). Two forms:
//   size=<n>    followed by the unvoted file's new text;
//   remove=<n>  followed by the voted rows' lines, each taking one saved line when it is applied
//               (written when the unvoted file could not be read at the vote).
// Nothing of this stands before the purchase list: the rows are appended whatever becomes of the
// unvoted file or its update file.
std::string updatePath(const std::string& raceKey) {
    return RaceFilePaths::Combi(raceKey) + ".voted";
}

long long fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long long>(size);
}

struct UnvotedUpdate {
    enum class Form { None, Text, Remove } form = Form::None;
    long long before = 0;
    std::vector<std::string> lines;
};

// Reads the update file. False (with `error` naming the file and why) when it cannot be read or is
// not an update this program writes.
bool readUpdate(const std::string& raceKey, UnvotedUpdate& u, std::string& error) {
    const std::string path = updatePath(raceKey);
    u = UnvotedUpdate();
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(path, lines, error);
    if (read == ListFile::Read::Missing) {
        error.clear();
        return true;
    }
    if (read == ListFile::Read::Failed) {
        error = path + ": " + error;
        return false;
    }
    const std::string head = lines.empty() ? std::string() : lines.front();
    for (const auto& [prefix, form] : {std::pair{std::string("size="), UnvotedUpdate::Form::Text},
                                       std::pair{std::string("remove="), UnvotedUpdate::Form::Remove}}) {
        if (head.rfind(prefix, 0) != 0 || head.size() == prefix.size() || head.size() > prefix.size() + 18 ||
            head.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        u.form = form;
        u.before = std::atoll(head.c_str() + prefix.size());
        u.lines.assign(lines.begin() + 1, lines.end());
        return true;
    }
    error = path + ": not an update of the unvoted file";
    return false;
}

bool writeUpdate(const std::string& raceKey, const UnvotedUpdate& u, std::string& error) {
    std::string text =
        (u.form == UnvotedUpdate::Form::Text ? "size=" : "remove=") + std::to_string(u.before) + "\r\n";
    for (const auto& line : u.lines) text += line + "\r\n";
    return ListFile::WriteText(updatePath(raceKey), text, error);
}

using BetKey = std::tuple<std::string, std::string, std::string>;  // bet type, combination, stake digits

BetKey keyOf(const PurchaseRecord::Fields& f) {
    using namespace kaime;
    return {f[kSikiCd], f[kKumi], StakeDigits(f[kStake])};
}

BetKey keyOfRow(const Grid& grid, int r) {
    using namespace kaime;
    return {grid.text(r, kSikiCd), grid.text(r, kKumi), StakeDigits(grid.text(r, kStake))};
}

// The saved lines without one line of this race for each of `taken`; `removed` tells whether any
// went. Lines that are not whole saved rows of the race stay.
std::vector<std::string> linesWithout(const std::string& raceKey, const std::vector<std::string>& lines,
                                      const std::vector<BetKey>& taken, bool& removed) {
    std::map<BetKey, int> left;
    for (const auto& k : taken) ++left[k];
    removed = false;
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Combination, raceKey).empty()) {
            auto it = left.find(keyOf(ListFile::SplitRecord(line)));
            if (it != left.end() && it->second > 0) {
                --it->second;
                removed = true;
                continue;
            }
        }
        out.push_back(line);
    }
    return out;
}

std::vector<BetKey> keysOfLines(const std::vector<std::string>& lines) {
    std::vector<BetKey> keys;
    for (const auto& line : lines) {
        const auto f = ListFile::SplitRecord(line);
        if (f.size() == static_cast<size_t>(kaime::kColumns)) keys.push_back(keyOf(f));
    }
    return keys;
}

// The unvoted file's lines; Missing gives none.
bool unvotedLines(const std::string& raceKey, std::vector<std::string>& lines, std::string& error) {
    const std::string path = RaceFilePaths::Combi(raceKey);
    lines.clear();
    const auto read = ListFile::ReadLines(path, lines, error, ListFile::Tail::Keep);
    if (read == ListFile::Read::Failed) {
        error = path + ": " + error;
        return false;
    }
    error.clear();
    return true;
}

// The unvoted file's lines as they stand once the update `u` is applied (which is to apply).
bool linesAfter(const std::string& raceKey, const UnvotedUpdate& u, std::vector<std::string>& lines,
                std::string& error) {
    if (u.form == UnvotedUpdate::Form::Text) {
        lines = u.lines;
        return true;
    }
    if (!unvotedLines(raceKey, lines, error)) return false;
    bool removed = false;
    if (u.form == UnvotedUpdate::Form::Remove)
        lines = linesWithout(raceKey, lines, keysOfLines(u.lines), removed);
    return true;
}

bool applyUnvotedLines(const std::string& raceKey, const std::vector<std::string>& lines,
                       std::string& error) {
    const std::string path = RaceFilePaths::Combi(raceKey);
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    if (text.empty() ? ListFile::Remove(path, error) : ListFile::WriteText(path, text, error)) return true;
    error = path + ": " + error;
    return false;
}

bool updateApplies(const std::string& raceKey, const UnvotedUpdate& u) {
    return u.form != UnvotedUpdate::Form::None && fileSize(RaceFilePaths::Vote(raceKey)) > u.before;
}

}  // namespace

bool FinishUnvotedUpdate(const std::string& raceKey, std::string& error) {
    UnvotedUpdate u;
    if (!readUpdate(raceKey, u, error)) return false;
    if (u.form == UnvotedUpdate::Form::None) return true;
    if (updateApplies(raceKey, u)) {
        // A list of rows becomes the file's new text first, so that finishing twice takes them once.
        if (u.form == UnvotedUpdate::Form::Remove) {
            std::vector<std::string> lines;
            if (!linesAfter(raceKey, u, lines, error)) return false;
            u.form = UnvotedUpdate::Form::Text;
            u.lines = std::move(lines);
            if (!writeUpdate(raceKey, u, error)) return false;
        }
        if (!applyUnvotedLines(raceKey, u.lines, error)) return false;
    }
    if (ListFile::Remove(updatePath(raceKey), error)) return true;
    error = updatePath(raceKey) + ": " + error;
    return false;
}

namespace {
// The unvoted file's lines as a reader is to see them: the update left by a vote finished, or,
// when it cannot be finished now, applied to what is read without writing anything. False (with
// `error`) when neither can be done (the file or its update cannot be read).
bool currentUnvotedLines(const std::string& raceKey, std::vector<std::string>& lines, std::string& error) {
    std::string finishError;
    UnvotedUpdate u;
    if (FinishUnvotedUpdate(raceKey, finishError)) {
        if (!unvotedLines(raceKey, lines, error)) return false;
    } else if (readUpdate(raceKey, u, error)) {
        if (!updateApplies(raceKey, u)) u = UnvotedUpdate();
        if (!linesAfter(raceKey, u, lines, error)) return false;
    } else {
        // An update that cannot be read: which rows it took out is unknown, so no saved line the
        // purchase list holds a row for is offered until the file is saved anew.
        if (!unvotedLines(raceKey, lines, error)) return false;
        std::vector<PurchaseRecord::Fields> records;
        std::vector<ListFile::DamagedLine> damaged;
        if (PurchaseRecord::Load(RaceFilePaths::Vote(raceKey), PurchaseRecord::Kind::Purchase, records,
                                 damaged, error, nullptr, raceKey) == ListFile::Read::Failed)
            return false;
        std::vector<BetKey> held;
        for (const auto& r : records) held.push_back(keyOf(r));
        bool removed = false;
        lines = linesWithout(raceKey, lines, held, removed);
    }
    return true;
}

// Takes the rows just appended to the purchase list (when it had `before` bytes) out of the
// race's unvoted file, or records that they are to be taken out. False (with `error`) when the
// unvoted file keeps them for now; they are taken out when it is next finished.
bool removeVotedFromUnvoted(const std::string& raceKey, const Grid& grid, const std::vector<int>& written,
                            long long before, bool recordedBefore, std::string& error) {
    if (recordedBefore) return FinishUnvotedUpdate(raceKey, error);
    std::vector<BetKey> taken;
    std::vector<std::string> votedLines;
    for (int r : written) {
        PurchaseRecord::Fields f(kaime::kColumns);
        for (int c = 0; c < kaime::kColumns; ++c) f[c] = grid.text(r, c);
        taken.push_back(keyOf(f));
        std::string line = PurchaseRecord::Line(f);
        votedLines.push_back(line.substr(0, line.size() - 2));
    }
    UnvotedUpdate pending;
    if (!readUpdate(raceKey, pending, error)) return false;  // what it meant is unknown: it stays
    if (!updateApplies(raceKey, pending)) pending = UnvotedUpdate();
    UnvotedUpdate u;
    u.before = before;
    if (pending.form == UnvotedUpdate::Form::Text) {
        bool removed = false;
        u.form = UnvotedUpdate::Form::Text;
        u.lines = linesWithout(raceKey, pending.lines, taken, removed);
    } else {
        u.form = UnvotedUpdate::Form::Remove;
        u.lines = pending.lines;
        u.lines.insert(u.lines.end(), votedLines.begin(), votedLines.end());
    }
    if (!writeUpdate(raceKey, u, error)) {
        error = updatePath(raceKey) + ": " + error;
        return false;
    }
    return FinishUnvotedUpdate(raceKey, error);
}

// Appends the vote's rows to the purchase list (`append`) and takes them out of the race's
// unvoted file. When the unvoted file and its update file can be read and written, the update is
// recorded before the append, so a crash at any point leaves the rows either still saved and not
// bought, or bought and no longer offered; whatever fails there, the append goes ahead and the
// update is recorded after it. False only when the rows could not be appended; a failure to
// update the unvoted file after that is logged and shown once and finished by its next reader.
bool appendRemovingUnvoted(const std::string& raceKey, const Grid& grid, const std::vector<int>& written,
                           const std::function<bool(std::string&)>& append, std::string& error) {
    static constexpr const char* kName = "VoteGridToCsv";
    const long long before = fileSize(RaceFilePaths::Vote(raceKey));
    // Recorded beforehand only when nothing else is pending and the unvoted file reads.
    bool recordedBefore = false;
    {
        std::string ignored;
        UnvotedUpdate pending;
        std::vector<std::string> lines;
        if (readUpdate(raceKey, pending, ignored) && pending.form == UnvotedUpdate::Form::None &&
            unvotedLines(raceKey, lines, ignored)) {
            std::vector<BetKey> taken;
            for (int r : written) taken.push_back(keyOfRow(grid, r));
            bool removed = false;
            UnvotedUpdate u{UnvotedUpdate::Form::Text, before, linesWithout(raceKey, lines, taken, removed)};
            if (!removed) return append(error);
            recordedBefore = writeUpdate(raceKey, u, ignored);
        }
    }
    if (!append(error)) {
        std::string ignored;
        if (recordedBefore) ListFile::Remove(updatePath(raceKey), ignored);
        return false;
    }
    std::string later;
    if (!removeVotedFromUnvoted(raceKey, grid, written, before, recordedBefore, later)) {
        LogProcError(kName,
                     later +
                         " (the voted rows are in the purchase list; the saved combinations are updated "
                         "when they are next read)");
        MsgWarning(std::string(kUnvotedNotUpdatedMessage) + "\r\n" + later);
    }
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
    const std::string path = RaceFilePaths::Combi(raceKey);
    // An update file that cannot be read is replaced, with the file, by a list saved anew (the
    // list was loaded without the rows it may have taken out); an append keeps it, and the saved
    // lines the purchase list holds rows for stay hidden.
    bool unreadableUpdate = false;
    if (!FinishUnvotedUpdate(raceKey, error)) {
        UnvotedUpdate u;
        std::string ignored;
        if (readUpdate(raceKey, u, ignored)) {
            LogProcError(kName, error);
            return false;
        }
        unreadableUpdate = true;
        error.clear();
    }
    const auto dropUnreadableUpdate = [&] {
        std::string ignored;
        if (unreadableUpdate && mode != 1) ListFile::Remove(updatePath(raceKey), ignored);
    };
    if (mode == 2) {
        if (!ListFile::Remove(path, error)) {
            LogProcError(kName, error);
            return false;
        }
        dropUnreadableUpdate();
        return true;
    }
    std::vector<int> rows;
    if (!rowsOfState(grid, 0, rows, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::string text;
    {
        RedrawPause pause(grid);
        for (int r : rows) text += PurchaseRecord::Line(grid, r);
    }
    if (mode == 0 && !keepDamagedLines(raceKey, path, text, error)) {
        LogProcError(kName, error);
        return false;
    }
    bool ok = true;
    if (mode == 0)
        ok = text.empty() ? ListFile::Remove(path, error) : ListFile::WriteText(path, text, error);
    else if (!text.empty())
        ok = ListFile::AppendText(path, text, error);
    if (!ok) {
        LogProcError(kName, error);
        return false;
    }
    dropUnreadableUpdate();
    return true;
}

bool CombiCsvToGrid(const std::string& raceKey, Grid& grid, int32_t& count) {
    static constexpr const char* kName = "CombiCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    count = 0;
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    // Rows a vote wrote to the purchase list never load as unvoted: the update the vote left is
    // finished first, or, when it cannot be now, what is loaded is the file as it will be.
    std::string finishError;
    std::vector<PurchaseRecord::Fields> records;
    if (FinishUnvotedUpdate(raceKey, finishError)) {
        const auto read = PurchaseRecord::LoadReporting(
            kName, RaceFilePaths::Combi(raceKey), PurchaseRecord::Kind::Combination, raceKey, records, error);
        if (read == ListFile::Read::Missing) return true;
        if (read == ListFile::Read::Failed) {
            LogProcError(kName, error);
            return false;
        }
    } else {
        std::vector<std::string> lines;
        if (!currentUnvotedLines(raceKey, lines, error)) {
            LogProcError(kName, error);
            return false;
        }
        for (const auto& line : lines)
            if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Combination, raceKey).empty())
                records.push_back(ListFile::SplitRecord(line));
    }
    fillRows(grid, records, LoadKind::Combination);
    count = static_cast<int32_t>(records.size());
    return true;
}

bool VoteGridToCsv(const std::string& raceKey, Grid& grid, std::string* failure) {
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
    const auto append = [&](std::string& e) {
        return ListFile::AppendText(RaceFilePaths::Vote(raceKey), text, e);
    };
    if (!text.empty() && !appendRemovingUnvoted(raceKey, grid, missing, append, error))
        return fail(error, " (the voted rows stay unwritten)");
    {
        RedrawPause pause(grid);
        for (int r : rows) grid.setText(r, kaime::kVoteState, "2");
    }
    ContestVoteList = ListFile::RemoveAll(ListFile::RemoveAll(std::move(contest), "→"), "－");
    return true;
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
