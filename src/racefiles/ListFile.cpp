/*
 * Turns records into CP932 list files and back, with the checks on keys and amounts that go with
 * them. Writers build lines with ValuesLine or JoinedLine and pass the joined text to WriteText or
 * AppendText, which convert it from UTF-8. Readers get decoded lines from ReadLines and cut them
 * into fields with SplitRecord. The functions share no state; those that can fail return the
 * reason through the caller's error text.
 */
#include "racefiles/ListFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

namespace fs = std::filesystem;

std::string ListFile::RemoveCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

std::string ListFile::RemoveAll(std::string text, std::string_view what) {
    return ReplaceAll(std::move(text), what, {});
}

std::string ListFile::ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // An empty search text would be found at every position and the loop would not end.
    if (what.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // Continues behind the inserted text, so a replacement containing the searched text is not
        // replaced again: "aa" with "a" replaced by "aa" becomes "aaaa" and stops.
        pos += with.size();
    }
    return text;
}

std::string ListFile::ValuesLine(const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line += ',';
        line += '"';
        for (char c : values[i]) {
            // Dropped rather than escaped, since readers split at every comma: 1,200 is stored as
            // "1200".
            if (c == ',' || c == '"') continue;
            line += c == '\r' || c == '\n' ? ' ' : c;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

bool ListFile::IsValuesLine(std::string_view line, size_t fields) {
    // "v","v",…,"v": a quote opens and closes every value, a comma stands only between values.
    if (fields == 0) return line.empty();
    // For "a","b" the first value closes at index 2, the comma at 3 moves on to 4, the second
    // closes at 6, and the line ends at 7 with a count of 2. Two records run together, as in
    // "a","b""c","d", fail where a quote stands in place of the comma.
    size_t count = 0;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '"') return false;
        const size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) return false;
        if (line.substr(i + 1, close - i - 1).find(',') != std::string_view::npos) return false;
        ++count;
        i = close + 1;
        if (i == line.size()) break;
        if (line[i] != ',') return false;
        ++i;
        // A comma at the very end promises a value that is not there, as in a line cut just after
        // a separator.
        if (i == line.size()) return false;
    }
    return count == fields;
}

bool ListFile::IsYen(std::string_view text) {
    // Fifteen digits at most keeps the number far inside the range of int64_t; an empty text is no
    // amount.
    if (text.empty() || text.size() > 15) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool ListFile::IsStake(std::string_view text) {
    if (!IsYen(text)) return false;
    const auto n = ParseWholeNumber(text, 1, std::numeric_limits<int64_t>::max());
    // The lower bound of 1 turns "0" away, which IsYen accepts. "1200" passes, "150" leaves a
    // remainder of 50 and fails.
    return n && *n % 100 == 0;
}

void ListFile::ReportDamaged(std::string_view procName, const std::string& path,
                             const std::vector<DamagedLine>& damaged) {
    if (damaged.empty()) return;
    std::string lines;
    for (const auto& d : damaged) {
        LogProcError(std::string(procName),
                     path + " line " + std::to_string(d.line) + ": " + d.reason + "; left out, kept in the file");
        lines += (lines.empty() ? "" : "、") + std::to_string(d.line);
    }
    MsgWarning(std::string(kDamagedMessage) + "\r\n" + path + "：" + lines + "行目");
}

std::string ListFile::JoinedLine(const std::vector<std::string>& fields) {
    std::string line = "\"";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        for (char c : fields[i]) line += c == '\r' || c == '\n' ? ' ' : c;
    }
    line += "\"\r\n";
    return line;
}

std::vector<std::string> ListFile::Split(std::string_view text, char separator) {
    // Starting with one empty part keeps the field count exact: an empty text gives one part,
    // "a,,b" three and "a," two. Callers that test the number of fields depend on the empty ones
    // being kept.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::vector<std::string> ListFile::SplitRecord(std::string_view line) {
    // The quotes go first, so "a","b" and "a,b" both become a,b before the cut.
    return Split(RemoveAll(std::string(line), "\""), ',');
}

