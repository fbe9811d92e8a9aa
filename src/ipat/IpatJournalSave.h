#pragma once

#include <string>
#include <vector>

#include "ipat/IpatJournal.h"

namespace kestrova {

// The journal's saver for the race's purchase list: appends the bought pass's rows ("済", its
// account, receipt and time) that the list does not hold yet, so saving a pass again changes
// nothing. The rows a pass already has in the list are told by bet type, combination, stake,
// account and receipt.
bool SaveJournalPass(const JournalPass& pass, std::string& error);

// The journal's saver for a pass whose rows someone else saved: true when the race's purchase
// list holds all of them, else false ("not in the list yet") and nothing is written.
bool JournalPassInList(const JournalPass& pass, std::string& error);

// For each bet of the pass, whether the race's purchase list holds it already under the pass's
// account and receipt (all false when the list cannot be read).
std::vector<bool> JournalBetsInList(const JournalPass& pass);

}  // namespace kestrova
