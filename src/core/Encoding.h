#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Text is UTF-8 inside the program. Shift-JIS exists only at the edges, always as code page 932
// ("CP932": Microsoft's mapping, which the sites and the files of other programs use).

// UTF-8 text to CP932 bytes. A character the code page lacks becomes "?" (as the Windows ANSI
// conversion does); invalid UTF-8 bytes also become "?".
std::string Utf8ToCp932(std::string_view utf8);

// CP932 bytes to UTF-8. A byte sequence that is not valid CP932 becomes U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// Bytes in the named charset to UTF-8. Shift_JIS and its aliases decode as CP932; an empty or
// unknown charset decodes as UTF-8. Invalid sequences become U+FFFD.
std::string DecodeCharset(std::string_view bytes, std::string_view charset);

// True for the first byte of a double-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// UTF-8 with invalid sequences replaced by U+FFFD; valid input comes back unchanged.
std::string SanitizeUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// UTF-16 views for the procedures that count characters in UTF-16 code units (1-based
// positions, InStr, Mid, Len).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace kestrova
