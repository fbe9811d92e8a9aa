#pragma once

// Bets, passes and the bet window's rows of a pass, for the journal's tests.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Encoding.h"
#include "core/Grid.h"
#include "ipat/IpatJournal.h"
#include "ipat/PassRows.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova::test {

using namespace kaime;

inline constexpr const char* kRace = "2026032206020811";

inline JournalBet bet(const std::string& siki, const std::string& kumi, const std::string& stake,
                      const std::string& no, const std::string& race = kRace) {
    JournalBet b;
    b.cells.assign(kColumns, "");
    b.cells[kRaceKey1] = race.substr(0, 14);
    b.cells[kRaceKey2] = race.substr(14);
    b.cells[kVoteState] = "0";
    b.cells[kSikiCd] = siki;
    b.cells[kNo] = no;
    b.cells[kSikiName] = "馬連";
    b.cells[kKumi] = kumi;
    b.cells[kStake] = stake;
    return b;
}

// A pass of slot 1 by the member the program named a1b2c3d4e5f60718, as every pass is sent now.
inline JournalPass pass(std::vector<JournalBet> bets) {
    JournalPass p;
    p.raceKey = kRace;
    p.acctNo = "1";
    p.member = "a1b2c3d4e5f60718";
    p.bets = std::move(bets);
    for (const auto& b : p.bets) p.totalYen += std::atoll(b.stake().c_str());
    return p;
}

// The rows a bought pass has in the bet window once marked voted and waiting to be saved ("1").
inline Grid windowRowsOf(const JournalPass& p) {
    Grid grid(static_cast<int>(p.bets.size()) + 1, kColumns, 1, 0);
    for (size_t k = 0; k < p.bets.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        for (int c = 0; c < kColumns; ++c) grid.setText(r, c, p.bets[k].cells[c]);
        grid.setText(r, kVoteState, "1");
        grid.setText(r, kVoteMark, "済");
        grid.setText(r, kAccount, PassAccount(p));
        grid.setText(r, kReceipt, p.receipt);
        grid.setText(r, kVoteTime, p.time);
    }
    return grid;
}

// The purchase-list line (CP932, with its line end) of a 馬連 bet bought in an earlier pass.
inline std::string BoughtRowLine(const std::string& kumi, const std::string& receipt) {
    JournalPass p = pass({bet("3", kumi, "100", "1")});
    p.receipt = receipt;
    p.time = "2026/03/22 10:00:00";
    const Grid rows = windowRowsOf(p);
    PurchaseRecord::Fields f(kColumns);
    for (int c = 0; c < kColumns; ++c) f[c] = rows.text(1, c);
    f[kVoteState] = "2";
    return Utf8ToCp932(PurchaseRecord::Line(f));
}

// Saves the 馬連 combinations as the race's saved list, as the bet window's save button does.
inline void SaveCombinations(const std::vector<std::string>& kumis) {
    Grid g(static_cast<int>(kumis.size()) + 1, kColumns, 1, 0);
    for (size_t k = 0; k < kumis.size(); ++k) {
        const JournalBet b = bet("3", kumis[k], "100", std::to_string(k + 1));
        for (int c = 0; c < kColumns; ++c) g.setText(static_cast<int>(k) + 1, c, b.cells[c]);
    }
    ASSERT_TRUE(CombiGridToCsv(kRace, g, 0));
}

}  // namespace kestrova::test
