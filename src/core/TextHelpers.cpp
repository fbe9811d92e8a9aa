/*
 * Text and number helpers: cutting by CP932 byte width, circled numbers, yen amounts, rounding,
 * sorting and ranking. Strings are UTF-8 and are converted to CP932 where widths are counted, or
 * to UTF-16 where order matters. The AnsiMidB, AnsiLeftB and AnsiRightB functions throw on a
 * negative count, while ADDC, fRound, ShellSrtChar and VarRank catch standard exceptions and log
 * them through LogProcError. RankLst is the shared list that the VarRank without arguments works
 * on.
 */
#include "core/TextHelpers.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "core/Encoding.h"
#include "core/SsLogging.h"

namespace kestrova {

std::vector<RankRec> RankLst;

namespace {

const char* const kCircled[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨",
                                "⑩", "⑪", "⑫", "⑬", "⑭", "⑮", "⑯", "⑰", "⑱"};

// A stray continuation byte or an invalid lead byte counts as one, so a loop that steps by this
// length still moves forward on malformed text.
size_t utf8CharLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // The search resumes behind the inserted text, so a replacement that contains the searched
        // text is not replaced again. The searched text must not be empty, or the loop would not
        // end.
        pos += to.size();
    }
}

}  // namespace

std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

int64_t AnsiLenB(std::string_view text) { return static_cast<int64_t>(Utf8ToCp932(text).size()); }

// Start counts CP932 bytes from 1, and a full-width character takes two: in "あb", start 3 with
// count 1 gives "b". A start past the end gives "", and without a count the rest of the text is
// returned.
std::string AnsiMidB(std::string_view text, int64_t start, std::optional<int64_t> count) {
    if (start < 1) throw std::invalid_argument("Invalid procedure call or argument");
    if (count && *count < 0) throw std::invalid_argument("Invalid procedure call or argument");
    const std::string bytes = Utf8ToCp932(text);
    const auto from = static_cast<size_t>(start - 1);
    if (from >= bytes.size()) return {};
    const size_t len = count ? static_cast<size_t>(*count) : std::string::npos;
    return Cp932ToUtf8(std::string_view(bytes).substr(from, len));
}

