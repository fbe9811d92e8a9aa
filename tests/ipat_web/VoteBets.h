#pragma once

// A purchase list for voting tests and the vote benchmark: 120 bets over all eight bet types.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/RaceCodes.h"
#include "purchase/IpatVoteRec.h"
#include "racefiles/PurchaseRecord.h"
#include "sites/IpatLedger.h"

namespace kestrova::test {

struct Bet {
    int siki;
    std::string kumi;
    int units;
};

// 120 bets over all eight types, 枠連 a-a and a-b among them, stakes of 1 to 5 units.
inline std::vector<Bet> mixedBets() {
    std::vector<Bet> bets;
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    int k = 0;
    for (int h = 1; h <= 18; ++h) bets.push_back({0, two(h), 1 + k++ % 5});
    for (int h = 1; h <= 18; ++h) bets.push_back({1, two(h), 1 + k++ % 5});
    for (int a = 1; a <= 8 && bets.size() < 56; ++a)
        for (int b = a; b <= 8 && bets.size() < 56; b += 2) bets.push_back({2, std::to_string(a) + "－" + std::to_string(b), 1 + k++ % 5});
    for (int b = 2; b <= 17; ++b) bets.push_back({3, "01－" + two(b), 1 + k++ % 5});
    for (int b = 3; b <= 14; ++b) bets.push_back({4, "02－" + two(b), 1 + k++ % 5});
    for (int b = 2; b <= 13; ++b) bets.push_back({5, two(b) + "→01", 1 + k++ % 5});
    for (int c = 4; c <= 15; ++c) bets.push_back({6, "01－02－" + two(c), 1 + k++ % 5});
    for (int c = 4; c <= 15; ++c) bets.push_back({7, "03→01→" + two(c), 1 + k++ % 5});
    return bets;
}

// Writes the bets into the purchase-list grid as unvoted rows of the race, Ｎｏ 1, 2, ...
inline void FillVoteGrid(Grid& grid, const std::string& raceKey, const std::vector<Bet>& bets) {
    using namespace kaime;
    grid.setRows(1 + static_cast<int>(bets.size()));
    for (size_t i = 0; i < bets.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < kColumns; ++c) grid.setText(r, c, "");
        grid.setText(r, kRaceKey1, raceKey.substr(0, 14));
        grid.setText(r, kRaceKey2, raceKey.substr(14));
        grid.setText(r, kVoteState, "0");
        grid.setText(r, kSikiCd, std::to_string(bets[i].siki));
        grid.setText(r, kNo, std::to_string(r));
        grid.setText(r, kSikiName, MAKE_SIKISEL(bets[i].siki));
        grid.setText(r, kKumi, bets[i].kumi);
        grid.setText(r, kStake, std::to_string(bets[i].units * 100));
    }
}

// The vote records of the bets for the race, Ｎｏ 1, 2, ...
inline std::vector<IpatVoteRec> VoteRecords(const std::string& raceKey, const std::vector<Bet>& bets) {
    std::vector<IpatVoteRec> out;
    for (size_t i = 0; i < bets.size(); ++i) {
        IpatVoteRec r;
        r.RaceKey = raceKey;
        r.SikiCD = static_cast<int16_t>(bets[i].siki);
        SplitKumi(r.SikiCD, bets[i].kumi, r.Kumi1, r.Kumi2, r.Kumi3);
        r.Maisuu = bets[i].units;
        r.ListNo = std::to_string(i + 1);
        out.push_back(r);
    }
    return out;
}

// The stand-in site's ledger view of a purchase-list row: its type, numbers and units.
inline sites::LedgerBet ledgerBet(int siki, const std::string& kumi, const std::string& stake) {
    std::string k1, k2, k3;
    SplitKumi(static_cast<int16_t>(siki), kumi, k1, k2, k3);
    std::string numbers = k1 + (k2.empty() ? "" : "-" + k2) + (k3.empty() ? "" : "-" + k3);
    std::string digits;
    for (char c : stake)
        if (c >= '0' && c <= '9') digits += c;
    return {"中山(日)", "11", MAKE_SIKISEL(siki), "通常", numbers, std::atoi(digits.c_str()) / 100};
}

// The ledger the site must hold once every bet of the list is bought, in list order.
inline std::vector<sites::LedgerBet> ledgerOf(const std::vector<Bet>& bets) {
    std::vector<sites::LedgerBet> out;
    for (const auto& b : bets) out.push_back(ledgerBet(b.siki, b.kumi, std::to_string(b.units * 100)));
    return out;
}

}  // namespace kestrova::test
