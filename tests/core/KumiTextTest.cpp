/*
 * Checks the helpers that turn combination codes such as 010203 into display text and back, pad
 * one-digit numbers, and strip sort tags from odds titles. Most tests run a table of inputs and
 * then require an empty log, so a helper that returns the right text but reports an error still
 * fails. Only CrUB is expected to log here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/KumiText.h"
#include "core/SsLogging.h"
#include "support/LogSandbox.h"

namespace kestrova {
namespace {

class KumiTextTest : public test::LogSandbox {
};

TEST_F(KumiTextTest, CutHARemovesSeparators) {
    struct Case {
        const char* text;
        const char* code;
    } cases[] = {
        {" 01－02－03 ", "010203"},
        {"05→11", "0511"},
        {"1－8", "18"},
        {"01→02→03", "010203"},
        {"01-02", "01-02"},  // a half-width hyphen stays
        {"\xE3\x80\x80"
         "01－02",
         "\xE3\x80\x80"
         "0102"},  // only half-width blanks are trimmed
        {"", ""},
    };
    // Both the full-width dash and the arrow are dropped, so the code no longer tells which
    // separator the text had.
    for (const auto& c : cases) EXPECT_EQ(CutHA(c.text), c.code) << c.text;
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(KumiTextTest, KumiTextOfCodes) {
    // The code's length sets the split: two digits make two one-digit numbers, while four or six
    // make two-digit numbers. The type picks the separator, so 0102 gives 01－02 for type 3 and
    // 01→02 for type 5.
    struct Case {
        int16_t siki;
        const char* code;
        const char* text;
    } cases[] = {
        {2, "18", "1－8"},
        {3, "0102", "01－02"},
        {6, "010203", "01－02－03"},
        {5, "0102", "01→02"},
        {7, "010203", "01→02→03"},
        {5, "12", ""},  // the ordered types have no 2-digit codes
        {7, "12", ""},
        {3, "01020", ""},  // lengths other than 2, 4 and 6
        {3, "1", ""},
        {7, "01020304", ""},
        {3, "01－02", "01－02"},  // not digits: passes through unchanged
        {5, "01→02", "01→02"},
        {3, "", ""},
        {3, "+102", "+102"},  // signs, points and blanks do not make a number here
        {3, "1.02", "1.02"},
        {3, " 0102", " 0102"},
    };
    for (const auto& c : cases) EXPECT_EQ(mKumi(c.siki, c.code), c.text) << c.siki << " " << c.code;

    struct WCase {
        const char* code;
        const char* text;
    } wcases[] = {
        {"18", "1－8"}, {"0102", "01－02"}, {"010203", "01－02－03"}, {"01020", ""}, {"01－02", "01－02"},
    };
    // mKumiW takes no type and joins with the dash, which is why the two-digit code works here.
    for (const auto& c : wcases) EXPECT_EQ(mKumiW(c.code), c.text) << c.code;
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(KumiTextTest, CutHAReversesMKumi) {
    const char* codes[] = {"0102", "1618", "010203", "161718", "18", "11", "0918"};
    // Runs each type from 0 to 7 against each code, including pairs the table above does not list.
    for (int16_t siki = 0; siki <= 7; ++siki) {
        const bool ordered = siki == 5 || siki == 7;
        for (const std::string code : codes) {
            // These pairs give an empty text, from which the code cannot be recovered.
            if (ordered && code.size() == 2) continue;
            EXPECT_EQ(CutHA(mKumi(siki, code)), code) << siki << " " << code;
            if (!ordered) {
                // For the unordered types both functions must agree, so a change to one has to be
                // made in the other.
                EXPECT_EQ(mKumi(siki, code), mKumiW(code));
            }
        }
    }
}

TEST_F(KumiTextTest, CrUBPadsOneDigit) {
    struct Case {
        const char* text;
        const char* number;
    } cases[] = {{"7", "07"}, {"0", "00"}, {"9", "09"}, {"", ""}, {"10", "10"}, {"123", "123"}, {"ab", "ab"}};
    // Only a single digit is padded. Longer text passes through even when it is no number, as "ab"
    // shows.
    for (const auto& c : cases) EXPECT_EQ(CrUB(c.text), c.number) << c.text;
    EXPECT_TRUE(takeLog().empty());

    // Length is counted in characters, not bytes: 中 takes three bytes in UTF-8 but is refused as a
    // single non-digit, with one error line per call.
    for (const char* text : {"a", "-", "中", " "}) {
        EXPECT_EQ(CrUB(text), "") << text;
        const auto log = takeLog();
        ASSERT_EQ(log.size(), 1u) << text;
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        EXPECT_EQ(log[0].rfind("[ERROR] CrUB<<", 0), 0u) << log[0];
        EXPECT_EQ(log[0].substr(log[0].size() - 2), ">>") << log[0];
    }
}

TEST_F(KumiTextTest, CutJYNRemovesSortTags) {
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"最終オッズ(人気順)", "最終オッズ"},
        {"  単勝オッズ(馬番順) ", "単勝オッズ"},
        {"枠連(枠番順)(人気順)(枠番順)", "枠連"},
        {"オッズ（人気順）", "オッズ（人気順）"},  // full-width brackets stay
        {" 締切前オッズ ", "締切前オッズ"},
        {"(人気順)", ""},
        {"", ""},
    };
    // Repeated tags are all removed, and the half-width blanks around the title go too, so a title
    // made of one tag ends up empty.
    for (const auto& c : cases) EXPECT_EQ(CutJYN(c.text), c.result) << c.text;
    EXPECT_TRUE(takeLog().empty());
}

}  // namespace
}  // namespace kestrova
