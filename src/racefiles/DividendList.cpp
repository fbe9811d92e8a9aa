/*
 * Turns the refund rows of a result grid into a race's refund list file, and loads such a file
 * back into shared memory. DividendGridToCsv builds the whole text first, with RefundKumiCode
 * forming each combination, and writes only when all refund rows have passed. DividendCsvToArr
 * sets the shared list and its counts, leaving damaged lines out. RaceDividendCount works on
 * whatever was loaded last, so the load has to come before it.
 */
#include "racefiles/DividendList.h"

#include <algorithm>

#include "core/Currency.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "racefiles/ListFile.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RaceRunners.h"

namespace kestrova {

std::vector<OddsKaimeRec> DividendArr;
int32_t DividendCnt = 0;
int32_t DividendDamagedCnt = 0;

namespace {

constexpr int kRefundFields = 7;

// The code of a bet type is its position in kSikiNames. The -1 for any other text makes
// DividendGridToCsv pass over the row.
int sikiCodeOf(std::string_view name) {
    for (size_t i = 0; i < kSikiNames.size(); ++i)
        if (kSikiNames[i] == name) return static_cast<int>(i);
    return -1;
}

// A horse number as two digits: read as a 16-bit whole number, a leading zero below 10, the last
// two digits of a larger one.
bool twoDigits(std::string_view part, std::string& out, std::string& error) {
    const auto n = ParseWholeNumber(part, 0, 32767);
    if (!n) {
        error = "not a horse number: \"" + std::string(part) + "\"";
        return false;
    }
    std::string digits = std::to_string(*n);
    if (digits.size() < 2) digits.insert(0, "0");
    // Appends to out, so that RefundKumiCode can build a combination call by call: "3" and then
    // "7" give "0307". A number such as 123 adds "23".
    out += digits.substr(digits.size() - 2);
    return true;
}

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    // The full-width blank takes several bytes in UTF-8, so the loop over single characters cannot
    // drop it.
    return ListFile::RemoveAll(std::move(out), "　");
}

}  // namespace

// Codes 0 and 1 take one number, 6 and 7 three, the others two. On failure code may hold the
// numbers done so far ("3-x" can leave "03"), so use it only after true.
bool RefundKumiCode(int sikiCd, std::string_view combination, std::string& code, std::string& error) {
    code.clear();
    if (sikiCd == 0 || sikiCd == 1) return twoDigits(combination, code, error);
    const auto parts = ListFile::Split(combination, '-');
    const size_t need = sikiCd == 6 || sikiCd == 7 ? 3 : 2;
    // Parts beyond the needed count are ignored, not reported.
    if (parts.size() < need) {
        error = "combination \"" + std::string(combination) + "\" has fewer than " + std::to_string(need) +
                " numbers";
        return false;
    }
    // Code 2 joins the two parts as they stand, with no padding and no number check: "3-7" gives
    // "37", where code 4 gives "0307".
    if (sikiCd == 2) {
        code = parts[0] + parts[1];
        return true;
    }
    for (size_t i = 0; i < need; ++i)
        if (!twoDigits(parts[i], code, error)) return false;
    return true;
}

bool DividendGridToCsv(const std::string& raceKey, const Grid& grid) {
    static constexpr const char* kName = "DividendGridToCsv";
    AppLog.InfoLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    std::string text;
    int refundRows = 0;
    for (int r = 1; r < grid.rows(); ++r) {
        const std::string& name = grid.text(r, 2);
        // A number or an unknown text in column 2 means the row is no refund row; it is skipped
        // without an error.
        if (IsNumeric(name)) continue;
        const int siki = sikiCodeOf(name);
        if (siki < 0) continue;
        std::string kumi;
        if (!RefundKumiCode(siki, grid.text(r, 3), kumi, error)) {
            LogProcError(kName, "row " + std::to_string(r) + ": " + error);
            return false;
        }
        // A line break the page renders inside a cell ("400<br>円") is only layout: blanks, CR and LF
        // go, so that no value of the file carries one.
        const std::string refund =
            withoutBlanks(ListFile::RemoveAll(ListFile::RemoveCommas(grid.text(r, 4)), "円"));
        const std::string ninki =
            withoutBlanks(ListFile::RemoveAll(ListFile::RemoveCommas(grid.text(r, 5)), "番人気"));
        // Tested on the cleaned text, so "1,230円" arrives here as "1230". One bad refund ends the
        // call before anything is written. The popularity gets no such check.
        if (!ListFile::IsYen(refund)) {
            LogProcError(kName, "row " + std::to_string(r) + ": refund \"" + grid.text(r, 4) +
                                    "\" is not a whole number of yen");
            return false;
        }
        text += ListFile::ValuesLine(
            {grid.text(r, 0), grid.text(r, 1), std::to_string(siki), name, kumi, refund, ninki});
        ++refundRows;
    }
    const std::string path = RaceFilePaths::Dividend(raceKey);
    // Only a file that was read and has lines is kept, and the return then leaves the runners file
    // unwritten too. With a missing or empty file the code goes on and writes an empty text.
    if (refundRows == 0) {
        std::vector<std::string> old;
        std::string readError;
        if (ListFile::ReadLines(path, old, readError, ListFile::Tail::Keep) == ListFile::Read::Ok &&
            !old.empty()) {
            AppLog.InfoLog(std::string(kName) + ": no refund rows; the refunds already stored for " +
                           raceKey + " are kept");
            return true;
        }
    }
    // The runners go first: refunds on disk always come with the runners of the same result.
    if (!ListFile::EnsureFolder(RaceFilePaths::MonthFolder("DividendLst", raceKey), error) ||
        !ListFile::WriteText(RaceFilePaths::Runners(raceKey), RunnersText(raceKey, grid), error) ||
        !ListFile::WriteText(path, text, error)) {
        // The chain stops at its first failing step, so when the runners cannot be written the
        // refund file has not been touched, and error tells of that step.
        LogProcError(kName, error);
        return false;
    }
    return true;
}

