/*
 * Lists stored bets in the history grid, settled against the refunds of their races. Each purchase
 * list is loaded, its records are checked, filtered and turned into rows, and the rows of all
 * lists are sorted together. Settlement then walks them in that order, loading a race's refunds
 * whenever the race changes, because settleRow looks them up in shared memory. Lines that cannot
 * be shown are gathered per file and reported once settlement is over. The grid is touched last,
 * and only when at least one row is left.
 */
#include "racefiles/PurchaseHistory.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "core/Currency.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racefiles/BoughtRows.h"
#include "racefiles/DividendList.h"
#include "racefiles/ListColors.h"
#include "racefiles/ListFile.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "racefiles/RedrawPause.h"
#include "racefiles/Settlement.h"

namespace kestrova {

namespace {

constexpr const char* kName = "VoteCsvHist";
// The status of a row whose stake came back (a horse of the bet was scratched).
constexpr const char* kReturned = "返還";
// The largest stake the program writes (9,999 hundreds of yen); a larger one is damage.
constexpr int64_t kMaxStake = 999900;
constexpr const char* kUnreadMessage = "次のファイルを読み込めなかったため、その投票履歴は表示していません。";
using Row = std::vector<std::string>;

// The purchase lists of the folder by name; settled copies and anything but files left out.
std::vector<std::string> purchaseLists(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec, so the loop does not run and the empty result
    // reaches the caller as a count of -1.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".lst") && !name.ends_with("r.lst") && it->is_regular_file(ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Expects a RaceKey1 already checked for 14 digits, since it cuts the date and the course code out
// by position. Dates are compared as yyyymmdd text, where text order is date order. Once one
// filter is set both dates count, and an empty upper date then lets nothing through. Kind "8888"
// takes receipts that are neither "0000" nor "9999"; an unknown kind takes none.
bool passes(const Row& f, const std::string& from, const std::string& to, const std::string& jyo,
            const std::string& kind) {
    if (from.empty() && to.empty() && jyo.empty() && kind == "----") return true;
    const std::string date = f[kaime::kRaceKey1].substr(0, 8);
    if (!(from <= date && date <= to)) return false;
    if (!jyo.empty() && GET_JYOMEI(f[kaime::kRaceKey1].substr(8, 2)) != jyo) return false;
    const std::string& receipt = f[kaime::kReceipt];
    if (kind == "----") return true;
    if (kind == "0000") return receipt == "0000";
    if (kind == "9999") return receipt == "9999";
    if (kind == "8888") return receipt != "0000" && receipt != "9999";
    return false;
}

// "2018/12/09（日）" from a key beginning yyyymmdd; false when it is not a calendar date.
bool meetingDate(const std::string& key1, std::string& out) {
    // An empty weekday is the sign that the eight digits are no calendar date; the digit check on
    // the key alone would let month 13 through.
    const std::string weekday = WeekdayOfDayKey(key1);
    if (weekday.empty()) return false;
    out = key1.substr(0, 4) + "/" + key1.substr(4, 2) + "/" + key1.substr(6, 2) + "（" + weekday + "）";
    return true;
}

// The history row of a stored record, before sorting and settlement.
bool historyRow(const Row& f, Row& row, std::string& error) {
    row.assign(hist::kColumns, std::string());
    // The stored fields keep their column numbers up to kHit7, so settleRow can read keys and bet
    // type from the row itself.
    for (int c = 0; c <= kaime::kHit7; ++c) row[c] = f[c];
    // Date and course code, then race number, then bet type: key 20181209060508 with race 11 gives
    // 201812090611 plus the type code. The last four digits of RaceKey1 are left out of the order.
    row[hist::kSortKey] = f[kaime::kRaceKey1].substr(0, 10) + f[kaime::kRaceKey2] + f[kaime::kSikiCd];
    row[hist::kNo] = f[kaime::kNo];
    if (!meetingDate(f[kaime::kRaceKey1], row[hist::kDate])) {
        error = "\"" + f[kaime::kRaceKey1] + "\" does not begin with a date";
        return false;
    }
    row[hist::kJyo] = GET_JYOMEI(f[kaime::kRaceKey1].substr(8, 2));
    row[hist::kRace] = f[kaime::kRaceKey2];
    row[hist::kStatus] = f[kaime::kVoteMark];
    row[hist::kSikiName] = f[kaime::kSikiName];
    row[hist::kKumi] = f[kaime::kKumi];
    row[hist::kOdds] = f[kaime::kOdds];
    row[hist::kNinki] = f[kaime::kNinki];
    row[hist::kStake] = PurchaseRecord::Money(f[kaime::kStake]);
    row[hist::kExpected] = PurchaseRecord::Money(f[kaime::kExpected]);
    row[hist::kFinalOdds] = f[kaime::kFinalOdds];
    row[hist::kPayout] = PurchaseRecord::Money(f[kaime::kPayout]);
    row[hist::kBalance] = PurchaseRecord::Money(f[kaime::kBalance]);
    // The slot of the account cell, with or without the purchase's IPAT day and member.
    const std::string account = AccountSlot(f[kaime::kAccount]);
    if (IsNumeric(account)) {
        // The range protects the index into IpatAcctNames. A slot that is not numeric skips this
        // block and is no error.
        const auto n = ParseWholeNumber(account, 0, 2);
        if (!n) {
            error = "account \"" + account + "\" is not 0 to 2";
            return false;
        }
        row[hist::kAccount] = IpatAcctNames[static_cast<size_t>(*n)];
    }
    row[hist::kReceipt] = f[kaime::kReceipt];
    row[hist::kVoteTime] = f[kaime::kVoteTime];
    return true;
}

// Settles a history row against the refunds of its race in DividendArr.
bool settleRow(Row& row, std::string& error) {
    // The refunds of this race must have been loaded by DividendCsvToArr beforehand. Without any,
    // the bet counts as voted but undecided and keeps its stored amounts.
    const std::string race = row[hist::kRaceKey1] + row[hist::kRaceKey2];
    if (RaceDividendCount(race) == 0) {
        row[hist::kRefunds] = "なし";
        row[hist::kStatus] = "投票済";
        return true;
    }
    row[hist::kRefunds] = "あり";
    Settlement::Figures figures;
    if (!Settlement::Settle(race, row[hist::kSikiCd], row[hist::kKumi], row[hist::kStake], true, figures,
                            error))
        return false;
    std::string balance;
    // Both calculations must succeed before their results go into the row. After a failure the row
    // already says that refunds exist, so the caller has to discard it.
    if (!Settlement::Balance(figures.payout, row[hist::kStake], balance, error)) return false;
    for (size_t k = 0; k < figures.hits.size(); ++k) row[hist::kHit1 + k] = figures.hits[k];
    row[hist::kFinalOdds] = figures.finalOdds;
    row[hist::kPayout] = figures.payout;
    // A returned stake is tested first, so it shows as returned even when the payout is above
    // zero.
    row[hist::kStatus] = figures.returned ? kReturned : figures.payoutValue > Currency() ? "的中" : "外れ";
    row[hist::kBalance] = balance;
    return true;
}

}  // namespace

// The count is -1 when there is no purchase list, 0 when no bet is left to show, and otherwise the
// number of rows written. The result is false when a list could not be read, even though the bets
// of the others are shown.
bool VoteCsvHist(Grid& grid, const std::string& dateFrom, const std::string& dateTo,
                 const std::string& jyoName, const std::string& voteKind, int32_t& count) {
    AppLog.InfoLog(std::string(kName) + ":Exec");
    const std::string folder = RaceFilePaths::AppDataFolder("IpatLst");
    const auto names = purchaseLists(folder);
    if (names.empty()) {
        count = -1;
        return true;
    }
    std::vector<Row> rows;
    // Per file, the lines that do not show: damaged, not of a race, or not settled.
    std::map<std::string, std::vector<ListFile::DamagedLine>> damagedOf;
    const auto report = [&] {
        for (auto& [path, lines] : damagedOf) {
            // Settlement adds its failures after those found while loading, so the line numbers
            // may be out of order by now.
            std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
            ListFile::ReportDamaged(kName, path, lines);
        }
    };
    // Lists that cannot be read: the others are still listed, these are named in one warning.
    std::vector<std::string> unread;
    const auto reportUnread = [&] {
        if (unread.empty()) return true;
        std::string text = kUnreadMessage;
        for (const std::string& path : unread) text += "\r\n" + path;
        MsgWarning(text);
        return false;
    };
    for (const auto& name : names) {
        const std::string path = JoinPath(folder, name);
        std::vector<PurchaseRecord::Fields> records;
        std::vector<int> lineNumbers;
        std::vector<ListFile::DamagedLine> damaged;
        std::string error;
        // Starts as Failed so that an exception from Load ends in the same branch as an ordinary
        // read failure, and the next list still gets its turn.
        ListFile::Read read = ListFile::Read::Failed;
        try {
            read = PurchaseRecord::Load(path, PurchaseRecord::Kind::Purchase, records, damaged, error,
                                        &lineNumbers);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (read != ListFile::Read::Ok) {
            LogProcError(kName,
                         (error.empty() ? "cannot read " + path : error) + "; its bets are not listed");
            unread.push_back(path);
            continue;
        }
        for (size_t i = 0; i < records.size(); ++i) {
            // lineNumbers runs parallel to records; the index alone would not give the file's line
            // once damaged lines are left out.
            const auto& f = records[i];
            // Must come before passes and historyRow, which cut the keys by position. Standing
            // ahead of the filter, it also reports bad lines that the chosen filter would hide.
            if (!IsDigitKey(f[kaime::kRaceKey1], 14) || !IsDigitKey(f[kaime::kRaceKey2], 2)) {
                damaged.push_back({lineNumbers[i], "race key \"" + f[kaime::kRaceKey1] + f[kaime::kRaceKey2] +
                                                       "\" is not valid"});
                continue;
            }
            if (!ParseWholeNumber(f[kaime::kStake], 1, kMaxStake)) {
                damaged.push_back({lineNumbers[i], "stake \"" + f[kaime::kStake] + "\" is above 999,900"});
                continue;
            }
            if (!passes(f, dateFrom, dateTo, jyoName, voteKind)) continue;
            Row row;
            if (!historyRow(f, row, error)) {
                damaged.push_back({lineNumbers[i], error});
                continue;
            }
            row.push_back(path);  // where the row came from, past the grid's columns
            // Found again at kColumns + 1, right after the path, if settlement fails. The grid
            // loop stops at kColumns, so neither value is shown.
            row.push_back(std::to_string(lineNumbers[i]));
            rows.push_back(std::move(row));
        }
        damagedOf[path] = std::move(damaged);
    }
    if (rows.empty()) {
        report();
        count = 0;
        return reportUnread();
    }
    // Newest date first. Rows with equal keys keep the order of file name and line, which a plain
    // sort would not guarantee.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a[hist::kSortKey] > b[hist::kSortKey]; });
    std::vector<Row> listed;
    listed.reserve(rows.size());
    std::string loadedRace;
    for (auto& row : rows) {
        const std::string race = row[hist::kRaceKey1] + row[hist::kRaceKey2];
        // Consecutive bets on one race share a single load of its refunds. The initial empty text
        // matches no race, so the first row loads too.
        if (race != loadedRace) {
            DividendCsvToArr(race);
            loadedRace = race;
        }
        std::string error;
        if (!settleRow(row, error)) {
            // Reported like a damaged line of its file: it cannot be shown with a true amount.
            damagedOf[row[hist::kColumns]].push_back({std::stoi(row[hist::kColumns + 1]), error});
            continue;
        }
        // Replaces the number stored in the file. Counting only settled rows keeps the numbering
        // free of gaps: if the second of three fails, the others become 1 and 2.
        row[hist::kNo] = std::to_string(listed.size() + 1);
        listed.push_back(std::move(row));
    }
    report();
    const bool allRead = reportUnread();
    if (listed.empty()) {
        count = 0;
        return allRead;
    }
    RedrawPause pause(grid);
    // The grid needs a row for every bet before the loop writes cells; bets start at row 1.
    PurchaseRecord::EnsureRow(grid, static_cast<int>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < hist::kColumns; ++c) grid.setText(r, c, listed[i][c]);
        listcolors::SetAlignment(grid, r, hist::kVoteTime, listcolors::kAlignLeftCenter);
    }
    count = static_cast<int32_t>(listed.size());
    return allRead;
}

}  // namespace kestrova
