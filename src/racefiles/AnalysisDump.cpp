/*
 * Flattens an analysis grid into tab-separated lines, appends them to a shared text and writes
 * that whole text to a file chosen by the first eight characters of the race key.
 */
#include "racefiles/AnalysisDump.h"

#include "core/Encoding.h"
#include "core/SsLogging.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"

namespace kestrova {

// Grows with every successful key check, so a later call's file also holds the rows added before
// it.
std::string DataAlsText;

namespace {

// Characters `start` (1-based) to `start + count - 1` of a text, counted in UTF-16 code units.
std::string mid(const std::string& text, size_t start, size_t count) {
    const std::u16string u = Utf8ToUtf16(text);
    if (start - 1 >= u.size()) return {};
    return Utf16ToUtf8(u.substr(start - 1, count));
}

}  // namespace

bool DataAlsGridToCsv(const std::string& raceKey, const Grid& grid) {
    static constexpr const char* kName = "DataAlsGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    for (int r = 2; r < grid.rows(); ++r) {
        const std::string& key1 = grid.text(r, 0);
        // Row 2 gives "01" and row 11 gives "10". This number takes the place of column 3, which
        // is not written.
        const std::string position = (r - 1 < 10 ? "0" : "") + std::to_string(r - 1);
        std::string line;
        for (const std::string& field : {mid(key1, 1, 4), mid(key1, 5, 4), mid(key1, 9, 2), mid(key1, 11, 2),
                                         mid(key1, 13, 2), grid.text(r, 1), grid.text(r, 2), position})
            line += field + "\t";
        for (int c = 4; c < grid.cols(); ++c) line += grid.text(r, c) + "\t";
        DataAlsText += line + "\r\n";
    }
    DataAlsText = ListFile::ReplaceAll(std::move(DataAlsText), "◯", "○");
    // The extra line break goes to the file only; kept in DataAlsText, it would leave blank lines
    // between calls.
    if (!ListFile::WriteText(RaceFilePaths::AnalysisDump(raceKey.substr(0, 8)), DataAlsText + "\r\n",
                             error)) {
        LogProcError(kName, error);
        return false;
    }
    return true;
}

}  // namespace kestrova
