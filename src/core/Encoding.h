#pragma once

#include <cstddef>
#include <cstdint>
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

// The length of the valid UTF-8 sequence at s[i] with its code point in `cp`, or 0 when the bytes
// there are not one (a cut or stray byte, an overlong form, a surrogate, a value past U+10FFFF).
inline size_t DecodeUtf8At(std::string_view s, size_t i, uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    cp = b0;
    if (b0 < 0x80) return 1;
    size_t len = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return 0;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// UTF-16 views for the procedures that count characters in UTF-16 code units (1-based
// positions, InStr, Mid, Len).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace kestrova
