/*
 * Checks the fixed-point money type, its rounding, and the text helpers built around byte widths,
 * mostly through tables of input and expected result. Amounts are counted in units of 1/10000, so
 * 12.35 is held as 123500. Numbers enter as text and go through the parser, which the rounding
 * tests rely on to build both their inputs and their expected values. The ranking test works on a
 * global list that it sizes, fills and clears itself.
 */
#include <gtest/gtest.h>

#include "core/Currency.h"
#include "core/TextHelpers.h"

namespace kestrova {
namespace {

// Dereferences the parse result unchecked, so pass only text that parses as a number within range.
Currency cur(const char* text) { return *ParseCurrency(text); }

// Digits past the fourth decimal round half to even: 0.00005 is half a unit and goes to 0, while
// 0.00015 is one and a half and goes to 2. Commas must split the whole part into groups of three,
// so 12,34 is no number. One unit is 0.0001, which makes 922337203685477.5807 the greatest amount.
TEST(Currency, ReadsNumbersWhateverTheLocale) {
    const struct {
        const char* text;
        bool numeric;
        int64_t raw;
    } cases[] = {
        {"12.35", true, 123500},   {" -2.5 ", true, -25000},   {"+3", true, 30000},  {"1,234.5", true, 12345000},
        {"1,234,567", true, 12345670000}, {".5", true, 5000},  {"0.00005", true, 0},  // half to even
        {"0.00015", true, 2},      {"", false, 0},             {"abc", false, 0},    {"1.2.3", false, 0},
        {"12,34", false, 0},       {",123", false, 0},         {"1 2", false, 0},    {"-", false, 0},
        {"１２", false, 0},
        // Far too many digits: out of range, never a wrapped-around amount.
        {"99999999999999999999999.123456789012345678901234567890", false, 0},
        {"922337203685477.5807", true, INT64_MAX},  {"922337203685478", false, 0},
        // A digit far behind the point still breaks a tie.
        {"0.0000500000000000000000000000000000000001", true, 1},
    };
    for (const auto& c : cases) {
        const auto v = ParseCurrency(c.text);
        EXPECT_EQ(v.has_value(), c.numeric) << c.text;
        // Text that is no number gives an empty optional, and its raw column is only a filler that
        // is not compared.
        if (v && c.numeric) {
            EXPECT_EQ(v->raw(), c.raw) << c.text;
        }
        EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
    }
    // Both bounds are inclusive: 32767 is accepted and 32768 is not.
    EXPECT_EQ(ParseWholeNumber("32767", -32768, 32767), 32767);
    EXPECT_FALSE(ParseWholeNumber("32768", -32768, 32767));
    EXPECT_EQ(cur("12.3400").toString(), "12.34");
}

// Mode 0 rounds halves away from zero (-2.5 gives -3), mode 1 rounds any remainder away from zero
// (1.04 at one digit gives 1.1), and mode 2 cuts towards zero. Negative digits round left of the
// point, so 12350 at -2 gives 12400.
TEST(TextHelpers, FRoundModesAndDigits) {
    const struct {
        const char* value;
        int16_t digits, mode;
        const char* expected;
    } cases[] = {
        {"2.5", 0, 0, "3"},    {"2.5", 0, 1, "3"},     {"2.5", 0, 2, "2"},    {"-2.4", 0, 0, "-2"},
        {"-2.4", 0, 1, "-3"},  {"-2.4", 0, 2, "-2"},   {"2.0", 0, 1, "2"},    {"-2.5", 0, 0, "-3"},
        {"12.35", 1, 0, "12.4"}, {"12350", -2, 0, "12400"}, {"12349", -2, 0, "12300"}, {"1.04", 1, 1, "1.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fRound(cur(c.value), c.digits, c.mode), cur(c.expected)) << c.value << " " << c.digits << " " << c.mode;
}

// A value can fit while its scaled form does not: 92233720368547.75 at one digit is scaled by ten
// to 922337203685477.5, whose half rounds up past the greatest amount.
TEST(TextHelpers, FRoundAtTheEndsOfTheRange) {
    // Values within one unit of the ends: the result is right when it fits and a logged
    // failure (0) when it does not; never an overflow of the intermediate half.
    const struct {
        const char* value;
        int16_t digits, mode;
        const char* expected;  // nullptr: does not fit, 0 and an error line
    } cases[] = {
        {"922337203685477.4", 0, 0, "922337203685477"},
        {"922337203685477.5807", 0, 2, "922337203685477"},
        {"922337203685477.5", 0, 0, nullptr},
        {"922337203685477.5807", 0, 1, nullptr},
        {"-922337203685477.4", 0, 0, "-922337203685477"},
        {"-922337203685477.5808", 0, 2, "-922337203685477"},
        {"-922337203685477.5", 0, 0, nullptr},
        {"-922337203685477.0001", 0, 1, nullptr},
        {"922337203685477", 0, 1, "922337203685477"},
        {"922337203685400", -2, 0, "922337203685400"},
        {"922337203685449.99", -2, 0, "922337203685400"},
        {"922337203685450", -2, 0, nullptr},
        {"922337203685477.5807", 1, 0, nullptr},  // the scaled value leaves the range
        {"92233720368547.74", 1, 0, "92233720368547.7"},
        {"92233720368547.75", 1, 0, nullptr},
        {"123.4567", 2, 0, "123.46"},
        {"-123.455", 2, 0, "-123.46"},
        {"5", -1, 0, "10"},
        {"4.9", -1, 0, "0"},
        {"12345", -30, 1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.digits) + " " + std::to_string(c.mode));
        const Currency rounded = fRound(cur(c.value), c.digits, c.mode);
        EXPECT_EQ(rounded, c.expected ? cur(c.expected) : Currency());
    }
}

// Ranks ascend and compare as numbers, so 10.0 comes after 3.5. The two 1.2 entries share rank 1,
// 3.5 then takes 3 because two entries precede it, and an empty value gets an empty rank without
// counting.
TEST(TextHelpers, VarRankCompetitionRanking) {
    RankLst.assign(6, RankRec{});
    const char* values[] = {"3.5", "1.2", "", "1.2", "10.0"};
    for (int i = 0; i < 5; ++i) RankLst[i + 1].RankVal = values[i];
    RankLst[0].RankVal = "0.1";  // element 0 takes no part
    VarRank();
    const char* expected[] = {"3", "1", "", "1", "4"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RankLst[i + 1].RankNo, expected[i]) << i;
    EXPECT_EQ(RankLst[0].RankNo, "");
    RankLst.clear();
    VarRank();  // never sized: logs and does nothing
}

TEST(TextHelpers, ByteWidthText) {
    const std::string four = "日本競馬";  // four double-byte characters
    EXPECT_EQ(AnsiLenB("ＡＢabc"), 7);
    // Two characters use four of the five bytes; the third would be split, so a blank fills the
    // last byte. Text shorter than the width is not padded.
    EXPECT_EQ(AnsiLeftB(four, 5), "日本 ");
    EXPECT_EQ(AnsiLeftB(four, 4), "日本");
    EXPECT_EQ(AnsiLeftB(four, 1), " ");
    EXPECT_EQ(AnsiLeftB(four, 0), "");
    EXPECT_EQ(AnsiLeftB("abc", 8), "abc");
    EXPECT_THROW(AnsiLeftB(four, -1), std::invalid_argument);
    EXPECT_EQ(AnsiRightB("107", 2), "07");
    // Positions count bytes from 1, so byte 3 is the first byte after "ab".
    EXPECT_EQ(AnsiMidB("ab日本", 3, 2), "日");
    EXPECT_EQ(AnsiMidB("ab日本", 3), "日本");
    EXPECT_EQ(AnsiMidB("ab", 5), "");
}

TEST(TextHelpers, CircledDigitsMarksAndSeparators) {
    EXPECT_EQ(CvMaruNum("18"), "⑱");
    EXPECT_EQ(CvMaruNum("03"), "③");
    EXPECT_EQ(CvMaruNum("19"), "");
    EXPECT_EQ(CvMaruNum("0"), "");
    EXPECT_EQ(CvMaruNum(""), "");
    // Unlike CvMaruNum, this one wants exactly two digits: "09" converts, while "9" and " 01" give
    // nothing.
    EXPECT_EQ(CvMaruNumStr("09"), "⑨");
    EXPECT_EQ(CvMaruNumStr("9"), "");
    EXPECT_EQ(CvMaruNumStr(" 01"), "");
    EXPECT_EQ(CvMaruMark("◯印"), "○");
    EXPECT_EQ(CvMaruMark("△"), "△");
    EXPECT_EQ(CvZenSymbol("   "), "");
    EXPECT_EQ(CvZenSymbol(" a,b'c&d*e%f "), " a，b’c＆d＊e％f ");
}

TEST(TextHelpers, AddcYenText) {
    // Text that already ends in the yen sign comes back as it is, so a second pass adds nothing.
    EXPECT_EQ(ADDC("1,000円"), "1,000円");
    EXPECT_EQ(ADDC("1234567"), "1,234,567円");
    EXPECT_EQ(ADDC("-1500"), "-1,500円");
    EXPECT_EQ(ADDC(""), "");
    EXPECT_EQ(ADDC("abc"), "");
}

TEST(TextHelpers, ShellSortByCodeUnits) {
    std::vector<std::string> empty;
    ShellSrtChar(empty);
    std::vector<std::string> v = {"10", "9", "1"};
    ShellSrtChar(v);
    EXPECT_EQ(v, (std::vector<std::string>{"1", "10", "9"}));
    // Zero-padded times have equal width, so text order is also time order; the duplicate 10:05
    // must survive the sort.
    std::vector<std::string> times = {"15:45", "10:05", "12:30", "09:50", "11:10", "10:05", "16:25"};
    ShellSrtChar(times);
    EXPECT_EQ(times, (std::vector<std::string>{"09:50", "10:05", "10:05", "11:10", "12:30", "15:45", "16:25"}));
    EXPECT_EQ(Trim("  a b  "), "a b");
    // Only the ASCII blank is trimmed here; the full-width blank stays.
    EXPECT_EQ(Trim("\u3000a"), "\u3000a");
}

}  // namespace
}  // namespace kestrova
