#include "racefiles/PurchaseList.h"

#include <map>
#include <tuple>

#include "core/SsLogging.h"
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

// The digits of an amount text ("1,200" gives "1200").
std::string amountDigits(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// An IPAT purchase's row is told apart by its bet type, combination, stake, receipt and time; a
// confirm vote ("0000") and a simulated one ("9999") carry no receipt of their own.
using BoughtRow = std::tuple<std::string, std::string, std::string, std::string, std::string>;
bool hasIpatReceipt(const std::string& receipt) {
    return !receipt.empty() && receipt != "0000" && receipt != "9999" &&
           receipt.find_first_not_of("0123456789") == std::string::npos;
}
BoughtRow boughtRow(const std::vector<std::string>& f) {
    using namespace kaime;
    return {f[kSikiCd], f[kKumi], amountDigits(f[kStake]), f[kReceipt], f[kVoteTime]};
}

// Removes from `rows` those IPAT purchase rows the purchase list already holds (each line of the
// list stands for one row): a pass saved by one writer is not saved again by another.
bool dropRowsInList(const std::string& path, const Grid& grid, std::vector<int>& rows, std::string& error) {
    using namespace kaime;
    std::vector<PurchaseRecord::Fields> records;
    std::vector<ListFile::DamagedLine> damaged;
    const auto read = PurchaseRecord::Load(path, PurchaseRecord::Kind::Purchase, records, damaged, error);
    if (read == ListFile::Read::Missing) {
        error.clear();
        return true;
    }
    if (read == ListFile::Read::Failed) return false;
    error.clear();
    std::map<BoughtRow, int> present;
    for (const auto& r : records)
        if (hasIpatReceipt(r[kReceipt])) ++present[boughtRow(r)];
    if (present.empty()) return true;
    std::vector<int> keep;
    for (int r : rows) {
        std::vector<std::string> f(kColumns);
        for (int c = 0; c < kColumns; ++c) f[c] = grid.text(r, c);
        auto it = hasIpatReceipt(f[kReceipt]) ? present.find(boughtRow(f)) : present.end();
        if (it != present.end() && it->second > 0)
            --it->second;
        else
            keep.push_back(r);
    }
    rows.swap(keep);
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
    if (!text.empty() && !ListFile::AppendText(RaceFilePaths::Vote(raceKey), text, error)) {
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
