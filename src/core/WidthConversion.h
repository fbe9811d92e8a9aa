#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Half-width and full-width forms as the Japanese code page (932) pairs them:
//   full-width ASCII U+FF01..U+FF5E  <->  U+0021..U+007E
//   ideographic space U+3000         <->  blank U+0020
//   katakana ァ..ン, ヴ, ー            <->  half-width katakana (a voiced or semi-voiced katakana
//                                         is a half-width letter followed by ﾞ or ﾟ)
//   。「」、・゛゜                      <->  ｡｢｣､･ﾞﾟ
// Every other character is kept as it is. Texts are UTF-8; invalid bytes become U+FFFD.

// The half-width form of the text ("ＡＢ１　ガ" gives "AB1 ｶﾞ").
std::string ToNarrow(std::string_view text);

// The full-width form of the text ("AB1 ｶﾞ" gives "ＡＢ１　ガ"): a half-width letter followed by
// ﾞ or ﾟ becomes the one voiced or semi-voiced katakana where there is one.
std::string ToWide(std::string_view text);

}  // namespace kestrova
