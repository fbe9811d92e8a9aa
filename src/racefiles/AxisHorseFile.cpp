/*
 * Matches the lines of a day's axis-horse file to the rows of a horse table, and separately keeps
 * their first fields for a lookup by race. MyJCsvToGrid reads the file and collects its matches
 * before it changes a cell, then resets the rows and applies the marks. MyJCsvToArr fills MyJArr,
 * which MyJArrSRH searches without going back to the file, so the day has to be loaded first. Both
 * loaders empty their shared array at the start and take a missing file as success.
 */
#include "racefiles/AxisHorseFile.h"

#include <vector>

#include "core/Currency.h"
#include "core/SsLogging.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"

namespace kestrova {

std::array<std::string, 1000> MyJArr;
std::array<std::string, 19> MyJCmt;

namespace {

constexpr size_t kMaxLines = 1000;
// Lines are matched by the hidden number column; kNumberCol is only recoloured.
constexpr int kNumberCol = 3, kMyCol = 11, kHiddenNumberCol = 26;

}  // namespace

bool MyJCsvToGrid(const std::string& raceKey, Grid& grid) {
    static constexpr const char* kName = "MyJCsvToGrid";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    // Emptied ahead of the checks, so that a call that fails or finds no file leaves no comments
    // of an earlier race behind.
    for (auto& c : MyJCmt) c.clear();
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<std::string> lines;
    // The first eight characters of raceKey pick the day's file. The rest does not select lines:
    // the rows bring their own race keys in columns 0 and 1.
    const auto read = ListFile::ReadLines(RaceFilePaths::AxisHorses(raceKey.substr(0, 8)), lines, error,
                                          ListFile::Tail::Keep);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    // The limit counts the lines after the empty end line too, although those are not used.
    if (lines.size() > kMaxLines) {
        LogProcError(kName,
                     "the axis-horse file has " + std::to_string(lines.size()) + " lines (at most 1000)");
        return false;
    }
    std::vector<std::vector<std::string>> used;
    for (size_t i = 0; i < lines.size() && !lines[i].empty(); ++i) {
        auto f = ListFile::Split(lines[i], ',');
        if (f.size() < 2) {
            LogProcError(kName, "line " + std::to_string(i + 1) + " of the axis-horse file has no comma");
            return false;
        }
        used.push_back(std::move(f));
    }
    // Work out every change first, so that a bad line leaves the table as it was.
    struct Mark {
        int row;
        std::string mark, comment;
    };
    std::vector<Mark> marks;
    for (int r = 1; r < grid.rows(); ++r) {
        // The upper bound leaves room for the + 100 below within 32 bits.
        const auto number =
            ParseWholeNumber(grid.text(r, kHiddenNumberCol), -2147483648LL, 2147483647LL - 100);
        if (!number) {
            LogProcError(kName, "row " + std::to_string(r) + ": hidden horse number \"" +
                                    grid.text(r, kHiddenNumberCol) + "\" is not a whole number");
            return false;
        }
        // The last two characters of number + 100 (all of it when shorter, as for -95 + 100 = "5").
        const std::string plus100 = std::to_string(*number + 100);
        // Horse 7 gives 107 and so "07", horse 12 gives 112 and "12", which fits the two-digit
        // number in the file.
        const std::string key =
            grid.text(r, 0) + grid.text(r, 1) + plus100.substr(plus100.size() < 2 ? 0 : plus100.size() - 2);
        // The search goes on after a match: with two lines for one horse both are collected, and
        // the later one wins when the marks are applied.
        for (const auto& f : used) {
            if (f[0] + f[1] != key) continue;
            if (f.size() < 4) {
                LogProcError(kName, "a line for " + key + " has fewer than four fields");
                return false;
            }
            // MyJCmt is indexed by row, so 18 is the last row that can take a comment. Only
            // matching rows are tested; a longer table without such matches passes.
            if (r >= static_cast<int>(MyJCmt.size())) {
                LogProcError(kName, "row " + std::to_string(r) + " is beyond horse 18");
                return false;
            }
            marks.push_back({r, f[2], f[3]});
        }
    }
    RedrawPause pause(grid);
    // Rows without a match are reset as well, so that marks of an earlier call do not linger. Row
    // 0 is left alone.
    for (int r = 1; r < grid.rows(); ++r) {
        listcolors::SetForeColor(grid, r, kNumberCol, listcolors::kBlack);
        grid.setText(r, kMyCol, "");
        auto f = grid.format(r, kMyCol);
        f.foreColor = Grid::kDefaultColor;
        f.alignment = -1;
        grid.setFormat(r, kMyCol, f);
    }
    for (const auto& m : marks) {
        grid.setText(m.row, kMyCol, m.mark);
        listcolors::SetAlignment(grid, m.row, kMyCol, listcolors::kAlignCenterCenter);
        listcolors::SetForeColor(grid, m.row, kMyCol, listcolors::kBlue);
        MyJCmt[m.row] = m.comment;
    }
    return true;
}

bool MyJCsvToArr(const std::string& dayKey) {
    static constexpr const char* kName = "MyJCsvToArr";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    for (auto& k : MyJArr) k.clear();
    std::string error;
    if (!ListFile::CheckDayKey(dayKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<std::string> lines;
    const auto read =
        ListFile::ReadLines(RaceFilePaths::AxisHorses(dayKey), lines, error, ListFile::Tail::Keep);
    if (read == ListFile::Read::Missing) return true;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    for (size_t i = 0; i < lines.size() && i < MyJArr.size(); ++i) {
        if (lines[i].empty()) break;
        // Without a comma find gives npos and the whole line becomes the entry; MyJCsvToGrid
        // rejects such a line instead.
        MyJArr[i] = lines[i].substr(0, lines[i].find(','));
    }
    // The array stays filled with the first 1000 entries although the call returns false.
    if (lines.size() > MyJArr.size())
        LogProcError(kName, "the axis-horse file has more than 1000 lines; the first 1000 are used");
    return lines.size() <= MyJArr.size();
}

bool MyJArrSRH(const std::string& raceKey) {
    AppLog.InfoLog("MyJArrSRH:Exec");
    for (const auto& k : MyJArr) {
        // Tested before the comparison, so an empty raceKey is never found.
        if (k.empty()) return false;
        if (k == raceKey) return true;
    }
    return false;
}

}  // namespace kestrova
