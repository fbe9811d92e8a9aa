#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The list-file format and the file operations every race file goes through.
//
// A list file is CP932 text with CR LF after every line, the last one included. A record is
// written either as quoted values joined by commas ("a","b","c") or as one quoted value holding
// the fields joined by commas ("a,b,c"); a reader removes every double quote of a line and
// splits the rest at commas, so both forms read alike. Nothing is escaped; no value carries a
// double quote, CR or LF (a line break in a cell is written as a blank).
//
// Files are replaced atomically (temporary file in the same folder, then rename) and appended
// with one write of complete lines: a failed write leaves the previous file as it was. An append
// always starts on a new line, so a line cut short by a crash never runs into the next record.
//
// A damaged line (cut short, run together, a field that is not what the writers write) is left
// out by the readers of bets and refunds and reported (ReportDamaged); it stays in the file.
class ListFile {
public:
    // A line of a file that does not read: its 1-based number and why.
    struct DamagedLine {
        int line = 0;
        std::string reason;
    };

    enum class Read { Ok, Missing, Failed };
    // What to do with data after the last line end (a line cut short by a crash or a copy).
    enum class Tail {
        Reject,  // the file is reported as truncated and nothing is read
        Drop,    // the partial line is left out and `droppedTail` tells so
        Keep,    // the partial line counts as a line (files written by outside programs)
    };

    // One record as quoted values: every value without its commas and double quotes, CR and LF
    // made blanks, in double quotes, joined by commas, then CR LF.
    static std::string ValuesLine(const std::vector<std::string>& values);
    // True when `line` (without its line end) is exactly what ValuesLine writes for `fields`
    // values: a line cut short or two records run together are not.
    static bool IsValuesLine(std::string_view line, size_t fields);
    // One record as one quoted value: the fields joined by commas unchanged but for CR and LF
    // made blanks, in double quotes, then CR LF.
    static std::string JoinedLine(const std::vector<std::string>& fields);
    // A line as the readers see it: double quotes removed, split at every comma.
    static std::vector<std::string> SplitRecord(std::string_view line);
    // The text cut at every `separator` (a text without one gives one part).
    static std::vector<std::string> Split(std::string_view text, char separator);
    static std::string RemoveCommas(std::string_view text);
    static std::string RemoveAll(std::string text, std::string_view what);
    static std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);

    // The lines of a file as UTF-8 texts without their line ends (CR LF, or a bare LF). Missing
    // when there is no such file; Failed (with `error`) when it cannot be read or, with
    // Tail::Reject, when its last line has no line end.
    static Read ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& error,
                          Tail tail = Tail::Reject, bool* droppedTail = nullptr);

    // Replaces the file with the UTF-8 text converted to CP932.
    static bool WriteText(const std::string& path, std::string_view utf8, std::string& error);
    // Appends the UTF-8 text (complete lines) converted to CP932 with one write; when the file
    // does not end with a line end (a line cut short), CR LF is written first, or LF alone after a
    // last CR.
    static bool AppendText(const std::string& path, std::string_view utf8, std::string& error);
    // The bytes AppendText writes after a file whose bytes end as `existing` does.
    static std::string BytesToAppend(std::string_view existing, std::string_view utf8);
    // Removes the file; a missing file is no failure.
    static bool Remove(const std::string& path, std::string& error);
    static bool Exists(const std::string& path);
    // Creates the folder when it is missing; only that last level is created, and flushed in its
    // parent before anything is kept in it.
    static bool EnsureFolder(const std::string& folder, std::string& error);

    // Logs every damaged line of `path` at error level under `procName` and shows one warning
    // naming the file and its lines. Nothing for an empty list.
    static void ReportDamaged(std::string_view procName, const std::string& path,
                              const std::vector<DamagedLine>& damaged);
    static constexpr const char* kDamagedMessage =
        "次のファイルに読み取れない行があります。その行は使わずに、ほかの行を表示します"
        "（ファイルからは消していません）。";

    // True for a text of digits only ("0" included) that reads as a whole number of yen.
    static bool IsYen(std::string_view text);
    // True for a stake: digits only, above 0, a multiple of 100.
    static bool IsStake(std::string_view text);

    // True for a RaceKey of 16 digits; otherwise `error` says why.
    static bool CheckRaceKey(std::string_view key, std::string& error);
    // True for a DayKey of 8 digits; otherwise `error` says why.
    static bool CheckDayKey(std::string_view key, std::string& error);
};

}  // namespace kestrova
