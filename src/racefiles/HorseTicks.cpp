/*
 * Keeps the horse ticks of one race in step between the horse table and the race's list file.
 * Saving walks the table's rows, takes a green name cell as the tick and replaces the whole file.
 * Loading and the yes/no query both go through loadTicks, which hands over either the complete set
 * of records or none, so the table is never painted from half a list. The race key is checked
 * before a path is built from it, and failures are logged and returned as false.
 */
#include "racefiles/HorseTicks.h"

#include <vector>

#include "core/SsLogging.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {

constexpr int kNameCol = 16, kNumberCol = 26, kCommentCol = 27;

// The list's records; every line must hold at least the flag, and a ticked line its comment.
ListFile::Read loadTicks(const std::string& raceKey, std::vector<std::vector<std::string>>& records,
                         std::string& error) {
    records.clear();
    if (!ListFile::CheckRaceKey(raceKey, error)) return ListFile::Read::Failed;
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(RaceFilePaths::HorseTicks(raceKey), lines, error);
    if (read != ListFile::Read::Ok) return read;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = ListFile::SplitRecord(lines[i]);
        // An unticked line may stop after its flag, so four fields do; a line with flag "1" needs
        // a fifth because UmaChkCsvToGrid reads f[4] without a further check.
        if (f.size() < 4 || (f[3] == "1" && f.size() < 5)) {
            error =
                "line " + std::to_string(i + 1) + " of the horse ticks of " + raceKey + " has too few fields";
            records.clear();
            return ListFile::Read::Failed;
        }
        records.push_back(std::move(f));
    }
    return ListFile::Read::Ok;
}

}  // namespace

bool UmaChkGridToCsv(const std::string& raceKey, Grid& grid) {
    static constexpr const char* kName = "UmaChkGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    // The text is built completely before the file is touched. A table with only row 0 gives an
    // empty text, which still replaces the old list.
    std::string text;
    {
        RedrawPause pause(grid);
        grid.setCol(kNameCol);
        for (int r = 1; r < grid.rows(); ++r) {
            grid.setRow(r);
            const bool ticked = grid.format(r, kNameCol).backColor == listcolors::kGreen;
            text += ListFile::JoinedLine({grid.text(r, 0), grid.text(r, 1), grid.text(r, kNumberCol),
                                          ticked ? "1" : "0",
                                          ticked ? grid.text(r, kCommentCol) : std::string()});
        }
    }
    if (!ListFile::EnsureFolder(RaceFilePaths::MonthFolder("CchkLst", raceKey), error) ||
        !ListFile::WriteText(RaceFilePaths::HorseTicks(raceKey), text, error)) {
        LogProcError(kName, error);
        return false;
    }
    return true;
}

bool UmaChkCsvToGrid(const std::string& raceKey, Grid& grid) {
    static constexpr const char* kName = "UmaChkCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    std::vector<std::vector<std::string>> records;
    const auto read = loadTicks(raceKey, records, error);
    // Without a list the table is left as it is: existing ticks and comments are not cleared.
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    // Checked before the first cell changes, so a list that does not fit leaves the table whole.
    // With 17 table rows there are 16 horse rows: 16 records pass, 17 are refused. A shorter list
    // passes and leaves the rows below it alone.
    if (static_cast<int>(records.size()) > grid.rows() - 1) {
        LogProcError(kName, "the horse ticks of " + raceKey + " hold " + std::to_string(records.size()) +
                                " lines for " + std::to_string(grid.rows() - 1) +
                                " horse rows; nothing applied");
        return false;
    }
    grid.setCol(kNameCol);
    for (size_t i = 0; i < records.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.setRow(row);
        const auto& f = records[i];
        const bool ticked = f[3] == "1";
        listcolors::SetBackColor(grid, row, kNameCol, ticked ? listcolors::kGreen : listcolors::kWhite);
        grid.setText(row, kCommentCol, ticked ? f[4] : std::string());
    }
    return true;
}

bool UmaChkCsvYN(const std::string& raceKey) {
    static constexpr const char* kName = "UmaChkCsvYN";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    std::vector<std::vector<std::string>> records;
    const auto read = loadTicks(raceKey, records, error);
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    // A missing list leaves the records empty, so it ends in false here without a log entry.
    for (const auto& f : records)
        if (f[3] == "1") return true;
    return false;
}

}  // namespace kestrova
