#pragma once

#include <string>
#include <vector>

#include "ipat/IpatJournal.h"
#include "racefiles/BoughtRows.h"

namespace kestrova {

// The keeping of a bought pass's rows: the files that keep them, whether the disk holds them, and
// the rewrite that makes it so. IpatJournal::save and IpatJournal::recover (in IpatJournalKeeping.cpp)
// record a pass saved, and retire it, only once they are confirmed.

// What keeps a bought pass's rows: the race's purchase list, the saved list and its record.
std::vector<std::string> PassKeepingFiles(const JournalPass& pass);

// True while a flush of one of those files, or of a folder above them, failed and was not made good
// since (core/FileIO.h): the rows may be written and still not be on the disk.
bool PassKeepingInDoubt(const JournalPass& pass);

// For each bet of the pass, whether the race's purchase list holds its row whole (as the bet
// window writes it: the pass's account and receipt, its receipt time); all false without a list.
std::vector<bool> PassRowsWritten(const JournalPass& pass);

// Writes the pass's keeping whole again, each file to a new file flushed and renamed over the old
// one, its folder flushed: what a failed flush lost is then written anew. The purchase list is
// what it holds, read back, with every row of the pass (and of the passes recovered with it,
// JournalPass::recoveredWith, after it) that is missing or damaged written again from its pass;
// a run of zero bytes (the pages of a write the disk lost, read as zeros) is
// no part of any line, so neither kept as one nor let spoil the row written after it. Every other
// byte of the list stays as it was, so a record of the saved list written for it stays sound. The saved
// list and its record are written again for the list as it is now (the saved lines the pass's rows
// take never offered; a line saved again after the pass's vote is none of them, and a line the
// record cannot place is kept and told of, never removed: UnvotedFile::MarkBeforeRewrite). A
// folder of them left in doubt with nothing written in it is renewed (RenewFolders). False (with
// `error`) when the purchase list could not be written; whether the disk confirmed it all is
// PassKeepingInDoubt's to tell. A purchase list or saved list that could
// not be written whole again stays in doubt (NoteInDoubt), named among the unconfirmed changes.
bool RewritePassKeeping(const JournalPass& pass, std::string& error);

// The purchase list's bytes with the runs of zero bytes taken out (the pages of a write the disk
// lost): a line that was nothing but zeros and its line end goes whole, and a piece of a line a
// run cut off is ended (CR LF) before the text that follows the run. Every other byte stays as it
// was: empty lines, bare line feeds, a last line without its line end.
std::string PurchaseListWithoutZeros(const std::string& bytes);

}  // namespace kestrova
