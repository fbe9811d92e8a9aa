#include <gtest/gtest.h>

#include "core/Encoding.h"

namespace kestrova {
namespace {

TEST(Encoding, Cp932RoundTripAndSpecialCodes) {
    // CP932 (not JIS Shift_JIS) mapping: 0x817C is the full-width minus U+FF0D, 0x8160 the wave
    // dash U+FF5E, 0x8740 the circled one.
    struct Case {
        const char* utf8;
        const char* cp932;
    } cases[] = {
        {"\xEF\xBC\x8D", "\x81\x7C"},      // －
        {"\xEF\xBD\x9E", "\x81\x60"},      // ～
        {"\xE2\x91\xA0", "\x87\x40"},      // ①
        {"\xE4\xB8\xAD\xE5\xB1\xB1", "\x92\x86\x8E\x52"},  // 中山
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    }
}

TEST(Encoding, UnmappableAndInvalidInput) {
    EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji has no CP932 code
    EXPECT_EQ(Utf8ToCp932("a\xFF" "b"), "a?b");
    EXPECT_EQ(Cp932ToUtf8("a\x81"), "a\xEF\xBF\xBD");  // truncated double-byte character
    EXPECT_EQ(SanitizeUtf8("x\xC3"), "x\xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8("\xE3\x81\x82"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate encoded as UTF-8
}

TEST(Encoding, DecodeByCharsetName) {
    EXPECT_EQ(DecodeCharset("\x82\xA0", "Shift_JIS"), "\xE3\x81\x82");
    EXPECT_EQ(DecodeCharset("\x82\xA0", "windows-31j"), "\xE3\x81\x82");
    EXPECT_EQ(DecodeCharset("\xE3\x81\x82", ""), "\xE3\x81\x82");
    EXPECT_EQ(DecodeCharset("\xE3\x81\x82", "UTF-8"), "\xE3\x81\x82");
}

TEST(Encoding, Utf16CountsCodeUnits) {
    EXPECT_EQ(Utf8ToUtf16("a\xE4\xB8\xAD").size(), 2u);
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);  // a surrogate pair
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xF0\x9F\x98\x80\xE4\xB8\xAD")), "\xF0\x9F\x98\x80\xE4\xB8\xAD");
}

}  // namespace
}  // namespace kestrova
