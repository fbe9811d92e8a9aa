#include "ipat/PassRows.h"

#include "racefiles/PurchaseRecord.h"

namespace kestrova {

std::string PassAccount(const JournalPass& pass) {
    // "yyyy/mm/dd hh:mm:ss": the day is the first ten characters' digits.
    std::string day;
    for (size_t k = 0; k < pass.submitted.size() && k < 10; ++k)
        if (pass.submitted[k] >= '0' && pass.submitted[k] <= '9') day += pass.submitted[k];
    return PurchaseAccountCell(pass.acctNo, day.size() == 8 ? day : "", pass.member);
}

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

std::vector<size_t> RecordsOfAnswer(const std::vector<JournalBet>& bets, const std::vector<bool>& held,
                                    const std::string& raceKey, const std::vector<IpatVoteRec>& records,
                                    const std::vector<JournalBet>& rows) {
    std::vector<size_t> taken;
    std::vector<bool> used(records.size(), false);
    for (size_t k = 0; k < bets.size(); ++k) {
        if (k < held.size() && held[k]) continue;
        const JournalBet& b = bets[k];
        for (size_t i = 0; i < records.size() && i < rows.size(); ++i) {
            if (used[i] || records[i].VoteStat == 9 || records[i].RaceKey != raceKey) continue;
            const JournalBet& row = rows[i];
            if (row.sikiCd() != b.sikiCd() || row.kumi() != b.kumi() || row.stake() != b.stake()) continue;
            used[i] = true;
            taken.push_back(i);
            break;
        }
    }
    return taken;
}

}  // namespace kestrova
