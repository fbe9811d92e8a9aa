#pragma once

#include <string>
#include <vector>

#include "ipat/IpatJournal.h"
#include "racefiles/BoughtRows.h"

namespace kestrova {

// The journal's saver for the race's purchase list: appends the bought pass's rows ("済", its
// account, receipt and time) that the list does not hold yet, so saving a pass again changes
// nothing. The rows a pass already has in the list are told by PassRows.h's rule. The rows of the
// passes recovered with it (JournalPass::recoveredWith) are written with its own, in one append,
// after them. The rows may be ones the disk lost after the saved list was saved again: they take
// no saved line the record of the saved list does not tell they stand for (SaveRecoveredRows).
bool SaveJournalPass(const JournalPass& pass, std::string& error);

// The journal's saver for a pass whose rows someone else saved: true when the race's purchase
// list holds all of them, else false ("not in the list yet") and nothing is written.
bool JournalPassInList(const JournalPass& pass, std::string& error);

// For each bet of the pass, whether the race's purchase list, or one of `waiting` (rows bought and
// not yet written, such as the bet window's rows at "1"), holds it already under the pass's
// account, IPAT day and receipt (the list counts for nothing when it cannot be read). With
// Pairing::OwnForm only a row of the pass's own day and member counts.
std::vector<bool> JournalBetsInList(const JournalPass& pass, const std::vector<BoughtRow>& waiting = {},
                                    Pairing pairing = Pairing::EitherForm);

}  // namespace kestrova
