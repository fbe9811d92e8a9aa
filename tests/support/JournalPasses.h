#pragma once

// Journal passes for tests and benchmarks: a purchase-list row as a pass's bet, and what years of
// earlier votes leave in the IPAT journal: passes of other, earlier races, each of ten bets, bought
// and saved to its race's purchase list, written as plain files (no flush) to have thousands of
// them quickly.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ipat/IpatJournal.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova::test {

// An unvoted purchase-list row of the race as a pass's bet.
inline JournalBet RowBet(const std::string& raceKey, const std::string& sikiCd, const std::string& kumi,
                         const std::string& stake, const std::string& no) {
    JournalBet b;
    b.cells.assign(kaime::kColumns, "");
    b.cells[kaime::kRaceKey1] = raceKey.substr(0, 14);
    b.cells[kaime::kRaceKey2] = raceKey.substr(14);
    b.cells[kaime::kVoteState] = "0";
    b.cells[kaime::kSikiCd] = sikiCd;
    b.cells[kaime::kNo] = no;
    b.cells[kaime::kSikiName] = "馬連";
    b.cells[kaime::kKumi] = kumi;
    b.cells[kaime::kStake] = stake;
    return b;
}

// Where the earlier passes are written: in the journal's own folder, as a journal of the layout
// that never retired a pass kept them, or in its archive, where they are once retired.
enum class EarlierLayout { Unretired, Archived };

// The `k`-th earlier pass: 20 a day from 2019/01/05 on, at 10:00 plus `k % 20` minutes.
inline JournalPass EarlierPass(int k) {
    std::tm tm{};
    tm.tm_year = 2019 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5 + k / 20;
    tm.tm_hour = 10;
    tm.tm_min = k % 20;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);  // normalises the day
    localtime_r(&t, &tm);
    char day[16], stamp[32], shown[32];
    std::strftime(day, sizeof day, "%Y%m%d", &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    std::strftime(shown, sizeof shown, "%Y/%m/%d %H:%M:%S", &tm);
    char race[32];
    std::snprintf(race, sizeof race, "%s060101%02d", day, k % 12 + 1);
    JournalPass p;
    p.id = std::string(stamp) + "-001";
    p.raceKey = race;
    p.acctNo = "1";
    p.state = JournalState::Bought;
    p.saved = true;
    p.receipt = std::to_string(1000 + k % 9000);
    p.time = shown;
    p.submitted = shown;
    p.submittedAt = static_cast<long long>(t);
    for (int b = 0; b < 10; ++b) {
        p.bets.push_back(RowBet(p.raceKey, "3",
                                "01－" + std::string(b < 9 ? "0" : "") + std::to_string(b + 2), "100",
                                std::to_string(b + 1)));
        p.totalYen += 100;
    }
    return p;
}

// Writes `count` earlier passes into `journal`; false when a file could not be written.
inline bool WriteEarlierPasses(const IpatJournal& journal, int count, EarlierLayout layout) {
    for (int k = 0; k < count; ++k) {
        const JournalPass p = EarlierPass(k);
        const std::filesystem::path path = layout == EarlierLayout::Archived
                                               ? journal.archivePathOf(p.id)
                                               : journal.folder() + "/" + p.id + ".pass";
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << JournalPassText(p);
        if (!out.flush()) return false;
    }
    return true;
}

}  // namespace kestrova::test