bool DividendCsvToArr(const std::string& raceKey) {
    static constexpr const char* kName = "DividendCsvToArr";
    AppLog.TraceLog(std::string(kName) + ":Exec");
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        // The old records stay in DividendArr here; the count of 0 is what hides them from
        // readers.
        DividendCnt = 0;
        DividendDamagedCnt = 0;
        LogProcError(kName, error);
        return false;
    }
    std::vector<std::string> lines;
    const auto read = ListFile::ReadLines(RaceFilePaths::Dividend(raceKey), lines, error, ListFile::Tail::Keep);
    DividendDamagedCnt = 0;
    DividendRunners.clear();
    if (read == ListFile::Read::Missing) {
        DividendCnt = 0;
        return true;
    }
    // The old list is dropped only from here on, so a read that fails leaves it empty, while a
    // missing file has already returned with it in place.
    DividendArr.clear();
    DividendCnt = 0;
    if (read == ListFile::Read::Failed) {
        LogProcError(kName, error);
        return false;
    }
    std::vector<OddsKaimeRec> records;
    records.reserve(lines.size());
    std::vector<ListFile::DamagedLine> damaged;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        // The shape is checked before the split because f[0] to f[6] are read below without a size
        // test.
        if (!ListFile::IsValuesLine(lines[i], kRefundFields)) {
            damaged.push_back({lineNo, "not 7 quoted values (cut short?)"});
            continue;
        }
        const auto f = ListFile::SplitRecord(lines[i]);
        if (!ListFile::IsYen(f[5])) {
            damaged.push_back({lineNo, "refund \"" + f[5] + "\" is not a whole number of yen"});
            continue;
        }
        records.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6]});
    }
    ListFile::ReportDamaged(kName, RaceFilePaths::Dividend(raceKey), damaged);
    LoadRaceRunners(raceKey);
    DividendArr = std::move(records);
    DividendCnt = static_cast<int32_t>(DividendArr.size());
    // The call returns true even with lines left out, so a caller that needs complete refunds has
    // to look at this count as well.
    DividendDamagedCnt = static_cast<int32_t>(damaged.size());
    return true;
}

// Compares without building a joined string. Equal total length plus the matching start keep
// substr within raceKey: with parts of 14 and 2 characters, a 16-character key is cut at 14.
bool IsRefundOf(const OddsKaimeRec& refund, std::string_view raceKey) {
    return refund.RaceKey1.size() + refund.RaceKey2.size() == raceKey.size() &&
           raceKey.starts_with(refund.RaceKey1) && raceKey.substr(refund.RaceKey1.size()) == refund.RaceKey2;
}

int32_t RaceDividendCount(std::string_view raceKey) {
    int32_t n = 0;
    // The list can still hold records of an earlier race while DividendCnt is 0, so its size alone
    // is no bound. A negative count is raised to 0 first, as the cast would turn it into a huge
    // one.
    const size_t bound = std::min(DividendArr.size(), static_cast<size_t>(std::max(DividendCnt, 0)));
    for (size_t i = 0; i < bound; ++i) {
        if (IsRefundOf(DividendArr[i], raceKey)) ++n;
    }
    return n;
}

}  // namespace kestrova
