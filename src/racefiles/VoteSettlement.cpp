#include "racefiles/VoteSettlement.h"

#include <algorithm>
#include <set>

#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/SsLogging.h"
#include "racefiles/DividendList.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"
#include "racefiles/Settlement.h"

namespace kestrova {

namespace {

constexpr const char* kName = "VoteCsvRst";

// Puts the rows into the grid from row 1: amounts "#,##0", the vote mark light cyan, paying rows
// light green in columns 11 to 22.
void showRows(Grid& grid, const std::vector<PurchaseRecord::Fields>& rows) {
    RedrawPause pause(grid);
    PurchaseRecord::EnsureRow(grid, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const auto& f = rows[i];
        for (int c = 0; c < kaime::kColumns; ++c) {
            const bool money =
                c == kaime::kStake || c == kaime::kExpected || c == kaime::kPayout || c == kaime::kBalance;
            grid.setText(row, c, money ? PurchaseRecord::Money(f[c]) : f[c]);
        }
        listcolors::SetBackColor(grid, row, kaime::kVoteMark, listcolors::kLightCyan);
        const auto payout = ParseCurrency(grid.text(row, kaime::kPayout));
        if (payout && *payout > Currency())
            for (int c = kaime::kNo; c <= kaime::kBalance; ++c)
                listcolors::SetBackColor(grid, row, c, listcolors::kGreen);
    }
}

// One stored row settled: the fields as the settled copy holds them (amounts without commas).
bool settleRow(const std::string& raceKey, const PurchaseRecord::Fields& f, int lineNo, bool withRefunds,
               PurchaseRecord::Fields& out, std::string& error) {
    out = f;
    out[kaime::kVoteState] = "3";
    out[kaime::kNo] = std::to_string(lineNo);
    out[kaime::kDelete] = "";
    Settlement::Figures figures;
    if (!Settlement::Settle(raceKey, f[kaime::kSikiCd], f[kaime::kKumi], f[kaime::kStake], withRefunds,
                            figures, error))
        return false;
    for (int k = 0; k < kaime::kHitCells; ++k) out[kaime::kHit1 + k] = figures.hits[k];
    out[kaime::kFinalOdds] = figures.finalOdds;
    out[kaime::kPayout] = figures.payout;
    std::string balance;
    if (!Settlement::Balance(figures.payout, f[kaime::kStake], balance, error)) return false;
    out[kaime::kBalance] = balance;
    // The settled copy carries amounts without thousands separators.
    for (int c : {kaime::kStake, kaime::kExpected, kaime::kPayout, kaime::kBalance})
        out[c] = ListFile::RemoveCommas(out[c]);
    return true;
}

// The cells that name a purchase row and that settling leaves as they are: a settled row and the
// purchase-list row it was settled from agree in all of them, once the row is taken as the
// settled copy's writer leaves it (asWritten).
std::vector<std::string> identityOf(const PurchaseRecord::Fields& f) {
    using namespace kaime;
    std::vector<std::string> id;
    for (int c : {kRaceKey1, kRaceKey2, kSikiCd, kVoteMark, kSikiName, kKumi, kOdds, kNinki, kStake, kExpected,
                  kAccount, kReceipt, kVoteTime})
        id.push_back(c == kStake || c == kExpected ? ListFile::RemoveCommas(f[c]) : f[c]);
    return id;
}

// A purchase-list row as the settled copy holds it once written and read back: the line as the
// writer writes it (commas and double quotes left out, CR and LF made blanks) in CP932, where a
// character the code page lacks (a byte that was not CP932, read as U+FFFD) becomes "?".
PurchaseRecord::Fields asWritten(const PurchaseRecord::Fields& f) {
    std::string line = Cp932ToUtf8(Utf8ToCp932(PurchaseRecord::Line(f)));
    line.resize(line.size() - 2);  // CR LF
    return ListFile::SplitRecord(line);
}

// Moves a settled copy of which no line reads out of the way (beside it, under a name no reader
// takes for a list), so the race settles afresh; the log names where it went. False when it
// could not be moved.
bool setAside(const std::string& settledPath, std::string& error) {
    std::string aside = settledPath + ".damaged";
    for (int n = 2; ListFile::Exists(aside) && n < 1000; ++n)
        aside = settledPath + ".damaged-" + std::to_string(n);
    if (ListFile::Exists(aside)) {
        error = settledPath + ": no line reads, and no free name to set it aside";
        return false;
    }
    if (!RenameFile(settledPath, aside, FolderFlush::Now, &error)) {
        error = settledPath + ": no line reads, and it could not be set aside: " + error;
        return false;
    }
    LogProcError(kName, settledPath + ": no line reads; set aside as " + aside +
                            " and the purchase list settled afresh");
    return true;
}

// The indexes of the purchase-list records the settled rows do not stand for: each settled row
// stands for one record of the same purchase row (rows written after the race was settled, a pass
// the list took later, are the ones left).
std::vector<size_t> recordsNotSettled(const std::vector<PurchaseRecord::Fields>& records,
                                      const std::vector<PurchaseRecord::Fields>& settled) {
    std::multiset<std::vector<std::string>> held;
    for (const auto& row : settled) held.insert(identityOf(row));
    std::vector<size_t> left;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto it = held.find(identityOf(asWritten(records[i])));
        if (it == held.end())
            left.push_back(i);
        else
            held.erase(it);
    }
    return left;
}

}  // namespace

