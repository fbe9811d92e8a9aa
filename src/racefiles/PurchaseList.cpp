#include "racefiles/PurchaseList.h"

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "core/SsLogging.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"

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
// one step, so the unvoted file's new text is first written beside it (the update file, headed by
// the purchase list's size before the rows are appended), then the rows are appended, then the
// update replaces the unvoted file. Whoever touches the unvoted file next finishes an update a
// crash left: applied when the purchase list has grown past that size (the rows were written),
// dropped when it has not (they were not).
std::string updatePath(const std::string& raceKey) { return RaceFilePaths::Combi(raceKey) + ".voted"; }

long long fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long long>(size);
}

// The unvoted file's text without the lines of `written` rows; false when nothing would change.
bool unvotedWithout(const std::string& raceKey, const Grid& grid, const std::vector<int>& written, std::string& text,
                    std::string& error) {
    using namespace kaime;
    std::vector<std::string> lines;
    error.clear();
    const auto read = ListFile::ReadLines(RaceFilePaths::Combi(raceKey), lines, error, ListFile::Tail::Keep);
    if (read != ListFile::Read::Ok) {
        if (read == ListFile::Read::Missing) error.clear();
        return false;
    }
    std::map<std::tuple<std::string, std::string, std::string>, int> voted;
    for (int r : written) ++voted[{grid.text(r, kSikiCd), grid.text(r, kKumi), StakeDigits(grid.text(r, kStake))}];
    bool removed = false;
    text.clear();
    for (const auto& line : lines) {
        if (PurchaseRecord::Check(line, PurchaseRecord::Kind::Combination, raceKey).empty()) {
            const auto f = ListFile::SplitRecord(line);
            auto it = voted.find({f[kSikiCd], f[kKumi], StakeDigits(f[kStake])});
            if (it != voted.end() && it->second > 0) {
                --it->second;
                removed = true;
                continue;
            }
        }
        text += line + "\r\n";
    }
    return removed;
}

bool applyUnvotedText(const std::string& raceKey, const std::string& text, std::string& error) {
    const std::string path = RaceFilePaths::Combi(raceKey);
    return text.empty() ? ListFile::Remove(path, error) : ListFile::WriteText(path, text, error);
}

}  // namespace

bool FinishUnvotedUpdate(const std::string& raceKey, std::string& error) {
    const std::string update = updatePath(raceKey);
    if (!ListFile::Exists(update)) return true;
    std::vector<std::string> lines;
    if (ListFile::ReadLines(update, lines, error) != ListFile::Read::Ok) {
        error = update + ": " + error;
        return false;
    }
    const std::string head = lines.empty() ? std::string() : lines.front();
    if (head.rfind("size=", 0) != 0 || head.size() == 5 ||
        head.find_first_not_of("0123456789", 5) != std::string::npos) {
        error = update + ": not an update of the unvoted file";
        return false;
    }
    const long long before = std::atoll(head.c_str() + 5);
    if (fileSize(RaceFilePaths::Vote(raceKey)) > before) {
        std::string text;
        for (size_t k = 1; k < lines.size(); ++k) text += lines[k] + "\r\n";
        if (!applyUnvotedText(raceKey, text, error)) return false;
    }
    return ListFile::Remove(update, error);
}

namespace {
// The race's unvoted file and update file as the vote's rows are appended to the purchase list
// (see updatePath); `append` writes the rows. False when the rows could not be appended; a
// failure to update the unvoted file after that is logged and finished by the next reader.
bool appendRemovingUnvoted(const std::string& raceKey, const Grid& grid, const std::vector<int>& written,
                           const std::function<bool(std::string&)>& append, std::string& error) {
    static constexpr const char* kName = "VoteGridToCsv";
    if (!FinishUnvotedUpdate(raceKey, error)) return false;
    std::string text;
    const bool change = unvotedWithout(raceKey, grid, written, text, error);
    if (!error.empty()) return false;
    const std::string update = updatePath(raceKey);
    if (change &&
        !ListFile::WriteText(update, "size=" + std::to_string(fileSize(RaceFilePaths::Vote(raceKey))) + "\r\n" + text,
                             error))
        return false;
    if (!append(error)) {
        std::string ignored;
        if (change) ListFile::Remove(update, ignored);
        return false;
    }
    std::string later;
    if (change && !FinishUnvotedUpdate(raceKey, later))
        LogProcError(kName, later + " (the unvoted file is updated when it is next read)");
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
    if (!FinishUnvotedUpdate(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    if (mode == 2) {
        if (!ListFile::Remove(path, error)) {
            LogProcError(kName, error);
            return false;
        }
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
    if (!ok) LogProcError(kName, error);
    return ok;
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
    // Rows a vote wrote to the purchase list never load as unvoted.
    if (!FinishUnvotedUpdate(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<PurchaseRecord::Fields> records;
    const auto read = PurchaseRecord::LoadReporting(
        kName, RaceFilePaths::Combi(raceKey), PurchaseRecord::Kind::Combination, raceKey, records, error);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    fillRows(grid, records, LoadKind::Combination);
    count = static_cast<int32_t>(records.size());
    return true;
}

bool VoteGridToCsv(const std::string& raceKey, Grid& grid) {
    static constexpr const char* kName = "VoteGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    ContestVoteList.clear();
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<int> rows;
    if (!rowsOfState(grid, 1, rows, error)) {
        LogProcError(kName, error);
        return false;
    }
    if (rows.empty()) return true;
    std::vector<int> missing = rows;
    if (!dropRowsInList(RaceFilePaths::Vote(raceKey), grid, missing, error)) {
        LogProcError(kName, error + " (the voted rows stay unwritten)");
        return false;
    }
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
    const auto append = [&](std::string& e) { return ListFile::AppendText(RaceFilePaths::Vote(raceKey), text, e); };
    if (!text.empty() && !appendRemovingUnvoted(raceKey, grid, missing, append, error)) {
        LogProcError(kName, error + " (the voted rows stay unwritten)");
        return false;
    }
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
    const auto kind = path == &settled ? PurchaseRecord::Kind::Settled : PurchaseRecord::Kind::Purchase;
    const auto read = PurchaseRecord::LoadReporting(kName, *path, kind, raceKey, records, error);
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
