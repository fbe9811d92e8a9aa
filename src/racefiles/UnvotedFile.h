#pragma once

#include <string>
#include <vector>

namespace kestrova {

// The race's unvoted file (CombiLst/<RaceKey>.lst) and the record kept beside it
// (<RaceKey>.lst.voted), which says how much of the race's purchase list the unvoted file
// accounts for. The record's first line is one of:
//   seen=<n>   the unvoted file accounts for the purchase list's first n bytes. Every purchase row
//              the list holds after them was voted from the saved list: it takes one saved line of
//              the same bet type, combination and stake whenever the file is read.
//   save=<n>   followed by the file's new lines, accounting for n bytes: a change being made. Whoever
//              reads next finishes it (the file, then "seen=<n>").
//   size=<n>, remove=<n>   an update left by earlier versions of the program; it is finished as
//              they finished it, and the file then accounts for the whole list.
// Without a record the file accounts for the whole purchase list (files saved before the record
// was kept). So a vote needs nothing but its append to the purchase list to keep the rows it bought
// from being offered as saved: rewriting the unvoted file afterwards only tidies it, and a line
// saved again after the vote is offered. The unvoted file keeps its format for every other reader.
class UnvotedFile {
public:
    enum class Record { None, Seen, Pending, Unreadable };

    struct View {
        std::vector<std::string> lines;  // the lines as a reader is to see them, damaged ones included
        std::vector<int> lineNumbers;    // each line's number in the unvoted file, 0 from a record
        // Lines kept from view only because the record cannot be read (which of the purchase rows
        // took saved lines is then unknown, so each takes one): they stay in the file.
        std::vector<std::string> hidden;
        Record record = Record::None;
        bool fileExists = false;
    };

    // The saved lines after the record is finished (when it can be; otherwise applied to what is
    // read, without writing). False (with `error`: the file and why) when the unvoted file or the
    // purchase list cannot be read.
    static bool Read(const std::string& raceKey, View& view, std::string& error);

    // Makes `lines` the saved list, accounting for the whole purchase list: the record "save=" is
    // written first, so the change either takes place or leaves all as it was (False, `error`).
    // While the record cannot be read, the file alone is replaced and the record left as it is.
    // An empty list removes the file and then the record.
    static bool Replace(const std::string& raceKey, const std::vector<std::string>& lines, std::string& error);

    // Removes the file, then its record. False (with `error`) when the file stays.
    static bool Remove(const std::string& raceKey, std::string& error);

    // Finishes a change the record holds. False (with `error`) when the record cannot be read or
    // the change cannot be finished now.
    static bool Finish(const std::string& raceKey, std::string& error);

    // Before rows are appended to the purchase list: makes sure the unvoted file's record says what
    // it accounts for, so that the rows never show as saved. True when they will not (a record
    // holds, an unreadable record hides them, or there is no unvoted file); False (with `error`)
    // when an unvoted file without a record could not be given one.
    static bool MarkBeforeVote(const std::string& raceKey, std::string& error);

    static std::string RecordPath(const std::string& raceKey);
};

}  // namespace kestrova