bool SettledPurchaseRows(const std::string& raceKey, std::vector<PurchaseRecord::Fields>& rows,
                         std::string& error, bool loadRefunds) {
    rows.clear();
    const std::string votePath = RaceFilePaths::Vote(raceKey);
    const std::string settledPath = RaceFilePaths::Settled(raceKey);
    bool hasCopy = ListFile::Exists(settledPath);
    if (hasCopy) {
        std::vector<ListFile::DamagedLine> damaged;
        const auto read = PurchaseRecord::Load(settledPath, PurchaseRecord::Kind::Settled, rows, damaged,
                                               error, nullptr, raceKey);
        if (read == ListFile::Read::Failed) return false;
        if (read == ListFile::Read::Ok && rows.empty() && !damaged.empty()) {
            // Nothing of it can be shown: settling the purchase list again loses nothing.
            if (!setAside(settledPath, error)) return false;
            hasCopy = false;
        } else {
            ListFile::ReportDamaged(kName, settledPath, damaged);
        }
    }

    std::vector<PurchaseRecord::Fields> records;
    std::vector<ListFile::DamagedLine> damaged;
    std::vector<int> lineNumbers;
    const auto read = PurchaseRecord::Load(votePath, PurchaseRecord::Kind::Purchase, records, damaged, error,
                                           &lineNumbers, raceKey);
    if (read == ListFile::Read::Missing) {
        error.clear();
        return true;  // a settled copy without its purchase list is shown as it stands
    }
    if (read == ListFile::Read::Failed) {
        if (error.empty()) error = "cannot read " + votePath;
        return false;
    }
    if (records.empty() && !damaged.empty() && !hasCopy) {
        ListFile::ReportDamaged(kName, votePath, damaged);
        error = "no line of " + votePath + " reads";
        return false;
    }
    // Without a settled copy `rows` is empty and every record is settled.
    const std::vector<size_t> left = recordsNotSettled(records, rows);
    if (hasCopy && left.empty()) {
        ListFile::ReportDamaged(kName, votePath, damaged);
        return true;
    }
    if (loadRefunds && RaceDividendCount(raceKey) == 0) DividendCsvToArr(raceKey);
    const bool withRefunds = RaceDividendCount(raceKey) > 0;
    if (!withRefunds && DividendCnt > 0)
        AppLog.InfoLog(std::string(kName) + ": the refunds loaded are not those of " + raceKey +
                       "; not settled");
    // A row that cannot be settled (a payout that does not fit) is reported like a damaged line
    // and left out; the others settle. Rows the settled copy holds stay as they were settled.
    const size_t kept = rows.size();
    for (size_t i : left) {
        PurchaseRecord::Fields row;
        if (!settleRow(raceKey, records[i], static_cast<int>(rows.size()) + 1, withRefunds, row, error)) {
            damaged.push_back({lineNumbers[i], error});
            continue;
        }
        rows.push_back(std::move(row));
    }
    error.clear();
    std::sort(damaged.begin(), damaged.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    ListFile::ReportDamaged(kName, votePath, damaged);
    // The settled copy is kept for good, so only a complete settlement is written: with a damaged
    // or unsettled line, or refunds that lost a line, the race settles again at its next opening.
    if (!damaged.empty() || DividendDamagedCnt > 0) {
        if (withRefunds)
            AppLog.InfoLog(std::string(kName) + ": " + raceKey +
                           " settled without keeping a settled copy (damaged lines)");
        return true;
    }
    if (!withRefunds || rows.size() == kept) return true;
    std::string text;
    for (const auto& row : rows) text += PurchaseRecord::Line(row);
    if (!ListFile::WriteText(settledPath, text, error)) return false;
    if (hasCopy)
        AppLog.InfoLog(std::string(kName) + ": " + std::to_string(rows.size() - kept) +
                       " row(s) written after " + raceKey + " was settled added to its settled copy");
    return true;
}

bool VoteCsvRst(const std::string& raceKey, Grid& grid, int32_t& count) {
    AppLog.InfoLog(std::string(kName) + ":Exec");
    count = 0;
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    if (!ListFile::Exists(RaceFilePaths::Vote(raceKey))) return true;
    std::vector<PurchaseRecord::Fields> rows;
    const bool ok = SettledPurchaseRows(raceKey, rows, error);
    if (!ok) LogProcError(kName, error);
    showRows(grid, rows);
    count = static_cast<int32_t>(rows.size());
    return ok;
}

}  // namespace kestrova
