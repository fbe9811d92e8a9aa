#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// A combination is held in two forms:
//   KumiCode: the numbers joined without separators, horse numbers as two digits ("01".."18"),
//             bracket numbers as one digit: "0102", "010203", "18" (枠連 1-8).
//   KumiText: the same numbers separated by "－" (U+FF0D), or by "→" (U+2192) for the ordered
//             bet types 馬単 and ３連単 (SikiCD 5 and 7): "01－02", "01→02→03", "1－8".
// None of these procedures writes an entry line; each logs a failure as "Name<<description>>".

// The KumiCode of a combination text: trimmed of half-width blanks, every "→" and every "－"
// removed (a half-width "-" stays). "" on a failure.
std::string CutHA(std::string_view text);

// The KumiText of a code with "－"; the same as mKumi for an unordered bet type.
std::string mKumiW(std::string_view code);

// The KumiText of a code for the bet type: a code of 2, 4 or 6 digits is split into one-digit
// (length 2) or two-digit numbers joined with "－", or with "→" for SikiCD 5 and 7 (which have no
// 2-digit codes). A code that is not all digits (one that already holds separators) comes back
// unchanged; a code of any other length gives "".
std::string mKumi(int16_t sikiCd, std::string_view code);

// A horse number as two digits: a one-character text "5" gives "05"; a text of any other length
// comes back unchanged ("", "12"). A single character that is not a digit is a failure: logged,
// and "" is returned.
std::string CrUB(std::string_view text);

// A heading text trimmed and without its sort tags "(馬番順)", "(人気順)" and "(枠番順)"
// (half-width brackets only). "" on a failure.
std::string CutJYN(std::string_view text);

}  // namespace kestrova
