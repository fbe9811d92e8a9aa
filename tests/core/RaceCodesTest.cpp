/*
 * Checks the functions that turn race meeting labels into numeric keys, look up racecourses and
 * bet types, derive weekdays, and convert between full-width and half-width text. Table-driven
 * cases cover accepted input first and then refused input. The label parsers and MAKE_JYOSEL
 * report a refusal with an empty result and one error line, whereas the plain lookups return an
 * empty result silently. The fixture's log check tells the two kinds apart, so a change to when
 * something is logged breaks these tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/RaceCodes.h"
#include "core/SsLogging.h"
#include "core/WidthConversion.h"
#include "support/LogSandbox.h"

namespace kestrova {
namespace {

class RaceCodesTest : public test::LogSandbox {
protected:
    // Exactly one error line of `name`; its description must be empty when `emptyDescription`.
    void expectOneError(const std::string& name, const std::string& input, bool emptyDescription = false) {
        // Taking the log also empties it, so each call sees only the lines written since the one
        // before.
        const auto log = takeLog();
        // A failed ASSERT returns from this helper only, not from the test. Callers therefore wrap
        // the call in ASSERT_NO_FATAL_FAILURE, which stops the test as well.
        ASSERT_EQ(log.size(), 1u) << input;
        const std::string head = "[ERROR] " + name + "<<";
        EXPECT_EQ(log[0].rfind(head, 0), 0u) << input << ": " << log[0];
        EXPECT_EQ(log[0].substr(log[0].size() - 2), ">>") << input << ": " << log[0];
        if (emptyDescription) {
            // The whole line must be the head and the closing marks, for example "[ERROR]
            // MakeKeys<<>>".
            EXPECT_EQ(log[0], head + ">>") << input;
        }
    }

private:
    std::string m_oldFolder, m_oldName;
};

TEST_F(RaceCodesTest, MakeKeysReadsMeetingLabels) {
    struct Case {
        const char* label;
        const char* key;
    } cases[] = {
        {"2023年12月9日（土）5回中山3日", "20231209060503"},
        {"2023年12月9日(土)5回中山3日", "20231209060503"},  // half-width brackets
        {"2023年12月10日（日）5回東京8日", "20231210050508"},
        {"  2024年1月6日（土曜） 1回中京1日  ", "20240106070101"},
        {"2024年02月29日（木）1回阪神12日", "20240229090112"},  // leap day, two-digit day
        {"2023年8月5日（土）2回札幌11日", "20230805010211"},
        {"2023年7月1日（土）1回福島 1日", "20230701030101"},  // blank before the day
    };
    // The key is the date, the course code, the kai and the day, zero-padded: 20231209, 06 for 中山,
    // 05 and 03 give 20231209060503.
    for (const auto& c : cases) {
        EXPECT_EQ(MakeKeys(c.label), c.key) << c.label;
        EXPECT_TRUE(IsDigitKey(MakeKeys(c.label), 14));
    }
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(RaceCodesTest, MakeKeysFailsUnlessItMakesAFullKey) {
    // Unreadable labels: the error line has an empty description.
    for (const char* label : {"", "2023年12月9日5回中山3日", "2023年12月9日（土5回中山3日"}) {
        // These labels lack a complete pair of brackets around the weekday, so they are given up
        // before any part is read as a number or a name.
        EXPECT_EQ(MakeKeys(label), "") << label;
        ASSERT_NO_FATAL_FAILURE(expectOneError("MakeKeys", label, true));
    }
    // These labels have their brackets but fail on one of the parts. A partial key must not come
    // back: the result is either all 14 digits or empty.
    const char* failures[] = {
        "2023年12月9日（土）5回大井3日",  // racecourse not in the table: no 12-character key
        "2023年2月30日（木）1回中山1日",  // not a calendar date
        "2023年13月1日（金）1回中山1日",
        "12月9日（土）5回中山3日",  // no year
        "令和5年12月9日（土）5回中山3日",
        "2023年12月9日（土）中山3日",      // no 回
        "2023年12月9日（土）5回中山3",     // no 日 after the racecourse
        "2023年12月9日（土）五回中山3日",  // kai not a number
        "2023年12月9日（土）0回中山3日",   // kai outside 1..99
        "2023年12月9日（土）-5回中山3日", "2023年12月9日（土）100回中山3日",
        "2023年12月9日（土）5回中山0日",  // day outside 1..99
        "2023年12月9日（土）5回中山x日",
        "2023年12月9日（土）5回中",  // name cut short
    };
    for (const char* label : failures) {
        EXPECT_EQ(MakeKeys(label), "") << label;
        // The description is left open here; the helper checks only the function name and the
        // closing marks.
        ASSERT_NO_FATAL_FAILURE(expectOneError("MakeKeys", label));
    }
    // A date already written with slashes reads as the same date.
    EXPECT_EQ(MakeKeys("2023/12/9（土）5回中山3日"), "20231209060503");
}

TEST_F(RaceCodesTest, MakeRaceNoNumbers) {
    struct Case {
        const char* label;
        const char* number;
    } cases[] = {
        {"11R", "11"},
        {"\xEF\xBC\x91\xEF\xBC\xB2", "01"},  // １Ｒ
        {"9r", "09"},
        {"11", "11"},
        {"  12R 有馬記念 ", "12"},
        {"\xE3\x80\x80\xEF\xBC\x93\xEF\xBC\xB2", "03"},  // full-width blank, ３Ｒ
        {"99R", "99"},
    };
    // Mode 0 returns the number in two digits. The R may be missing, in either letter case or
    // full-width, and text after it is ignored.
    for (const auto& c : cases) EXPECT_EQ(MakeRaceNo(c.label, 0), c.number) << c.label;
    EXPECT_TRUE(takeLog().empty());

    // The number must lie in 1 to 99, and an empty label is an error in this mode.
    for (const char* label : {"", "R", "0R", "-1R", "100R", "新馬R", "ABC"}) {
        EXPECT_EQ(MakeRaceNo(label, 0), "") << label;
        ASSERT_NO_FATAL_FAILURE(expectOneError("MakeRaceNo", label));
    }
}

TEST_F(RaceCodesTest, MakeRaceNoTitles) {
    struct Case {
        const char* label;
        int16_t mode;
        const char* title;
    } cases[] = {
        {"11R ３歳以上オープン", 1, "３歳以上オープン"},
        {"5Ｒ　ﾒｲｸﾃﾞﾋﾞｭｰ東京", 1, "メイクデビュー東京"},  // after the R: full-width
        {"11R", 1, ""},
        {"  メイクデビュー　２歳 ", 2, "ﾒｲｸﾃﾞﾋﾞｭｰ 2歳"},  // without R: trimmed, half-width
        {"", 1, ""},
    };
    // The other modes return the title instead of the number. An empty title is a valid result and
    // logs nothing, unlike an empty label in mode 0.
    for (const auto& c : cases) EXPECT_EQ(MakeRaceNo(c.label, c.mode), c.title) << c.label;
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(RaceCodesTest, MakePATKeys) {
    // The key has no date: 06 for 中山, then 05 and 03, the same six digits that end the MakeKeys
    // result for such a meeting. Blanks between the parts are allowed.
    EXPECT_EQ(MakePATKeys("中山第05回第03日（土）"), "060503");
    EXPECT_EQ(MakePATKeys(" 中京 第01回 第12日 (日)"), "070112");
    EXPECT_TRUE(takeLog().empty());

    // An empty label, a missing weekday bracket or an unknown racecourse gives an error line
    // without a description.
    for (const char* label : {"", "中山第05回第03日", "大井第05回第03日（土）"}) {
        EXPECT_EQ(MakePATKeys(label), "") << label;
        ASSERT_NO_FATAL_FAILURE(expectOneError("MakePATKeys", label, true));
    }
    // Here the racecourse and the bracket are present but the numbers are not where the fixed
    // layout needs them. Unlike MakeKeys, one-digit numbers are refused rather than padded.
    for (const char* label : {
             "中山第5回第3日（土）",    // kai and day must be two digits
             "中山第05回03日（土）",    // only one 第
             "中山（土）第05回第03日",  // both 第 after the bracket
             "中山05回03日（土）",      // no 第
             "中山第ab回第cd日（土）",
         }) {
        EXPECT_EQ(MakePATKeys(label), "") << label;
        ASSERT_NO_FATAL_FAILURE(expectOneError("MakePATKeys", label));
    }
}

TEST_F(RaceCodesTest, MakeJyoStat) {
    struct Case {
        const char* text;
        const char* stat;
    } cases[] = {
        {"天候： 晴 芝： 良 ダート： 稍重", "天候：晴  芝：良 ダ：稍重"},
        {"  天候： 曇 芝： 稍重 ダート： 重  ", "天候：曇  芝：稍重 ダ：重"},
        {"ダート： 不良 芝： 重 天候： 雨", "天候：雨  芝：重 ダ：不良"},  // tags in any order
        {"天候： 晴 芝： 良", "天候：晴  芝：良 ダ："},                    // a missing tag: empty value
    };
    // Each value is found by its tag, and the output has a fixed order of weather, turf and dirt,
    // with ダート shortened to ダ.
    for (const auto& c : cases) EXPECT_EQ(MakeJyoStat(c.text), c.stat) << c.text;
    EXPECT_TRUE(takeLog().empty());

    // A tag that is present with nothing after it fails the whole text, while a tag that is absent
    // only leaves its value empty.
    EXPECT_EQ(MakeJyoStat("天候： 晴 芝： 良 ダート："), "");  // nothing after the last tag
    ASSERT_NO_FATAL_FAILURE(expectOneError("MakeJyoStat", "tag at the end"));
}

TEST_F(RaceCodesTest, RacecourseNames) {
    // 東京 has code 05 and 京都 has 08, so 東京 is returned although 京都 stands first in the text.
    EXPECT_EQ(CUT_JYOMEI("京都と東京"), "東京");  // table order, not position in the text
    EXPECT_EQ(CUT_JYOMEI("5回阪神3日"), "阪神");
    // When no known name occurs in the text, the text itself comes back, so the result is not
    // proof of a known racecourse.
    EXPECT_EQ(CUT_JYOMEI("大井"), "大井");
    EXPECT_EQ(CUT_JYOMEI("   "), "   ");
    EXPECT_EQ(CUT_JYOMEI(""), "");

    // Walks the table itself, so an entry added later is checked in both directions without a
    // change here.
    for (const auto& jyo : kJyoTable) {
        EXPECT_EQ(GET_JYOMEI(jyo.JyoCD), jyo.name);
        EXPECT_EQ(GET_JYOMEIR(jyo.JyoCD), jyo.shortName);
        EXPECT_EQ(GET_JYOCD(jyo.name), jyo.JyoCD);
    }
    // 中京 is shortened to 名 because 中 already stands for 中山.
    EXPECT_EQ(GET_JYOMEIR("07"), "名");
    EXPECT_EQ(GET_JYOMEIR("06"), "中");
    EXPECT_EQ(GET_JYOCD("  中京 "), "07");
    EXPECT_EQ(GET_JYOMEI(" 06 "), "中山");
    // After half-width blanks are trimmed, the code must match exactly: "7" is not padded to 07,
    // and full-width digits do not count.
    for (const char* code : {"7", "007", "00", "11", "", "\xEF\xBC\x90\xEF\xBC\x96"}) {  // ０６
        EXPECT_EQ(GET_JYOMEI(code), "") << code;
        EXPECT_EQ(GET_JYOMEIR(code), "") << code;
    }
    // The whole name has to match, unlike CUT_JYOMEI, which finds a name inside longer text. A
    // full-width blank is not trimmed.
    for (const char* name : {"中京競馬場", "大井", "", "\xE3\x80\x80中京"})
        EXPECT_EQ(GET_JYOCD(name), "") << name;
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(RaceCodesTest, MakeJyoSel) {
    struct Case {
        const char* dateKey;
        const char* code;
        const char* text;
    } cases[] = {
        {"20231209", "06", "中山(土)"},
        {"2023121006050801", "05", "東京(日)"},  // a race key: its first 8 characters
        {"20240229", " 09 ", "阪神(木)"},
        {"20240101", "01", "札幌(月)"},
        {"20231205", "10", "小倉(火)"},
        {"20231206", "08", "京都(水)"},
        {"20231208", "07", "中京(金)"},
        {"20231209", "99", "(土)"},  // code outside the table
    };
    // The weekday is worked out from the date and not looked up by racecourse, so an unknown code
    // drops only the name and keeps the bracket: "(土)".
    for (const auto& c : cases) EXPECT_EQ(MAKE_JYOSEL(c.dateKey, c.code), c.text) << c.dateKey;
    EXPECT_TRUE(takeLog().empty());

    // The course code is valid in each call, so the failure comes from the date: too short, not
    // digits, or not in the calendar, such as 29 February 2023.
    for (const char* key : {"", "2023120", "20230229", "20231301", "2023 1209", "abcdefgh"}) {
        EXPECT_EQ(MAKE_JYOSEL(key, "06"), "") << key;
        ASSERT_NO_FATAL_FAILURE(expectOneError("MAKE_JYOSEL", key));
    }
}

TEST_F(RaceCodesTest, BetTypeNames) {
    const char* names[] = {"単勝", "複勝", "枠連", "馬連", "ワイド", "馬単", "３連複", "３連単"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(MAKE_SIKISEL(i), names[i]);
    // The full-width three takes three bytes in UTF-8, so the first three bytes are the whole
    // character. An ASCII 3 would look similar but fail.
    EXPECT_EQ(MAKE_SIKISEL(6).substr(0, 3), "\xEF\xBC\x93");  // full-width three
    // An index outside 0 to 7 gives an empty name on both sides of the range.
    EXPECT_EQ(MAKE_SIKISEL(8), "");
    EXPECT_EQ(MAKE_SIKISEL(-1), "");
}

TEST(RaceCodes, WeekdayOfDayKey) {
    const struct {
        const char* key;
        const char* weekday;
    } cases[] = {
        {"20260321", "土"}, {"2026032206020811", "日"}, {"20240229", "木"},
        {"20230229", ""},   {"2026032", ""},            {"2026-3-21", ""}, {"", ""},
    };
    // Only the first eight characters are read, so the race key 2026032206020811 gives the weekday
    // of 20260322. Short, non-digit or impossible dates give an empty text.
    for (const auto& c : cases) EXPECT_EQ(WeekdayOfDayKey(c.key), c.weekday) << c.key;
}

TEST(RaceCodes, IsDigitKey) {
    struct Case {
        const char* text;
        size_t length;
        bool ok;
    } cases[] = {
        {"20231209060503", 14, true},
        {"2023120906050", 14, false},
        {"202312090605031", 14, false},
        {"2023120906050a", 14, false},
        {"20231209 60503", 14, false},
        {"", 0, true},
        {"", 14, false},
        {"060503", 6, true},
        {"\xEF\xBC\x90\xEF\xBC\x96", 6, false},
    };
    // The length is in bytes. Full-width ０６ takes exactly six bytes in UTF-8, so it passes the
    // length check for 6 and is refused because its bytes are not ASCII digits.
    for (const auto& c : cases) EXPECT_EQ(IsDigitKey(c.text, c.length), c.ok) << c.text;
}

TEST(WidthConversion, NarrowAndWide) {
    struct Case {
        const char* wide;
        const char* narrow;
    } cases[] = {
        {"ＡＢＣｘｙｚ０１９！～＼", "ABCxyz019!~\\"},
        {"１　２", "1 2"},
        {"アイウエオヲンァィゥェォャュョッー", "ｱｲｳｴｵｦﾝｧｨｩｪｫｬｭｮｯｰ"},
        {"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ", "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞｳﾞ"},
        {"パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"。「」、・゛゜", "｡｢｣､･ﾞﾟ"},
        {"", ""},
    };
    // Each pair is checked in both directions. A voiced kana such as ガ becomes two half-width
    // characters, the letter and its mark, and ToWide has to join them again.
    for (const auto& c : cases) {
        EXPECT_EQ(ToNarrow(c.wide), c.narrow) << c.wide;
        EXPECT_EQ(ToWide(c.narrow), c.wide) << c.narrow;
    }
    // Characters without another width stay as they are.
    EXPECT_EQ(ToNarrow("中山あヵヶヮ"), "中山あヵヶヮ");
    EXPECT_EQ(ToWide("中山あ"), "中山あ");
    // A mark after a letter that takes none stays a separate mark.
    EXPECT_EQ(ToWide("ｱﾞｯﾞﾏﾟﾞ"), "ア゛ッ゛マ゜゛");
    // Every katakana with a half-width form comes back from the round trip.
    std::u16string all;
    // The range runs from ァ to ヴ. ヵ and ヶ lie just past its end and, as checked above, have no
    // half-width form either.
    for (char16_t c = 0x30A1; c <= 0x30F4; ++c)
        if (c != 0x30EE && c != 0x30F0 && c != 0x30F1) all += c;  // ヮヰヱ have no half-width form
    // The text is built in UTF-16, where each of these characters is one unit, and then converted
    // to the UTF-8 that the functions take.
    const std::string allKana = Utf16ToUtf8(all);
    EXPECT_EQ(ToWide(ToNarrow(allKana)), allKana);
    // The opposite round trip: ASCII, digits, blanks and a letter with a separate mark come back
    // as they were.
    EXPECT_EQ(ToNarrow(ToWide("ABC 123 ｶﾞｯﾂ")), "ABC 123 ｶﾞｯﾂ");
}

}  // namespace
}  // namespace kestrova
