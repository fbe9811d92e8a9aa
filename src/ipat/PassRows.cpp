/*
 * Turns journal passes into purchase-list rows that can be paired with rows known as bought, and
 * finds the vote records a pass's unpaired bets stand for. PassDay supplies the day for both the
 * account cell and the rows. RecordsOfAnswer takes its held flags by bet position.
 */
#include "ipat/PassRows.h"

#include "core/ProgramClock.h"
#include "racefiles/PurchaseRecord.h"

namespace kestrova {

std::string PassDay(const JournalPass& pass) {
    // The moment itself when it was kept; else the date of the time shown.
    if (pass.submittedAt != 0) return JapanDayKey(static_cast<std::time_t>(pass.submittedAt));
    return DayKeyOfTimeText(pass.submitted);
}

// Falls back on the same condition as PassDay, so day and time come from the same source.
std::string PassSendTime(const JournalPass& pass) {
    return pass.submittedAt != 0 ? JapanTimeText(static_cast<std::time_t>(pass.submittedAt)) : pass.submitted;
}

std::string PassAccount(const JournalPass& pass) {
    return PurchaseAccountCell(pass.acctNo, PassDay(pass), pass.member);
}

// Gives one row for each bet, in the pass's order.
std::vector<BoughtRow> PassBetRows(const JournalPass& pass) {
    const std::string account = PassAccount(pass), day = PassDay(pass);
    std::vector<BoughtRow> rows;
    rows.reserve(pass.bets.size());
    for (const JournalBet& b : pass.bets) {
        rows.push_back(BoughtRowOf(b.cells, account, pass.receipt, day));
        rows.back().raceKey = pass.raceKey;  // the race the pass was sent for
    }
    return rows;
}

std::vector<bool> PassBetsHeld(const JournalPass& pass, const std::vector<BoughtRow>& rows, Pairing pairing) {
    return PairBoughtRows(PassBetRows(pass), rows, pairing);
}

// Row 0 is never examined.
std::vector<BoughtRow> WaitingRows(const Grid& list) {
    std::vector<BoughtRow> rows;
    for (int r = 1; r < list.rows(); ++r)
        if (list.text(r, kaime::kVoteState) == "1") rows.push_back(BoughtRowOf(list, r));
    return rows;
}

// Pairs one to one, first match first: two equal bets against three equal records take the first
// two. `records` and `rows` must run parallel. Indices come out in bet order, and a bet without a
// match adds none.
std::vector<size_t> RecordsOfAnswer(const std::vector<JournalBet>& bets, const std::vector<bool>& held,
                                    const std::string& raceKey, const std::vector<IpatVoteRec>& records,
                                    const std::vector<JournalBet>& rows) {
    std::vector<size_t> taken;
    std::vector<bool> used(records.size(), false);
    for (size_t k = 0; k < bets.size(); ++k) {
        // A bet beyond the end of `held` counts as not held.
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
