/*
 * Cuts page codes out of page text, compares them with a race key and encodes them for a form
 * post. The comparisons convert both strings to UTF-16 and compare fixed slices, so a string too
 * short for its slice simply does not match.
 */
#include "racedata/jra/JraPageCodes.h"

#include "core/Encoding.h"

namespace kestrova {

namespace {

// Characters from..to (1-based, inclusive) of s; false when s is too short.
bool cut(const std::u16string& s, size_t from, size_t to, std::u16string& out) {
    // Only the upper end is checked; callers must pass from as at least 1 and to as no less than
    // from.
    if (s.size() < to) return false;
    out = s.substr(from - 1, to - from + 1);
    return true;
}

bool same(const std::u16string& a, size_t aFrom, size_t aTo, const std::u16string& b, size_t bFrom, size_t bTo) {
    std::u16string x, y;
    return cut(a, aFrom, aTo, x) && cut(b, bFrom, bTo, y) && x == y;
}

}  // namespace

std::vector<std::string> CollectPageCodes(std::string_view page, std::string_view marker) {
    std::vector<std::string> codes;
    // An empty marker would match at every apostrophe found and the loop would never advance.
    if (marker.empty()) return codes;
    size_t p = page.find(marker);
    while (p != std::string_view::npos) {
        const size_t q = page.find('\'', p);
        if (q == std::string_view::npos) break;
        codes.emplace_back(page.substr(p, q - p));
        p = page.find(marker, q);
    }
    return codes;
}

bool MeetingCodeMatches(std::string_view code, std::string_view raceKey) {
    const std::u16string c = Utf8ToUtf16(code), k = Utf8ToUtf16(raceKey);
    std::u16string yearKaiDay, keyYear, keyKaiDay;
    if (!cut(c, 12, 19, yearKaiDay) || !cut(k, 1, 4, keyYear) || !cut(k, 11, 14, keyKaiDay)) return false;
    // Year and kai/day lie apart in the key but together in the code, hence the join: key
    // "2024050505020811" needs "20240208" at 12-19.
    return same(c, 20, 27, k, 1, 8) && same(c, 10, 11, k, 9, 10) && yearKaiDay == keyYear + keyKaiDay;
}

// Meant for race-level codes; in a meeting-level code these two places hold the start of the date.
bool RaceNumberMatches(std::string_view code, std::string_view raceKey) {
    return same(Utf8ToUtf16(code), 20, 21, Utf8ToUtf16(raceKey), 15, 16);
}

bool RaceCodeChosen(std::string_view code, std::string_view raceKey) {
    const std::u16string c = Utf8ToUtf16(code), k = Utf8ToUtf16(raceKey);
    std::u16string part, keyYear, keyRest;
    if (!cut(c, 12, 21, part) || !cut(k, 1, 4, keyYear) || !cut(k, 11, 16, keyRest)) return false;
    // For key "2024050505020811" the code must hold "2024020811" at 12-21.
    return same(c, 10, 11, k, 9, 10) && part == keyYear + keyRest;
}

bool IsPageCode(std::string_view code) {
    if (code.empty()) return false;
    for (const char ch : code) {
        const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!letter && !(ch >= '0' && ch <= '9') && ch != '/') return false;
    }
    return true;
}

std::string CnameBody(std::string_view code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string body = "cname=";
    for (const char ch : code) {
        // char may be signed, and a negative value would index outside kHex; byte 0x2F gives "2"
        // and "F".
        const auto u = static_cast<unsigned char>(ch);
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '.' || ch == '_' || ch == '~') {
            body += ch;
        } else {
            body += '%';
            body += kHex[u >> 4];
            body += kHex[u & 0x0F];
        }
    }
    return body;
}

}  // namespace kestrova
