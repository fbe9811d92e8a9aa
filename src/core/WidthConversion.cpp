/*
 * Converts text between full-width and half-width forms, working on UTF-16 units and returning
 * UTF-8. One table of half-width katakana serves both directions: ToWide indexes it directly,
 * ToNarrow searches a map derived from it. Voiced and semi-voiced letters are one unit when wide
 * and two when narrow, so the text can change length. Characters without a partner, such as kanji
 * and hiragana, pass unchanged.
 */
#include "core/WidthConversion.h"

#include <array>
#include <unordered_map>

#include "core/Encoding.h"

namespace kestrova {

namespace {

constexpr char16_t kHalfFirst = 0xFF61;       // ｡
constexpr char16_t kHalfLast = 0xFF9F;        // ﾟ
constexpr char16_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F;  // ﾟ
// Not the code after ウ (that is ェ, 0x30A7), so the "next code" rule cannot produce it.
constexpr char16_t kWideVu = 0x30F4;          // ヴ
constexpr char16_t kWideU = 0x30A6;           // ウ

// The full-width partner of each half-width character U+FF61..U+FF9F, in code order.
constexpr std::array<char16_t, kHalfLast - kHalfFirst + 1> kHalfToFull = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB,                                  // ｡｢｣､･
    0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7,  // ｦｧｨｩｪｫｬｭｮ
    0x30C3, 0x30FC,                                                          // ｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,                                  // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,                                  // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,                                  // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8,                                  // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,                                  // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB,                                  // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,                                  // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8,                                                  // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED,                                  // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3,                                                          // ﾜﾝ
    0x309B, 0x309C,                                                          // ﾞﾟ
};

// ハ..ホ take the semi-voiced mark (the semi-voiced letter is two codes on); カ..ト (but ッ) and
// ハ..ホ take the voiced mark (the voiced letter is the next code). ウ is handled on its own.
bool takesSemiVoicedMark(char16_t full) {
    return full == 0x30CF || full == 0x30D2 || full == 0x30D5 || full == 0x30D8 || full == 0x30DB;
}
bool takesVoicedMark(char16_t full) {
    // The range also spans letters that are already voiced, such as ガ (0x30AC). That does no harm
    // because callers pass only values from kHalfToFull, which holds the unvoiced ones.
    return (full >= 0x30AB && full <= 0x30C8 && full != 0x30C3) || takesSemiVoicedMark(full);
}

// Built on the first call and only read afterwards; the returned reference stays valid for later
// calls.
const std::unordered_map<char16_t, std::u16string>& fullToHalf() {
    static const std::unordered_map<char16_t, std::u16string> map = [] {
        std::unordered_map<char16_t, std::u16string> m;
        for (size_t i = 0; i < kHalfToFull.size(); ++i) {
            // The position in the table is the offset from U+FF61, so the order of its entries
            // must not change.
            const char16_t half = static_cast<char16_t>(kHalfFirst + i);
            const char16_t full = kHalfToFull[i];
            m[full] = std::u16string(1, half);
            // カ (0x30AB) comes from ｶ, so the key 0x30AC (ガ) gets the pair ｶﾞ. These derived codes
            // are not in the table themselves, so no entry is overwritten.
            if (takesVoicedMark(full)) m[full + 1] = {half, kHalfVoiced};
            if (takesSemiVoicedMark(full)) m[full + 2] = {half, kHalfSemiVoiced};
        }
        m[kWideVu] = {0xFF73, kHalfVoiced};  // ｳﾞ
        return m;
    }();
    return map;
}

}  // namespace

std::string ToNarrow(std::string_view text) {
    const std::u16string in = Utf8ToUtf16(text);
    const auto& map = fullToHalf();
    std::u16string out;
    // Only a first estimate: each voiced or semi-voiced katakana adds a second unit.
    out.reserve(in.size());
    for (const char16_t ch : in) {
        if (ch >= 0xFF01 && ch <= 0xFF5E) {
            // The full-width forms lie 0xFEE0 above ASCII: Ａ (0xFF21) becomes 0x41.
            out += static_cast<char16_t>(ch - 0xFEE0);
        } else if (ch == 0x3000) {
            out += u' ';
        } else if (const auto it = map.find(ch); it != map.end()) {
            out += it->second;
        } else {
            // Surrogates fall through to here and are copied one after the other, so a pair stays
            // intact.
            out += ch;
        }
    }
    return Utf16ToUtf8(out);
}

std::string ToWide(std::string_view text) {
    const std::u16string in = Utf8ToUtf16(text);
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t ch = in[i];
        if (ch >= 0x21 && ch <= 0x7E) {
            out += static_cast<char16_t>(ch + 0xFEE0);
        } else if (ch == u' ') {
            // The blank needs its own branch: adding 0xFEE0 to 0x20 would give 0xFF00, not the
            // full-width blank U+3000.
            out += char16_t{0x3000};
        } else if (ch >= kHalfFirst && ch <= kHalfLast) {
            const char16_t full = kHalfToFull[ch - kHalfFirst];
            // At the end of the text the 0 matches neither mark, so the last letter is converted
            // alone.
            const char16_t mark = i + 1 < in.size() ? in[i + 1] : 0;
            if (mark == kHalfVoiced && full == kWideU) {
                out += kWideVu;
                // The mark is now part of the letter; without this step it would be output again
                // as a separate character.
                ++i;
            } else if (mark == kHalfVoiced && takesVoicedMark(full)) {
                out += static_cast<char16_t>(full + 1);
                ++i;
            } else if (mark == kHalfSemiVoiced && takesSemiVoicedMark(full)) {
                // ﾊ followed by ﾟ: 0x30CF + 2 is 0x30D1, パ.
                out += static_cast<char16_t>(full + 2);
                ++i;
            } else {
                // A following mark that does not combine is left for the next round, where the
                // table converts it by itself: ｱﾞ becomes ア and then U+309B.
                out += full;
            }
        } else {
            out += ch;
        }
    }
    return Utf16ToUtf8(out);
}

}  // namespace kestrova
