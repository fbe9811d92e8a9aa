#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Currency.h"

namespace kestrova {

// Byte-width text: widths and cuts are counted in bytes of code page 932 (half-width 1, full-width
// 2; a character the code page lacks counts 1, as "?").
int64_t AnsiLenB(std::string_view text);
// Bytes from the 1-based start byte, `count` bytes or to the end. Throws std::invalid_argument for a
// negative count (callers' traps catch it).
std::string AnsiMidB(std::string_view text, int64_t start, std::optional<int64_t> count = std::nullopt);
// The first n bytes, never splitting a double-byte character (one that would straddle byte n
// becomes one blank), so a text wider than n yields exactly n bytes. Throws for n < 0.
std::string AnsiLeftB(std::string_view text, int64_t n);
// The last n bytes.
std::string AnsiRightB(std::string_view text, int64_t n);

// "①".."⑱" for a value of 1 to 18 ("3" or "03" count by value); "" otherwise.
std::string CvMaruNum(std::string_view value);
// "①".."⑱" for exactly "01".."18"; "" otherwise.
std::string CvMaruNumStr(std::string_view text);
// "○" when the text begins with "◯", else the text unchanged.
std::string CvMaruMark(std::string_view text);
// "" for a blank text; otherwise , ' & * % become their full-width forms.
std::string CvZenSymbol(std::string_view text);

// An amount as "#,##0円"; "" for an empty value or one that is not an amount (logged).
std::string ADDC(std::string_view amount);
// Rounds at `digits` decimals (negative: tens, hundreds…). Mode 0 half away from zero, 1 away
// from zero, anything else toward zero. 0 (logged) when the value leaves the currency range.
Currency fRound(Currency value, int16_t digits, int16_t mode);

// Shell sort of texts by UTF-16 code units, in place.
void ShellSrtChar(std::vector<std::string>& items);

// One entry of the popularity ranking.
struct RankRec {
    std::string RankKey;
    std::string RankVal;
    std::string RankNo;
};
// The ranking list, used from index 1; an element 0 takes no part in the ranking.
extern std::vector<RankRec> RankLst;
// Competition ranking of RankLst's RankVal, smallest first: equal values share a rank, the next
// distinct value skips the shared places (1, 1, 3), values that are not numbers get "".
void VarRank();
// The same over any list (index 0 included when `fromIndex` is 0).
void VarRank(std::vector<RankRec>& list, size_t fromIndex);

// Removes half-width blanks (U+0020 only) at both ends.
std::string Trim(std::string_view text);
// The same, as a view into `text`.
std::string_view TrimView(std::string_view text);

}  // namespace kestrova
