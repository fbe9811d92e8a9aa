#include "racefiles/VoteSettlement.h"

#include <algorithm>

#include "core/Currency.h"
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

}  // namespace

bool VoteCsvRst(const std::string& raceKey, Grid& grid, int32_t& count) {
    AppLog.InfoLog(std::string(kName) + ":Exec");
    count = 0;
    std::string error;
    if (!ListFile::CheckRaceKey(raceKey, error)) {
        LogProcError(kName, error);
        return false;
    }
    const std::string votePath = RaceFilePaths::Vote(raceKey);
    if (!ListFile::Exists(votePath)) return true;

    std::vector<PurchaseRecord::Fields> records;
    const std::string settledPath = RaceFilePaths::Settled(raceKey);
    if (ListFile::Exists(settledPath)) {
        if (PurchaseRecord::LoadReporting(kName, settledPath, PurchaseRecord::Kind::Settled, raceKey, records,
                                          error) != ListFile::Read::Ok) {
            LogProcError(kName, error);
            return false;
        }
        showRows(grid, records);
        count = static_cast<int32_t>(records.size());
        return true;
    }

    std::vector<ListFile::DamagedLine> damaged;
    std::vector<int> lineNumbers;
    if (PurchaseRecord::Load(votePath, PurchaseRecord::Kind::Purchase, records, damaged, error, &lineNumbers,
                             raceKey) != ListFile::Read::Ok) {
        LogProcError(kName, error.empty() ? "cannot read " + votePath : error);
        return false;
    }
    if (records.empty() && !damaged.empty()) {
        ListFile::ReportDamaged(kName, votePath, damaged);
        LogProcError(kName, "no line of " + votePath + " reads");
        return false;
    }
    const bool withRefunds = RaceDividendCount(raceKey) > 0;
    if (!withRefunds && DividendCnt > 0)
        AppLog.InfoLog(std::string(kName) + ": the refunds loaded are not those of " + raceKey +
                       "; not settled");
    // A row that cannot be settled (a payout that does not fit) is reported like a damaged line
    // and left out; the others settle.
    std::vector<PurchaseRecord::Fields> settled;
    settled.reserve(records.size());
    std::string text;
    for (size_t i = 0; i < records.size(); ++i) {
        PurchaseRecord::Fields row;
        if (!settleRow(raceKey, records[i], static_cast<int>(settled.size()) + 1, withRefunds, row, error)) {
            damaged.push_back({lineNumbers[i], error});
            continue;
        }
        text += PurchaseRecord::Line(row);
        settled.push_back(std::move(row));
    }
    std::sort(damaged.begin(), damaged.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    ListFile::ReportDamaged(kName, votePath, damaged);
    showRows(grid, settled);
    count = static_cast<int32_t>(settled.size());
    // The settled copy is kept for good, so only a complete settlement is written: with a damaged
    // or unsettled line, or refunds that lost a line, the race settles again at its next opening.
    if (!damaged.empty() || DividendDamagedCnt > 0) {
        if (withRefunds)
            AppLog.InfoLog(std::string(kName) + ": " + raceKey +
                           " settled without keeping a settled copy (damaged lines)");
        return true;
    }
    if (withRefunds && !ListFile::WriteText(settledPath, text, error)) {
        LogProcError(kName, error);
        return false;
    }
    return true;
}

}  // namespace kestrova
