#include "racefiles/UserMarkList.h"

#include <vector>

#include "core/SsLogging.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

namespace {
constexpr int kFirstHorseRow = 2, kMarkCol = 5, kScoreCol = 5;
}  // namespace

bool UserSgnGridToCsv(const std::string& raceKey, const std::string& markSetName, Grid& grid,
                      const DataAlsTable& dataAlsArr) {
    static constexpr const char* kName = "UserSgnGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::string text =
        ListFile::JoinedLine({grid.text(kFirstHorseRow, 0), grid.text(kFirstHorseRow, 1), "0", markSetName});
    for (int r = kFirstHorseRow; r < grid.rows(); ++r) {
        grid.setRow(r);
        if (static_cast<size_t>(r) >= dataAlsArr.size() ||
            dataAlsArr[r].size() <= static_cast<size_t>(kScoreCol)) {
            LogProcError(kName, "the score table has no row " + std::to_string(r));
            return false;
        }
        text += ListFile::JoinedLine({grid.text(r, 0), grid.text(r, 1), grid.text(r, 3),
                                      grid.text(r, kMarkCol), DataAlsValueText(dataAlsArr[r][kScoreCol])});
    }
    if (!ListFile::EnsureFolder(RaceFilePaths::MonthFolder("UserLst", raceKey), error) ||
        !ListFile::WriteText(RaceFilePaths::UserMarks(raceKey), text, error)) {
        LogProcError(kName, error);
        return false;
    }
    return true;
}

bool UserSgnCsvToGrid(const std::string& raceKey, Grid& grid, std::string& markSetName,
                      DataAlsTable& dataAlsArr) {
    static constexpr const char* kName = "UserSgnCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    markSetName.clear();
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(RaceFilePaths::UserMarks(raceKey), lines, error);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<std::vector<std::string>> records;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = ListFile::SplitRecord(lines[i]);
        const int row = static_cast<int>(i) + 1;  // line 1 is the header; line k goes to row k
        const std::string where = "line " + std::to_string(i + 1) + " of the user marks of " + raceKey;
        if (f.size() < (i == 0 ? 4u : 5u)) {
            LogProcError(kName, where + " has too few fields; nothing loaded");
            return false;
        }
        if (i > 0 && (row >= grid.rows() || static_cast<size_t>(row) >= dataAlsArr.size() ||
                      dataAlsArr[row].size() <= static_cast<size_t>(kScoreCol))) {
            LogProcError(kName, where + " has no grid row; nothing loaded");
            return false;
        }
        records.push_back(std::move(f));
    }
    if (records.empty()) return true;
    RedrawPause pause(grid);
    markSetName = records[0][3];
    for (size_t i = 1; i < records.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.setText(row, kMarkCol, records[i][3]);
        dataAlsArr[row][kScoreCol] = records[i][4];
    }
    return true;
}

}  // namespace kestrova
