#pragma once

#include <string>
#include <vector>

namespace kestrova {

// The race's unvoted file (CombiLst/<RaceKey>.lst) and the record kept beside it
// (<RaceKey>.lst.voted), which says how much of the race's purchase list the unvoted file
// accounts for. The record's first line is one of:
//   seen=<n> <hash>[ held=<k>[ untold=<u>]][ rows=<sum>]
//              the unvoted file accounts for the purchase list's first n bytes, whose FNV-1a 64 hash
//              (16 hex digits) is <hash>. Every purchase row the list holds after them was voted from
//              the saved list: it takes one saved line of the same bet type, combination and stake
//              whenever the file is read. The file's first k lines are kept from view: lines the
//              purchase rows may have taken while the list could not be told (see below), never
//              offered, never dropped. Of them, u the user has not been told of yet (0 without it).
//              <sum> (16 hex digits) names the purchase rows of those n bytes as purchases and bets,
//              whatever their order and other cells, so a recovery that finds the list changed
//              under the record can tell whether the record was written with the rows it writes
//              again in the list (a record written without it cannot tell).
//   save=<n> <hash>[ held=<k>[ untold=<u>]][ rows=<sum>]
//              followed by the file's new lines, accounting for n bytes: a change being made. Whoever
//              reads next finishes it (the file, then "seen=").
//   seen=<n>, save=<n>   the same without the hash, as the previous version wrote them: trusted as
//              they were (the list is taken to have only grown) while the list holds n bytes; a
//              shorter list is another one (removed, put back from an older copy, an append lost).
//   size=<n>, remove=<n>   an update left by earlier versions of the program; it is finished as
//              they finished it, and the file then accounts for the whole list.
// When the purchase list no longer starts with the bytes the hash names (put back from a copy,
// rewritten with other line ends, removed, grown before byte n), which rows the file accounts
// for is unknown: every purchase row takes one saved line other than the held ones (kept from view
// already, they may stand for rows this list no longer holds), and those lines are only kept from
// view, as while the record cannot be read, until the next full save (Replace) writes a record
// for the list as it is, holding them.
// Without a record the file accounts for the whole purchase list (files saved before the record
// was kept). So a vote needs nothing but its append to the purchase list to keep the rows it bought
// from being offered as saved: rewriting the unvoted file afterwards only tidies it, and a line
// saved again after the vote is offered. The unvoted file keeps its format for every other reader.
class UnvotedFile {
public:
    // Stale: a record for a purchase list other than the one on disk (see above).
    enum class Record { None, Seen, Pending, Stale, Unreadable };

    struct View {
        std::vector<std::string> lines;  // the lines as a reader is to see them, damaged ones included
        std::vector<int> lineNumbers;    // each line's number in the unvoted file, 0 from a record
        // Lines kept from view but kept in the file: those the record holds, and while the record
        // is stale or cannot be read, those the purchase rows take (which rows took saved lines is
        // then unknown, so each takes one). They come first in the file.
        std::vector<std::string> hidden;
        size_t held = 0;  // of `hidden`, the lines the record held already (they come first)
        // Of those, how many the user has not been told of yet; with a stale record the lines
        // newly kept from view (`hidden` beyond `held`) are not told of either.
        size_t untold = 0;
        Record record = Record::None;
        bool fileExists = false;
    };

    // The saved lines after the record is finished (when it can be; otherwise applied to what is
    // read, without writing). False (with `error`: the file and why) when the unvoted file or the
    // purchase list cannot be read.
    static bool Read(const std::string& raceKey, View& view, std::string& error);

    // Makes `lines` the saved list, accounting for the whole purchase list: the record "save=" is
    // written first, so the change either takes place or leaves all as it was (False, `error`).
    // The lines kept from view (View::hidden) stay in the file, before `lines`, and the record
    // holds them. While the record cannot be read, the file alone is replaced and the record left
    // as it is. With no line at all, the file is removed and then the record.
    // Lines newly kept from view (the record was for another list) join those the user has not been
    // told of, which the record counts until a caller that told of them all says so (`told`).
    static bool Replace(const std::string& raceKey, const std::vector<std::string>& lines, std::string& error,
                        bool told = false);

    // Removes the file, then its record. False (with `error`) when the file stays.
    static bool Remove(const std::string& raceKey, std::string& error);

    // Finishes a change the record holds. False (with `error`) when the record cannot be read or
    // the change cannot be finished now.
    static bool Finish(const std::string& raceKey, std::string& error);

    // Before rows are appended to the purchase list: makes sure the unvoted file's record says what
    // it accounts for, so that the rows never show as saved. A record for another list is written
    // for this one (as Replace does, holding the lines kept from view), so the rows take the lines
    // the user voted, never a held one. True when they will not show (a record holds, an
    // unreadable record hides them, or there is no unvoted file); False (with `error`) when an
    // unvoted file without a record, or with a record of the previous version past the list's
    // end, could not be given one.
    static bool MarkBeforeVote(const std::string& raceKey, std::string& error);

    // As MarkBeforeVote, before the purchase list becomes `whole`, whose first bytes `kept` are
    // the list as it is and the rest rows of a vote of an earlier run written again (a recovery):
    // a record written for `whole` (the rows were written and the disk lost them) or for `kept` is
    // left as it is. A record for a list of the same rows as `whole` (its bytes changed since: the
    // rows lost, cut back or zeroed and written again) is written for `whole`, so the rows take no
    // line, not one saved again after their vote; one for a list of the same rows as `kept` is
    // written for `kept`, so they take the lines the user voted; one for a list of the same rows as
    // `kept` with the first of the new lines (the passes of a vote written back one by one, the
    // record of a later write-back lost) is written for `whole` cut after those lines, so only the
    // rows after them take lines. Any other (which lines the rows stand for cannot be told) is
    // written for `whole` holding every line its rows take: kept in the file, kept from view, told
    // of (the lines newly held count as untold), logged, never removed. Without a record, one for
    // `kept`. A recovery of several passes of a race passes them all at once (kept, then every
    // pass's rows), so that the record is compared with the list as their vote left it.
    static bool MarkBeforeRewrite(const std::string& raceKey, const std::string& kept,
                                  const std::string& whole, std::string& error);

    static std::string RecordPath(const std::string& raceKey);
};

}  // namespace kestrova