ListFile::Read ListFile::ReadLines(const std::string& path, std::vector<std::string>& lines,
                                   std::string& error, Tail tail, bool* droppedTail) {
    lines.clear();
    if (droppedTail) *droppedTail = false;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return Read::Missing;
    if (!fs::is_regular_file(status)) {
        error = "not a file: " + path;
        return Read::Failed;
    }
    const auto bytes = ReadFileBytes(path, &error);
    if (!bytes) return Read::Failed;
    std::string_view data(*bytes);
    const size_t lastEnd = data.rfind('\n');
    // The length up to and including the last LF. For the bytes a CR LF b it is 3 of 4, so b is
    // the partial line. A file without an LF gives 0, making everything partial; an empty file has
    // no partial line and reads as Ok with no lines.
    const size_t complete = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
    if (complete < data.size()) {
        if (tail == Tail::Reject) {
            error = "incomplete last line in " + path;
            return Read::Failed;
        }
        if (tail == Tail::Drop) {
            if (droppedTail) *droppedTail = true;
            data = data.substr(0, complete);
        }
    }
    // CP932 trail bytes are never CR or LF, so the text can be decoded whole and cut afterwards.
    const std::string text = Cp932ToUtf8(data);
    std::string_view rest(text);
    // An empty line in the middle yields an empty text, so positions in the result match line
    // numbers in the file. The branch for a missing LF serves a partial last line that was kept.
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        const size_t next = end == std::string_view::npos ? rest.size() : end + 1;
        if (end == std::string_view::npos) end = rest.size();
        std::string_view raw = rest.substr(0, end);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        lines.emplace_back(raw);
        rest.remove_prefix(next);
    }
    return Read::Ok;
}

bool ListFile::WriteText(const std::string& path, std::string_view utf8, std::string& error) {
    return WriteFileAtomic(path, Utf8ToCp932(utf8), false, &error);
}

std::string ListFile::BytesToAppend(std::string_view existing, std::string_view utf8) {
    std::string bytes = Utf8ToCp932(utf8);
    // A file whose last line was cut short gets its line end first: the new records start on a
    // line of their own and the cut line stays a single damaged line. A line cut between its CR
    // and its LF is whole but for the LF, which completes it.
    if (!existing.empty() && existing.back() != '\n')
        bytes.insert(0, existing.back() == '\r' ? "\n" : "\r\n");
    return bytes;
}

bool ListFile::AppendText(const std::string& path, std::string_view utf8, std::string& error) {
    std::string last;
    std::ifstream existing(path, std::ios::binary | std::ios::ate);
    // Only the last byte matters to BytesToAppend. A missing or empty file leaves it blank, and
    // then no line end is put in front.
    if (existing && existing.tellg() > 0) {
        existing.seekg(-1, std::ios::end);
        char c = 0;
        if (existing.get(c)) last = c;
    }
    existing.close();
    return AppendFileWhole(path, BytesToAppend(last, utf8), &error);
}

bool ListFile::Remove(const std::string& path, std::string& error) {
    return RemoveFile(path, FolderFlush::Now, &error);
}

bool ListFile::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool ListFile::EnsureFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    // One level: the folder above is one the program made at its start.
    const std::string parent = fs::path(folder).parent_path().string();
    // Tested before MakeFolders so that a missing upper level is an error rather than being
    // created as well. A relative folder of one part has no parent to test.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        error = "cannot create folder " + folder + ": " + std::strerror(ENOENT);
        return false;
    }
    return MakeFolders(folder, FolderFlush::Now, &error);
}

bool ListFile::CheckRaceKey(std::string_view key, std::string& error) {
    // Sixteen digits are the 14 of RaceKey1 followed by the 2 of RaceKey2.
    if (IsDigitKey(key, 16)) return true;
    error = "invalid race key \"" + std::string(key) + "\"";
    return false;
}

bool ListFile::CheckDayKey(std::string_view key, std::string& error) {
    if (IsDigitKey(key, 8)) return true;
    error = "invalid day key \"" + std::string(key) + "\"";
    return false;
}

}  // namespace kestrova
