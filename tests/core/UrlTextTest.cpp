/*
 * Checks percent-encoding of text for addresses and the decoding of received UTF-8 bytes. The two
 * treat malformed input differently: the encoder gives up with an empty result and a log line,
 * while the decoder puts a replacement character in place of the bad byte. The logging test points
 * the global log at its sandbox first, then reads the file back.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SsLogging.h"
#include "core/UrlText.h"
#include "support/Sandbox.h"

namespace kestrova {
namespace {

TEST(UrlText, EncodeUrlIsEncodeURIComponent) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.!~*'()", "AZaz09-_.!~*'()"},
        {"it's", "it's"},   // the apostrophe stays
        {"a\\b", "a%5Cb"},  // a backslash is encoded
        {"a b", "a%20b"},   // never "+"
        {"x+y=z&w", "x%2By%3Dz%26w"},
        {";/?:@#$,[]%\"<>", "%3B%2F%3F%3A%40%23%24%2C%5B%5D%25%22%3C%3E"},
        {"\r\n\t", "%0D%0A%09"},
        {"中山", "%E4%B8%AD%E5%B1%B1"},
        {"ｱ　", "%EF%BD%B1%E3%80%80"},         // half-width kana, full-width blank
        {"\xF0\x9F\x90\x8E", "%F0%9F%90%8E"},  // outside the basic plane
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeURL(c.text), c.encoded) << c.text;
}

class UrlTextLog : public test::Sandbox {};

TEST_F(UrlTextLog, EncodeUrlLogsEntryAndRejectsInvalidUtf8) {
    AppLog.setLogFilePath(dir().string());
    // Level 0 lets the entry lines through, which the searches below depend on.
    AppLog.setLoggingLevel(0);
    EXPECT_EQ(EncodeURL("ok"), "ok");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(EncodeURL("a\xFF"
                        "b"),
              "");
    EXPECT_EQ(UTF8_to_UNICODE("\xE3\x81\x82"), "あ");
    const std::string log = readFile(AppLog.filePath());
    EXPECT_NE(log.find("[INFO] EncodeURL\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("EncodeURL<<"), std::string::npos) << log;
    EXPECT_EQ(log.find("UTF8_to_UNICODE"), std::string::npos) << log;  // no entry line
}

TEST(UrlText, Utf8ToUnicodeDecodesBodyBytes) {
    EXPECT_EQ(UTF8_to_UNICODE("\xE3\x82\xA2"), "ア");  // three bytes, one kana
    // A leading byte order mark is dropped, so the text starts at the brace.
    EXPECT_EQ(UTF8_to_UNICODE("\xEF\xBB\xBF{\"a\":1}"), "{\"a\":1}");
    EXPECT_EQ(UTF8_to_UNICODE("a\xFF"
                              "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(UTF8_to_UNICODE(""), "");
}

}  // namespace
}  // namespace kestrova
