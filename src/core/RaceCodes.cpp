/*
 * Turns Japanese meeting and race labels into the digit keys the program uses, and keys back into
 * display text. The builders makeKeys and makePatKeys work on UTF-16, where each character they
 * look for is one unit, and report a problem by throwing through fail. The public wrappers catch
 * that, log it under their own name and return an empty text. Racecourse names and codes are
 * looked up in kJyoTable, and finished keys go through IsDigitKey before they are returned.
 */
#include "core/RaceCodes.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/Currency.h"
#include "core/Encoding.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "core/WidthConversion.h"

namespace kestrova {

namespace {

// A failure of a key builder; the description goes into the error line (it may be empty).
class CodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Never returns, so code after a failed check can rely on the checked value. The description is
// what the public function logs.
[[noreturn]] void fail(const std::string& description) {
    throw CodeError(description);
}

std::string_view trim(std::string_view text) { return TrimView(text); }

std::u16string_view trim(std::u16string_view text) {
    // Removes only the half-width blank; a full-width blank counts as text.
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Like Mid: at most `count` units from `pos` (0-based); "" when `pos` is past the end.
std::u16string_view mid(std::u16string_view text, size_t pos, size_t count = std::u16string_view::npos) {
    // substr throws when the position lies beyond the end, so a label that is too short gives ""
    // here and fails later with a clearer description.
    if (pos >= text.size()) return {};
    return text.substr(pos, count);
}

std::string utf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

// Finds the first `wide` bracket, else the first `narrow` one.
size_t findBracket(std::u16string_view text, char16_t wide, char16_t narrow) {
    // A wide bracket wins even when a narrow one stands earlier in the text.
    const size_t p = text.find(wide);
    return p != std::u16string_view::npos ? p : text.find(narrow);
}

bool allDigits(std::u16string_view text) {
    // An empty text is refused, so a missing date part does not pass as a number.
    if (text.empty()) return false;
    for (const char16_t c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The two-digit form ("01".."99") of a number read from the text as a 16-bit whole number; a
// text that is no such number, or a number outside 1..99, fails with a description naming `what`.
std::string twoDigitNumber(std::string_view text, std::string_view what) {
    const auto n = ParseWholeNumber(text, INT16_MIN, INT16_MAX);
    if (!n) fail(std::string(what) + " is not a number: \"" + std::string(text) + "\"");
    // "5" gives "05" and "100" fails here, while "40000" has already failed above because it does
    // not fit 16 bits. The range also keeps the output to two digits, which buf relies on.
    if (*n < 1 || *n > 99) fail(std::string(what) + " is out of range: " + std::to_string(*n));
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(*n));
    return buf;
}

// A calendar date from year, month and day texts (four, one or two, one or two ASCII digits,
// blanks around each allowed); nothing when they give no real date.
std::optional<std::chrono::year_month_day> readDate(std::u16string_view y, std::u16string_view m,
                                                    std::u16string_view d) {
    y = trim(y);
    m = trim(m);
    d = trim(d);
    // The lengths are checked before the digits are converted, which keeps the values small and
    // the year at four digits.
    if (y.size() != 4 || m.empty() || m.size() > 2 || d.empty() || d.size() > 2) return std::nullopt;
    if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return std::nullopt;
    auto value = [](std::u16string_view s) {
        int v = 0;
        for (const char16_t c : s) v = v * 10 + (c - u'0');
        return v;
    };
    const std::chrono::year_month_day date{std::chrono::year{value(y)},
                                           std::chrono::month{static_cast<unsigned>(value(m))},
                                           std::chrono::day{static_cast<unsigned>(value(d))}};
    // Refuses days the month does not have, such as 2023/2/30.
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string formatDate(const std::chrono::year_month_day& date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

// "2023年12月9日（土）5回中山3日" gives "20231209", then the code of 中山, then "05" and "03". The part before
// the bracket is the date, the bracket's content is skipped, and the rest is read from left to
// right.
std::string makeKeys(std::u16string_view label) {
    const size_t open = findBracket(label, u'（', u'(');
    if (open == std::u16string_view::npos) fail("");

    // The date: "2023年12月9日" read as 2023/12/9.
    std::u16string dateText;
    // Other characters are copied as they are, so a date already written as "2023/12/9" is
    // accepted as well.
    for (const char16_t c : trim(label.substr(0, open))) {
        if (c == u'年' || c == u'月')
            dateText += u'/';
        else if (c != u'日')
            dateText += c;
    }
    const size_t slash1 = dateText.find(u'/');
    // When there is no first slash, the search must not go on: npos + 1 wraps to 0 and would start
    // again at the beginning.
    const size_t slash2 = slash1 == std::u16string::npos ? slash1 : dateText.find(u'/', slash1 + 1);
    std::optional<std::chrono::year_month_day> date;
    // Exactly two slashes are required; a third one leaves date empty and fails below.
    if (slash2 != std::u16string::npos && dateText.find(u'/', slash2 + 1) == std::u16string::npos) {
        const std::u16string_view dt = dateText;
        // In "2023/12/9" the slashes are at 4 and 7, which gives "2023", two characters from 5 and
        // the rest from 8.
        date =
            readDate(dt.substr(0, slash1), dt.substr(slash1 + 1, slash2 - slash1 - 1), dt.substr(slash2 + 1));
    }
    if (!date) fail("not a date: \"" + utf8(dateText) + "\"");

    const size_t close = findBracket(label, u'）', u')');
    if (close == std::u16string_view::npos) fail("");
    const std::u16string_view rest = trim(label.substr(close + 1));

    const size_t c = rest.find(u'回');
    if (c == std::u16string_view::npos) fail("no 回 in \"" + utf8(rest) + "\"");
    const std::string kai = twoDigitNumber(utf8(trim(rest.substr(0, c))), "kai");

    // The name is taken as exactly the two characters after 回, and the day is read from the third
    // one on.
    const std::string jyoName = utf8(trim(mid(rest, c + 1, 2)));
    const std::string jyoCd = GET_JYOCD(jyoName);
    if (jyoCd.empty()) fail("unknown racecourse: \"" + jyoName + "\"");

    const std::u16string_view dayRest = trim(mid(rest, c + 3));
    const size_t d = dayRest.find(u'日');
    if (d == std::u16string_view::npos) fail("no 日 in \"" + utf8(dayRest) + "\"");
    const std::string day = twoDigitNumber(utf8(trim(dayRest.substr(0, d))), "day");

    std::string key = formatDate(*date) + jyoCd + kai + day;
    // Date, kai and day already have fixed widths of 8, 2 and 2 digits, so this in effect checks
    // that the table's code is two digits.
    if (!IsDigitKey(key, 14)) fail("not a meeting key: \"" + key + "\"");
    return key;
}

// "第05回中山第03日（土）" gives the code of 中山, then "05" and "03". Unlike in makeKeys, the numbers are
// not padded.
std::string makePatKeys(std::u16string_view label) {
    const size_t open = findBracket(label, u'（', u'(');
    if (open == std::u16string_view::npos) fail("");
    const std::u16string_view head = trim(label.substr(0, open));

    std::string jyoCd;
    const std::string label8 = utf8(label);
    for (const auto& jyo : kJyoTable) {
        // The name may stand anywhere in the label, even after the bracket. If several names
        // occur, the first in table order wins, not the first in the text.
        if (label8.find(jyo.name) != std::string::npos) {
            jyoCd = GET_JYOCD(jyo.name);
            break;
        }
    }
    if (jyoCd.empty()) fail("");

    // Both 第 must stand before the bracket; they are looked for in the head itself, so blanks
    // trimmed off the label cannot shift the characters taken.
    const size_t p = head.find(u'第');
    if (p == std::u16string_view::npos) fail("no 第 before the bracket in \"" + label8 + "\"");
    const size_t q = head.find(u'第', p + 1);
    if (q == std::u16string_view::npos) fail("only one 第 before the bracket in \"" + label8 + "\"");
    // Takes exactly two characters after 第, so "第5回" yields "5回" and is refused by the digit check
    // below.
    const std::string kai = utf8(trim(mid(head, p + 1, 2)));
    const std::string day = utf8(trim(mid(head, q + 1, 2)));

    std::string key = jyoCd + kai + day;
    if (!IsDigitKey(key, 6)) fail("not an IPAT meeting code: \"" + key + "\"");
    return key;
}

}  // namespace

std::string MakeKeys(std::string_view label) {
    try {
        // The converted text is a temporary that lives until the call returns; makeKeys must
        // therefore return a string of its own and not a view into the label.
        return makeKeys(Utf8ToUtf16(label));
    } catch (const std::exception& e) {
        LogProcError("MakeKeys", e.what());
        return {};
    }
}

// Mode 0 gives the number before the R as two digits, so "5R" becomes "05"; without an R the whole
// text has to be the number. Other modes give what follows the R.
std::string MakeRaceNo(std::string_view label, int16_t mode) {
    try {
        // Every character of interest is ASCII after narrowing, so byte positions serve.
        const std::string text = ToNarrow(trim(label));
        const size_t r = text.find_first_of("Rr");
        if (mode == 0) {
            const std::string_view number =
                r == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, r);
            return twoDigitNumber(number, "race number");
        }
        if (r == std::string::npos) return text;
        // The label was narrowed to find the R, so the part after it is widened again.
        return ToWide(trim(std::string_view(text).substr(r + 1)));
    } catch (const std::exception& e) {
        LogProcError("MakeRaceNo", e.what());
        return {};
    }
}

std::string MakePATKeys(std::string_view label) {
    try {
        return makePatKeys(Utf8ToUtf16(label));
    } catch (const std::exception& e) {
        LogProcError("MakePATKeys", e.what());
        return {};
    }
}

std::string MakeJyoStat(std::string_view text) {
    try {
        std::u16string t(trim(Utf8ToUtf16(text)));
        // The added blank gives the last value an end, so the search for the next blank always
        // finds one.
        t += u' ';
        // The value starts at the second character after the tag and ends before the next blank.
        auto value = [&t](std::u16string_view tag) -> std::u16string {
            const size_t p = t.find(tag);
            // A missing tag is no failure and leaves its value empty: "天候： 晴 芝： 良" gives "天候：晴
            // 芝：良 ダ：".
            if (p == std::u16string::npos) return {};
            const size_t start = p + tag.size() + 1;
            // Reached when a tag ends the text, as only the added blank follows it.
            if (start >= t.size()) fail("no value after " + utf8(tag));
            return t.substr(start, t.find(u' ', start) - start);
        };
        const std::u16string weather = value(u"天候：");
        const std::u16string turf = value(u"芝：");
        const std::u16string dirt = value(u"ダート：");
        return utf8(u"天候：" + weather + u"  芝：" + turf + u" ダ：" + dirt);
    } catch (const std::exception& e) {
        LogProcError("MakeJyoStat", e.what());
        return {};
    }
}

// Finds a racecourse name inside a longer text and returns just the name. A blank text, or one
// without a known name, comes back unchanged.
std::string CUT_JYOMEI(std::string_view text) {
    try {
        if (trim(text).empty()) return std::string(text);
        for (const auto& jyo : kJyoTable)
            if (text.find(jyo.name) != std::string_view::npos) return std::string(jyo.name);
        return std::string(text);
    } catch (const std::exception& e) {
        LogProcError("CUT_JYOMEI", e.what());
        return std::string(text);
    }
}

std::string GET_JYOMEI(std::string_view code) {
    code = trim(code);
    for (const auto& jyo : kJyoTable)
        if (jyo.JyoCD == code) return std::string(jyo.name);
    return {};
}

std::string GET_JYOMEIR(std::string_view code) {
    code = trim(code);
    for (const auto& jyo : kJyoTable)
        if (jyo.JyoCD == code) return std::string(jyo.shortName);
    return {};
}

// The whole trimmed name must match, unlike the search inside the text in CUT_JYOMEI. An unknown
// name gives "", which the key builders treat as a failure.
std::string GET_JYOCD(std::string_view name) {
    name = trim(name);
    for (const auto& jyo : kJyoTable)
        if (jyo.name == name) return std::string(jyo.JyoCD);
    return {};
}

std::string WeekdayOfDayKey(std::string_view dayKey) {
    static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    // Only the first eight characters count, so a full meeting key works as well as a plain date.
    // The size is checked first because a shorter text would make substr give fewer characters.
    if (dayKey.size() < 8 || !IsDigitKey(dayKey.substr(0, 8), 8)) return {};
    const std::u16string k = Utf8ToUtf16(dayKey.substr(0, 8));
    const auto date = readDate(std::u16string_view(k).substr(0, 4), std::u16string_view(k).substr(4, 2),
                               std::u16string_view(k).substr(6, 2));
    if (!date) return {};
    // c_encoding counts from 0 for Sunday, the order of kWeekdays: 20231209 is a Saturday, index
    // 6, "土".
    return kWeekdays[std::chrono::weekday{std::chrono::sys_days{*date}}.c_encoding()];
}

std::string MeetingDateText(std::string_view key) {
    // A weekday comes back only for eight digits that form a real date, so the stoi calls below
    // cannot fail.
    const std::string weekday = WeekdayOfDayKey(key);
    if (weekday.empty()) return {};
    const std::string k(key.substr(0, 8));
    // Going through a number drops leading zeros: a key starting with "20231209" gives
    // "2023年12月9日(土)".
    return std::to_string(std::stoi(k.substr(0, 4))) + "年" + std::to_string(std::stoi(k.substr(4, 2))) +
           "月" + std::to_string(std::stoi(k.substr(6, 2))) + "日(" + weekday + ")";
}

std::string MAKE_JYOSEL(std::string_view dateKey, std::string_view code) {
    try {
        const std::string name = GET_JYOMEI(code);
        const std::string weekday = WeekdayOfDayKey(dateKey);
        // WeekdayOfDayKey reports a bad date only as ""; failing here puts the rejected text into
        // the log.
        if (weekday.empty()) fail("not a date: \"" + std::string(dateKey) + "\"");
        return name + "(" + weekday + ")";
    } catch (const std::exception& e) {
        LogProcError("MAKE_JYOSEL", e.what());
        return {};
    }
}

std::string MAKE_SIKISEL(int sikiCd) {
    // The sign is checked before the cast, which would turn a negative code into a huge index.
    if (sikiCd < 0 || sikiCd >= static_cast<int>(kSikiNames.size())) return {};
    return std::string(kSikiNames[static_cast<size_t>(sikiCd)]);
}

// The length counts bytes, and signs, blanks and full-width digits are all refused.
bool IsDigitKey(std::string_view text, size_t length) {
    if (text.size() != length) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace kestrova
