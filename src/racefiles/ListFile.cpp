#include "racefiles/ListFile.h"

#include <filesystem>
#include <system_error>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/RaceCodes.h"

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
    if (what.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        pos += with.size();
    }
    return text;
}

std::string ListFile::ValuesLine(const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line += ',';
        line += '"';
        line += RemoveCommas(values[i]);
        line += '"';
    }
    line += "\r\n";
    return line;
}

std::string ListFile::JoinedLine(const std::vector<std::string>& fields) {
    std::string line = "\"";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += fields[i];
    }
    line += "\"\r\n";
    return line;
}

std::vector<std::string> ListFile::Split(std::string_view text, char separator) {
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

bool ListFile::AppendText(const std::string& path, std::string_view utf8, std::string& error) {
    return AppendFileWhole(path, Utf8ToCp932(utf8), &error);
}

bool ListFile::Remove(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        error = "cannot delete " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool ListFile::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool ListFile::EnsureFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (fs::create_directory(folder, ec)) return true;
    std::error_code again;
    if (fs::is_directory(folder, again)) return true;
    error = "cannot create folder " + folder + (ec ? ": " + ec.message() : std::string());
    return false;
}

bool ListFile::CheckRaceKey(std::string_view key, std::string& error) {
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
