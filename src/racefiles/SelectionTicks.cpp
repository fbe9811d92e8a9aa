#include "racefiles/SelectionTicks.h"

#include <vector>

#include "core/Currency.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

namespace {

constexpr const char* kTick = "ν";

bool writeTicks(const char* name, const std::string& raceKey, const std::string& text) {
    std::string error;
    if (!ListFile::EnsureFolder(RaceFilePaths::MonthFolder("CchkLst", raceKey), error) ||
        !ListFile::WriteText(RaceFilePaths::SelectionTicks(raceKey), text, error)) {
        LogProcError(name, error);
        return false;
    }
    return true;
}

// Whether the list names the horse of row `row` (row = number + 1); the scan stops at the first
// match. False with `error` for an item that is not a whole number.
bool listTicks(const std::string& list, int row, bool& ticked, std::string& error) {
    ticked = false;
    if (list.empty()) return true;
    for (const auto& item : ListFile::Split(list, ',')) {
        const std::string trimmed = Trim(item);
        const auto n = ParseWholeNumber(trimmed, -2147483647LL, 2147483646LL);
        if (!n) {
            error = "candidate \"" + item + "\" is not a whole number";
            return false;
        }
        if (row == *n + 1) {
            ticked = true;
            return true;
        }
    }
    return true;
}

}  // namespace

bool UserChkGridToCsv(const std::string& raceKey, Grid& grid) {
    static constexpr const char* kName = "UserChkGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::string text;
    for (int r = 1; r < grid.rows(); ++r) {
        grid.setRow(r);
        text += ListFile::JoinedLine({grid.text(r, 0), grid.text(r, 1), grid.text(r, 3), grid.text(r, 6),
                                      grid.text(r, 7), grid.text(r, 8), grid.text(r, 5)});
    }
    return writeTicks(kName, raceKey, text);
}

bool UserChkAllGridToCsv(const std::string& raceKey, Grid& grid, const std::string& first,
                         const std::string& second, const std::string& third) {
    static constexpr const char* kName = "UserChkAllGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::string text;
    for (int r = 2; r < grid.rows(); ++r) {
        grid.setRow(r);
        bool t1 = false, t2 = false, t3 = false;
        if (!listTicks(first, r, t1, error) || !listTicks(second, r, t2, error) ||
            !listTicks(third, r, t3, error)) {
            LogProcError(kName, "row " + std::to_string(r) + ": " + error);
            return false;
        }
        text += ListFile::JoinedLine({grid.text(r, 0), grid.text(r, 1), grid.text(r, 3), t1 ? kTick : "",
                                      t2 ? kTick : "", t3 ? kTick : "", grid.text(r, 5)});
    }
    return writeTicks(kName, raceKey, text);
}

bool UserChkCsvToGrid(const std::string& raceKey, Grid& grid) {
    static constexpr const char* kName = "UserChkCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(RaceFilePaths::SelectionTicks(raceKey), lines, error);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    if (static_cast<int>(lines.size()) > grid.rows() - 1) {
        LogProcError(kName, "the selection ticks of " + raceKey + " hold " + std::to_string(lines.size()) +
                                " lines for " + std::to_string(grid.rows() - 1) +
                                " horse rows; nothing applied");
        return false;
    }
    std::vector<std::vector<std::string>> records;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = ListFile::SplitRecord(lines[i]);
        if (f.size() < 6) {
            LogProcError(kName, "line " + std::to_string(i + 1) + " of the selection ticks of " + raceKey +
                                    " has too few fields; nothing applied");
            return false;
        }
        records.push_back(std::move(f));
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const auto& f = records[i];
        grid.setText(row, 6, f[3]);
        grid.setText(row, 7, f[4]);
        grid.setText(row, 8, f[5]);
        if (f.size() >= 7) grid.setText(row, 5, f[6]);
    }
    return true;
}

}  // namespace kestrova
