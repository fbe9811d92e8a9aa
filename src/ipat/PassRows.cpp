#include "ipat/PassRows.h"

#include "racefiles/PurchaseRecord.h"

namespace kestrova {

std::vector<BoughtRow> PassBetRows(const std::vector<JournalBet>& bets, const std::string& account,
                                   const std::string& receipt) {
    std::vector<BoughtRow> rows;
    rows.reserve(bets.size());
    for (const JournalBet& b : bets) rows.push_back(BoughtRowOf(b.cells, account, receipt));
    return rows;
}

std::vector<bool> PassBetsHeld(const std::vector<JournalBet>& bets, const std::string& account,
                               const std::string& receipt, const std::vector<BoughtRow>& rows) {
    return PairBoughtRows(PassBetRows(bets, account, receipt), rows);
}

std::vector<BoughtRow> WaitingRows(const Grid& list) {
    std::vector<BoughtRow> rows;
    for (int r = 1; r < list.rows(); ++r)
        if (list.text(r, kaime::kVoteState) == "1") rows.push_back(BoughtRowOf(list, r));
    return rows;
}

}  // namespace kestrova
