/*
 * Converts text between UTF-8 and other charsets through iconv, and between UTF-8 and UTF-16 by
 * hand. The iconv paths share one pattern: convert up to the first bad sequence, write a
 * substitute, skip the bad bytes and go on, so bad input never ends a conversion early. Validity
 * of UTF-8 is decided by DecodeUtf8At throughout, which also gives the step to the next character.
 */
#include "core/Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

namespace kestrova {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    uint32_t cp = 0;
    return DecodeUtf8At(s, i, cp);
}

// Owns one iconv descriptor and closes it at the end of its scope; a copy would close it twice, so
// copying is deleted.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts [in, in+inLen); returns false on an invalid or incomplete sequence (in/inLen then
    // point at it). Output is appended to out.
    bool convert(const char*& in, size_t& inLen, std::string& out) {
        char buf[4096];
        while (inLen > 0) {
            char* o = buf;
            size_t oLen = sizeof(buf);
            char* i = const_cast<char*>(in);
            // Moves i and inLen past what was converted, which is how the caller learns where a
            // failure lies.
            const size_t r = iconv(m_cd, &i, &inLen, &o, &oLen);
            // Appended before the result is looked at, since the text converted ahead of an error
            // or a full buffer is good output.
            out.append(buf, sizeof(buf) - oLen);
            in = i;
            if (r == static_cast<size_t>(-1)) {
                // The buffer is full but the input is fine; the next round goes on with an empty
                // buffer.
                if (errno == E2BIG) continue;
                return false;
            }
        }
        char* o = buf;
        size_t oLen = sizeof(buf);
        // A call without input writes out what the converter may still hold and returns it to its
        // initial state.
        iconv(m_cd, nullptr, nullptr, &o, &oLen);
        out.append(buf, sizeof(buf) - oLen);
        return true;
    }

private:
    iconv_t m_cd;
};

const char* kReplacement = "\xEF\xBF\xBD";

// maxBad is the number of bytes dropped for each bad sequence; it must be at least 1, or the loop
// would meet the same bytes forever.
std::string decodeWith(const char* from, std::string_view bytes, size_t maxBad) {
    Iconv cv("UTF-8", from);
    if (!cv.ok()) return SanitizeUtf8(bytes);
    std::string out;
    // Two-byte kanji take three bytes in UTF-8, hence half as much again; this is only a first
    // size.
    out.reserve(bytes.size() * 3 / 2);
    const char* in = bytes.data();
    size_t inLen = bytes.size();
    while (!cv.convert(in, inLen, out)) {
        out += kReplacement;
        const size_t skip = std::min(inLen, maxBad);
        in += skip;
        inLen -= skip;
    }
    return out;
}

std::string lower(std::string_view s) {
    std::string r(s);
    // The parameter is an unsigned char because tolower is undefined for negative values.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
    return r;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = utf8SequenceLength(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = utf8SequenceLength(bytes, i);
        if (n == 0) {
            out += kReplacement;
            // Only one byte is skipped, so a valid character right after a stray byte survives. A
            // cut sequence E3 81 at the end gives two replacements.
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    // Plain ASCII needs no conversion.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    Iconv cv("CP932", "UTF-8");
    std::string out;
    out.reserve(utf8.size());
    const char* in = utf8.data();
    size_t inLen = utf8.size();
    while (!cv.convert(in, inLen, out)) {
        out += '?';
        const size_t pos = static_cast<size_t>(in - utf8.data());
        const size_t n = utf8SequenceLength(utf8, pos);
        // Skips the whole character that has no CP932 form, so a four-byte emoji gives one "?" and
        // not four; an invalid byte is skipped alone.
        const size_t skip = std::min(inLen, n == 0 ? size_t{1} : n);
        in += skip;
        inLen -= skip;
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    if (std::all_of(cp932.begin(), cp932.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(cp932);
    return decodeWith("CP932", cp932, 1);
}

std::string DecodeCharset(std::string_view bytes, std::string_view charset) {
    // Letter case is ignored but the rest must match exactly, so a name with blanks around it is
    // taken as unknown.
    const std::string cs = lower(charset);
    if (cs == "shift_jis" || cs == "shift-jis" || cs == "sjis" || cs == "x-sjis" || cs == "windows-31j" ||
        cs == "cp932" || cs == "ms_kanji" || cs == "csshiftjis" || cs == "ms932")
        return Cp932ToUtf8(bytes);
    if (cs == "euc-jp" || cs == "x-euc-jp" || cs == "eucjp") return decodeWith("EUC-JP-MS", bytes, 1);
    // Latin-1 and ASCII are read as Windows-1252, which agrees with them on printable characters
    // and adds others in 0x80 to 0x9F, such as the euro sign at 0x80.
    if (cs == "iso-8859-1" || cs == "latin1" || cs == "windows-1252" || cs == "us-ascii")
        return decodeWith("WINDOWS-1252", bytes, 1);
    return SanitizeUtf8(bytes);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = utf8SequenceLength(utf8, i);
        if (n == 0) {
            out.push_back(u'\xFFFD');
            ++i;
            continue;
        }
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // Keeps the payload bits of the first byte; each later byte adds six. E3 81 82 gives 3,
        // then 0xC1, then 0x3042 (あ).
        uint32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Beyond 16 bits the code point is split into two surrogates of ten bits each: U+1F600
            // leaves 0xF600, giving D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        uint32_t cp = utf16[i];
        // The bounds test comes before the read of the next unit, so a high surrogate at the very
        // end is treated as unpaired.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            // The low half is already used; without this step it would be read again as an
            // unpaired surrogate.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // UTF-8 has no valid form for a lone surrogate, so it is replaced.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace kestrova
