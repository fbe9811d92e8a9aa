/*
 * Looks up and changes single keys in a settings file by scanning its CP932 bytes line by line.
 * Section and key arrive as UTF-8 and are converted to CP932 before any comparison; a value found
 * goes back to UTF-8 before the type held by the target picks its conversion. A write splits the
 * file the same way, builds a new list of lines with one entry replaced or inserted, and replaces
 * the file whole. The parsing helpers return views into the file's bytes, so that buffer must
 * outlive them.
 */
#include "core/IniFile.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/Encoding.h"
#include "core/FileIO.h"

namespace kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks and CR lie below the range of CP932 trail bytes, so trimming bytewise never cuts a
// two-byte character.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Compares CP932 texts, folding the letter case of single-byte characters only.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // A trail byte can have the value of an ASCII letter, so a two-byte character is compared
        // exactly and skipped as a pair. Folding it would make the different characters 83 41 and
        // 83 61 equal.
        if (IsCp932LeadByte(ca)) {
            if (ca != cb || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        const auto fa = (ca >= 'a' && ca <= 'z') ? ca - 32 : ca;
        const auto fb = (cb >= 'a' && cb <= 'z') ? cb - 32 : cb;
        if (fa != fb) return false;
    }
    return true;
}

struct Line {
    std::string_view text;  // without the line end
};

