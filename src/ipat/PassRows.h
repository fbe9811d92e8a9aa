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

// The account cell of the pass's rows (PurchaseAccountCell): its slot, the IPAT day it was sent on
// (the day of its submit time) and its member's tag; the bare slot for a pass kept without a tag.
std::string PassAccount(const JournalPass& pass);

// The bets as the rows a purchase of them under `account` (a PassAccount) and `receipt` leaves.
std::vector<BoughtRow> PassBetRows(const std::vector<JournalBet>& bets, const std::string& account,
                                   const std::string& receipt);

// For each of `bets`: whether one of `rows` is it under that account and receipt.
std::vector<bool> PassBetsHeld(const std::vector<JournalBet>& bets, const std::string& account,
                               const std::string& receipt, const std::vector<BoughtRow>& rows);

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