std::string AnsiLeftB(std::string_view text, int64_t n) {
    if (n < 0) throw std::invalid_argument("Invalid procedure call or argument");
    if (AnsiLenB(text) <= n) return std::string(text);
    std::string out;
    int64_t width = 0;
    size_t i = 0;
    while (width < n && i < text.size()) {
        const size_t len = std::min(utf8CharLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view ch = text.substr(i, len);
        const int64_t w = AnsiLenB(ch);
        // A two-byte character that would straddle the limit is replaced by one blank, so the
        // result still fills the width. "あい" cut to 3 gives "あ" and a blank: 2 bytes are used, and
        // the next character would make 4.
        if (width + w > n) {
            out += ' ';
            width += 1;
            break;
        }
        out += ch;
        width += w;
        i += len;
    }
    return out;
}

std::string AnsiRightB(std::string_view text, int64_t n) {
    if (n < 0) throw std::invalid_argument("Invalid procedure call or argument");
    const std::string bytes = Utf8ToCp932(text);
    // A count larger than the text is capped, which keeps the subtraction below from wrapping
    // around.
    const auto take = std::min(static_cast<size_t>(n), bytes.size());
    return Cp932ToUtf8(std::string_view(bytes).substr(bytes.size() - take));
}

// Takes a number in whatever form ParseCurrency reads, but gives "" for a fraction or a value
// outside 1 to 18, the extent of the circled table.
std::string CvMaruNum(std::string_view value) {
    const auto c = ParseCurrency(value);
    if (!c || c->hasFraction()) return {};
    const int64_t v = c->wholePart();
    if (v < 1 || v > 18) return {};
    return kCircled[v - 1];
}

std::string CvMaruNumStr(std::string_view text) {
    // Unlike CvMaruNum, this accepts exactly two ASCII digits: "03" gives "③" but "3" gives "".
    // The range check below still has to refuse "00" and "19".
    if (text.size() != 2 || text[0] < '0' || text[0] > '1' || text[1] < '0' || text[1] > '9') return {};
    const int v = (text[0] - '0') * 10 + (text[1] - '0');
    if (v < 1 || v > 18) return {};
    return kCircled[v - 1];
}

std::string CvMaruMark(std::string_view text) {
    if (text.substr(0, 3) == "◯") return "○";
    return std::string(text);
}

std::string CvZenSymbol(std::string_view text) {
    // Blank text becomes "", but otherwise the leading and trailing blanks are kept.
    if (Trim(text).empty()) return {};
    std::string s(text);
    replaceAll(s, ",", "，");
    replaceAll(s, "'", "’");
    replaceAll(s, "&", "＆");
    replaceAll(s, "*", "＊");
    replaceAll(s, "%", "％");
    return s;
}

std::string ADDC(std::string_view amount) {
    try {
        if (amount.empty()) return {};
        std::string s = Trim(amount);
        // The unit is taken off before parsing and added again at the end, so an amount that
        // already carries it does not get a second one.
        replaceAll(s, "円", "");
        const auto value = ParseCurrency(s);
        // Thrown for the handler below, so a non-numeric amount is logged and gives "".
        if (!value) throw std::invalid_argument("Type mismatch");
        return FormatThousands(*value) + "円";
    } catch (const std::exception& e) {
        LogProcError("ADDC", e.what());
    }
    return {};
}

// Scales by digits, rounds to a whole number and scales back. Mode 0 rounds halves away from zero
// (2.5 to 3, -2.5 to -3), mode 1 rounds a fraction away from zero (2.1 to 3), and other modes cut
// it off (2.9 to 2). Overflow is logged and gives a default Currency.
Currency fRound(Currency value, int16_t digits, int16_t mode) {
    try {
        // The scaling is exact decimal arithmetic: near the ends of the range a double no longer
        // holds every unit, and a value that fits must come back as it is.
        Currency v = value;
        if (digits != 0) {
            const auto scaled = Currency::checkedScale(v, digits);
            if (!scaled) throw CurrencyOverflow();
            v = *scaled;
        }
        // The rounding runs in 128 bits: a value near the ends of the range must not overflow on
        // the added half before its fraction is dropped. Only a result that does not fit fails.
        __int128 raw = v.raw();
        if (mode == 0) {
            raw += raw >= 0 ? Currency::kScale / 2 : -Currency::kScale / 2;
        } else if (mode == 1 && v.hasFraction()) {
            // The fraction test matters: a whole 2 would otherwise become 3.
            raw += raw > 0 ? Currency::kScale : -Currency::kScale;
        }
        // Integer division truncates toward zero, so negative values lose their fraction the same
        // way as positive ones.
        raw = raw / Currency::kScale * Currency::kScale;
        // The range must be checked before the narrowing cast, which would otherwise change the
        // value silently.
        if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
            throw CurrencyOverflow();
        v = Currency::fromRaw(static_cast<int64_t>(raw));
        if (digits != 0) {
            const auto back = Currency::checkedScale(v, -digits);
            if (!back) throw CurrencyOverflow();
            v = *back;
        }
        return v;
    } catch (const std::exception& e) {
        LogProcError("fRound", e.what());
    }
    return Currency{};
}

// Shell sort by UTF-16 code units. The keys are converted once and moved in step with the items,
// so both vectors must change together at every shift.
void ShellSrtChar(std::vector<std::string>& items) {
    try {
        const auto high = static_cast<long>(items.size()) - 1;
        if (high < 1) return;
        std::vector<std::u16string> keys;
        keys.reserve(items.size());
        for (const auto& s : items) keys.push_back(Utf8ToUtf16(s));
        // Gaps follow 1, 4, 13 and so on. Ten items give high 9, so gap grows to 13 and the passes
        // use 4 and then 1; the pass with gap 1 completes the order.
        long gap = 1;
        while (gap <= high) gap = gap * 3 + 1;
        do {
            gap /= 3;
            for (long i = gap; i <= high; ++i) {
                std::u16string key = std::move(keys[i]);
                std::string item = std::move(items[i]);
                long j = i;
                while (j >= gap && keys[j - gap] > key) {
                    keys[j] = std::move(keys[j - gap]);
                    items[j] = std::move(items[j - gap]);
                    j -= gap;
                }
                keys[j] = std::move(key);
                items[j] = std::move(item);
            }
        } while (gap > 1);
    } catch (const std::exception& e) {
        LogProcError("ShellSrtChar", e.what());
    }
}

// Equal values share a rank and the next one skips ahead: 10, 20, 20, 30 get 1, 2, 2, 4. Entries
// before fromIndex are neither counted nor changed.
void VarRank(std::vector<RankRec>& list, size_t fromIndex) {
    try {
        // Rank = 1 + the number of numeric values strictly below this one; sorting the values once
        // gives the same ranks as comparing every entry with every entry.
        std::vector<int64_t> sorted;
        std::vector<std::optional<Currency>> values(list.size());
        for (size_t i = fromIndex; i < list.size(); ++i) {
            values[i] = ParseCurrency(list[i].RankVal);
            if (values[i]) sorted.push_back(values[i]->raw());
        }
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = fromIndex; i < list.size(); ++i) {
            // A value that is not numeric gets an empty rank and does not push the others down.
            if (!values[i]) {
                list[i].RankNo.clear();
                continue;
            }
            const auto below = std::lower_bound(sorted.begin(), sorted.end(), values[i]->raw()) - sorted.begin();
            list[i].RankNo = std::to_string(below + 1);
        }
    } catch (const std::exception& e) {
        LogProcError("VarRank", e.what());
    }
}

void VarRank() {
    if (RankLst.empty()) {
        LogProcError("VarRank", "Subscript out of range");
        return;
    }
    // Ranking starts at index 1, so entry 0 of RankLst takes no part and keeps its RankNo.
    VarRank(RankLst, 1);
}

}  // namespace kestrova