// Ends lines at LF and drops one CR before it; a CR alone ends nothing. "a\r\nb\n" gives "a" and
// "b", with no empty line after the last LF.
std::vector<std::string_view> splitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < data.size()) {
        size_t nl = data.find('\n', start);
        if (nl == std::string_view::npos) nl = data.size();
        std::string_view line = data.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = nl + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nothing.
bool sectionName(std::string_view line, std::string_view& name) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[') return false;
    const size_t close = line.find(']');
    // Without a "]" the name runs to the end of the line, so "[abc" still opens section "abc".
    // Text after the first "]" is ignored.
    name = trimBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// Splits at the first "=", so "a = b=c" gives key "a" and value "b=c". There is no comment syntax:
// ";a=1" is simply a key named ";a".
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trimBlanks(line.substr(0, eq));
    value = trimBlanks(line.substr(eq + 1));
    return true;
}

// The raw CP932 value of section/key, or nothing when missing.
bool findValue(std::string_view data, std::string_view section, std::string_view key, std::string& out) {
    bool inSection = false;
    bool sectionSeen = false;
    for (const auto line : splitLines(data)) {
        std::string_view name;
        if (sectionName(line, name)) {
            // The next header of whatever name ends the search, so a second section of the same
            // name further down is not read.
            if (sectionSeen && inSection) return false;  // only the first matching section counts
            inSection = equalsNoCase(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        std::string_view k, v;
        if (keyValue(line, k, v) && equalsNoCase(k, key)) {
            // The length test keeps a value that is a single quote character from being treated as
            // a pair. One pair is removed, and blanks inside it survive.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            out.assign(v);
            return true;
        }
    }
    return false;
}

// Accepts year, month and day in that order, separated by "/" or "-" but not a mix. A blank after
// the day ends the reading, so "2024/2/29 12:00" gives 2024, 2, 29. On failure `date` is left
// alone.
bool readsAsDate(std::string_view text, IniDate& date) {
    text = trimBlanks(text);
    int parts[3] = {0, 0, 0};
    int n = 0, digits = 0;
    char sep = 0;
    // Runs one step past the end, where the '\0' closes the last number just as a blank does.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c >= '0' && c <= '9') {
            if (++digits > 4) return false;
            parts[n] = parts[n] * 10 + (c - '0');
            continue;
        }
        if (digits == 0) return false;
        if (c == '\0' || c == ' ') {
            ++n;
            break;
        }
        // Refusing a third separator also keeps `n` at 2 or less while digits are stored, within
        // `parts`.
        if ((c != '/' && c != '-') || (sep && c != sep) || n >= 2) return false;
        sep = c;
        ++n;
        digits = 0;
    }
    if (n != 3) return false;
    const int y = parts[0], m = parts[1], d = parts[2];
    if (y < 100 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // For 2023-02-29 the limit is 28 + 0, so it is refused; for 2024-02-29 it is 28 + 1.
    if (d > days[m - 1] + ((m == 2 && leap) ? 1 : 0)) return false;
    date = IniDate{y, m, d};
    return true;
}

// The call operators ignore the value they are given; its type alone selects the conversion of
// `source`.
struct ConvVisitor {
    IniValue& target;
    std::string_view source;
    template <typename Int>
    void integer() {
        const auto c = ParseCurrency(source);
        if (!c) {
            target = Int{0};
            return;
        }
        // Two parses tell apart text that is no number, which gives 0, from a number outside Int,
        // which leaves the target alone: "40000" does not change an int16_t target.
        const auto v = ParseWholeNumber(source, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
        if (v) target = static_cast<Int>(*v);
    }
    void operator()(int16_t) { integer<int16_t>(); }
    void operator()(int32_t) { integer<int32_t>(); }
    void operator()(float) {
        const auto c = ParseCurrency(source);
        target = c ? static_cast<float>(c->toDouble()) : 0.0f;
    }
    void operator()(double) {
        const auto c = ParseCurrency(source);
        target = c ? c->toDouble() : 0.0;
    }
    void operator()(Currency) {
        const auto c = ParseCurrency(source);
        target = c ? *c : Currency{};
    }
    void operator()(IniDate) {
        IniDate d;
        if (readsAsDate(source, d))
            target = d;
        else
            target = std::monostate{};
    }
    void operator()(const std::string&) {
        if (source.empty())
            target = std::monostate{};
        else
            target = std::string(source);
    }
    void operator()(std::monostate) { target = std::string(); }
};

}  // namespace

void ConvValueType(IniValue& target, std::string_view source) {
    // The visit runs on a copy because the visitor assigns to `target`, which may destroy the
    // alternative being visited.
    IniValue current = target;
    std::visit(ConvVisitor{target, source}, current);
}

bool GetIniSetting(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view defaultValue, IniValue& value) {
    try {
        std::string raw;
        bool found = false;
        if (const auto data = ReadFileBytes(path)) {
            found = findValue(*data, Utf8ToCp932(section), Utf8ToCp932(key), raw);
        }
        if (const size_t nul = raw.find('\0'); nul != std::string::npos) raw.resize(nul);
        // A file that could not be read, a missing key and an empty value such as `key=""` all end
        // here. The default is stored as text even when the target held a number or a date.
        if (!found || raw.empty()) {
            value = std::string(defaultValue);
            return true;
        }
        ConvValueType(value, Cp932ToUtf8(raw));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GetIniSetting(const std::string& path, std::string_view section, std::string_view key,
                   std::string_view defaultValue, std::string& value) {
    // Starting from an empty string selects the text conversion; the only other outcome is the
    // empty target, returned as "".
    IniValue v = std::string();
    if (!GetIniSetting(path, section, key, defaultValue, v)) return false;
    if (const auto* s = std::get_if<std::string>(&v))
        value = *s;
    else
        value.clear();
    return true;
}

bool WriteIniSetting(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value) {
    try {
        // These refusals keep the entry readable by the parser above: a line break would start
        // another line, "=" in a key would move the split, a leading "[" would make the line a
        // header, and blanks around a key are trimmed on reading and would never match.
        if (section.empty() || key.empty()) return false;
        if (value.find_first_of("\r\n") != std::string_view::npos) return false;
        if (key.find_first_of("\r\n]=") != std::string_view::npos) return false;
        if (trimBlanks(key).size() != key.size() || key.front() == '[') return false;
        if (section.find_first_of("\r\n]") != std::string_view::npos) return false;

        const std::string sec = Utf8ToCp932(section);
        const std::string k = Utf8ToCp932(key);
        const std::string entry = k + "=" + Utf8ToCp932(value);

        std::string data;
        if (const auto existing = ReadFileBytes(path)) {
            data = *existing;
        } else {
            // A file that is there but cannot be read must not be replaced by one holding only
            // this key.
            std::error_code ec;
            // Only a path that does not exist lets the write go on with empty data; a directory or
            // a failed lookup reports another type.
            if (std::filesystem::status(path, ec).type() != std::filesystem::file_type::not_found)
                return false;
        }
        const auto lines = splitLines(data);

        std::vector<std::string> out;
        out.reserve(lines.size() + 2);
        bool inSection = false, done = false, sectionFound = false;
        // Lets a new key go before the blank lines that close its section. Adding y=2 to "[A]",
        // "x=1", "", "[B]" inserts at index 2, giving "[A]", "x=1", "y=2", "", "[B]".
        size_t lastContent = 0;  // index in `out` after the section's last non-blank line
        for (const auto line : lines) {
            std::string_view name;
            if (!done && sectionName(line, name)) {
                if (inSection) {
                    out.insert(out.begin() + static_cast<std::ptrdiff_t>(lastContent), entry);
                    done = true;
                    inSection = false;
                } else if (!sectionFound && equalsNoCase(name, sec)) {
                    inSection = sectionFound = true;
                    out.emplace_back(line);
                    lastContent = out.size();
                    continue;
                }
                out.emplace_back(line);
                continue;
            }
            if (inSection && !done) {
                std::string_view lk, lv;
                if (keyValue(line, lk, lv) && equalsNoCase(lk, k)) {
                    // The whole line is replaced where it stood. Later duplicates are copied
                    // untouched, as reading takes the first match.
                    out.push_back(entry);
                    done = true;
                    inSection = false;
                    continue;
                }
                // The line is not in `out` yet, hence the + 1.
                if (!trimBlanks(line).empty()) lastContent = out.size() + 1;
            }
            out.emplace_back(line);
        }
        if (!done) {
            if (inSection) {
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(lastContent), entry);
            } else {
                out.push_back("[" + sec + "]");
                out.push_back(entry);
            }
        }
        std::string bytes;
        for (const auto& l : out) {
            // Every line is written with CRLF, so a file with bare LF line ends is converted by
            // its first write.
            bytes += l;
            bytes += "\r\n";
        }
        return WriteFileAtomic(path, bytes, /*ownerOnly=*/true);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kestrova
