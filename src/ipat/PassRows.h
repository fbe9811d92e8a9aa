#pragma once

#include <string>
#include <vector>

#include "core/Grid.h"
#include "ipat/IpatJournal.h"
#include "racefiles/BoughtRows.h"

namespace kestrova {

// Which rows are a pass's bets, by the one rule of BoughtRows.h: the pass's member, account, IPAT
// day and receipt, then bet type, combination and stake, one row for one bet. The bet window's
// write-back, the journal's save and the vote runner's checks all ask through these.

// The IPAT day of the pass (yyyymmdd): Japan's date of the moment it was sent, whatever zone the
// machine is set to.
std::string PassDay(const JournalPass& pass);
// The moment the pass was sent, Japan's time, "yyyy/mm/dd hh:nn:ss": the vote time of its rows
// when the user answered that it was bought.
std::string PassSendTime(const JournalPass& pass);

// The account cell of the pass's rows (PurchaseAccountCell): its slot, its IPAT day (PassDay) and
// its member's tag; the bare slot for a pass kept without a tag.
std::string PassAccount(const JournalPass& pass);

// The pass's bets as the rows its purchase leaves: of its race, under PassAccount, its receipt and
// its day.
std::vector<BoughtRow> PassBetRows(const JournalPass& pass);

// For each of the pass's bets: whether one of `rows` is it (PairBoughtRows).
std::vector<bool> PassBetsHeld(const JournalPass& pass, const std::vector<BoughtRow>& rows,
                               Pairing pairing = Pairing::EitherForm);

// The bet window's rows marked voted and not yet in the purchase list (vote state "1").
std::vector<BoughtRow> WaitingRows(const Grid& list);

// The records of a vote that an answer "bought" for `bets` of a pass of `raceKey` accepts: for
// each bet that `held` does not say is kept already (in the purchase list or waiting for it), the
// first record not yet accepted of the race with the same bet type, combination and stake
// (`rows[i]` is record i's purchase-list row). Each record answers for one bet; no other record
// is the pass's. Indices into `records`, in the order of the bets.
std::vector<size_t> RecordsOfAnswer(const std::vector<JournalBet>& bets, const std::vector<bool>& held,
                                    const std::string& raceKey, const std::vector<IpatVoteRec>& records,
                                    const std::vector<JournalBet>& rows);

}  // namespace kestrova
