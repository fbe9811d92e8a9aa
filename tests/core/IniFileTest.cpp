/*
 * Exercises reading and writing of ini settings on real files in a sandbox folder, then the
 * conversion of setting text to a typed value. Tests put raw bytes on disk or go through
 * WriteIniSetting, and check the result through get() or by comparing the whole file. Files hold
 * CP932 while the calls take and return UTF-8, so expected file contents with Japanese text are
 * converted before comparison.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "core/Encoding.h"
#include "core/IniFile.h"
#include "support/Sandbox.h"

namespace kestrova {
namespace {

class IniFileTest : public test::Sandbox {
protected:
    std::string ini() const { return path("Kestrova.Ini"); }
    // The output starts as "unset", so a lookup that returns true without filling it shows up as a
    // wrong value instead of passing for an empty one.
    std::string get(const char* section, const char* key, const char* def = "") {
        std::string v = "unset";
        EXPECT_TRUE(GetIniSetting(ini(), section, key, def, v));
        return v;
    }
};

TEST_F(IniFileTest, PrivateProfileReadingRules) {
    writeFile(ini(), Utf8ToCp932("[SYS_ENV]\r\n"
                                 "  REVNIW =  10  \r\n"
                                 "Quoted=\"  a b \"\r\n"
                                 "Single='x'\r\n"
                                 "Half=\"open\r\n"
                                 "Empty=\r\n"
                                 "Name=中山競馬場\r\n"
                                 "dup=first\r\n"
                                 "DUP=second\r\n"
                                 "[use_env]\r\n"
                                 "UD=a@b.jp\r\n"
                                 "[SYS_ENV]\r\n"
                                 "Later=1\r\n"));
    EXPECT_EQ(get("SYS_ENV", "REVNIW"), "10");
    EXPECT_EQ(get("sys_env", "revniw"), "10");  // sections and keys ignore letter case
    EXPECT_EQ(get("SYS_ENV", "Quoted"), "  a b ");
    EXPECT_EQ(get("SYS_ENV", "Single"), "x");
    // An opening quote with no closing partner is part of the value; quotes are stripped as a
    // pair.
    EXPECT_EQ(get("SYS_ENV", "Half"), "\"open");
    EXPECT_EQ(get("SYS_ENV", "Empty", "9"), "9");  // an empty value gives the default
    EXPECT_EQ(get("SYS_ENV", "Missing", "9"), "9");
    EXPECT_EQ(get("SYS_ENV", "Missing"), "");
    EXPECT_EQ(get("SYS_ENV", "Name"), "中山競馬場");
    // "Dup" matches both spellings in the section, and the earlier line wins.
    EXPECT_EQ(get("SYS_ENV", "Dup"), "first");
    EXPECT_EQ(get("USE_ENV", "UD"), "a@b.jp");
    EXPECT_EQ(get("NO_SECTION", "UD", "d"), "d");
    std::string v;
    // A missing file counts as a successful lookup that yields the default, not as a failure.
    EXPECT_TRUE(GetIniSetting(path("missing.ini"), "A", "B", "x", v));
    EXPECT_EQ(v, "x");
}

TEST_F(IniFileTest, LongValuesReadBackWhole) {
    // A folder path far longer than a fixed read buffer, with double-byte characters throughout:
    // what is written is what is read, byte for byte.
    std::string folder = "/home/利用者";
    while (Utf8ToCp932(folder).size() < 590) folder += "/競馬データ保存フォルダ_ＴＡＲＧＥＴ";
    folder += "/最終";
    // In CP932 the root takes 12 bytes and each added piece 36, so the loop ends after 17 pieces
    // at 624 bytes, and the tail makes 629.
    ASSERT_GT(Utf8ToCp932(folder).size(), 600u);
    ASSERT_TRUE(WriteIniSetting(ini(), "SYS_ENV", "TFJVPATH", folder));
    EXPECT_EQ(get("SYS_ENV", "TFJVPATH"), folder);
    // The long line is put on disk directly, which tests the reader without the writer.
    writeFile(ini(), "[A]\r\nlong=" + std::string(5000, 'z') + "\r\n");
    EXPECT_EQ(get("A", "long"), std::string(5000, 'z'));
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndRoundTripJapanese) {
    writeFile(ini(), "; settings\r\n[USE_ENV]\r\nUD=old@x.jp\r\n\r\n[SYS_ENV]\r\nREVNIW=9\r\n");
    // The match ignores letter case, but the replaced line takes the caller's spelling: UD becomes
    // ud, while the section header stays as it was.
    ASSERT_TRUE(WriteIniSetting(ini(), "use_env", "ud", "new@x.jp"));
    ASSERT_TRUE(WriteIniSetting(ini(), "USE_ENV", "UP", "秘密"));
    ASSERT_TRUE(WriteIniSetting(ini(), "IPAT_ENV", "IpatInetName1", "口座Ａ"));
    // A new key goes after the last setting of its section, before the blank line, and a new
    // section goes at the end of the file.
    EXPECT_EQ(readFile(ini()), Utf8ToCp932("; settings\r\n[USE_ENV]\r\nud=new@x.jp\r\nUP=秘密\r\n\r\n"
                                           "[SYS_ENV]\r\nREVNIW=9\r\n[IPAT_ENV]\r\nIpatInetName1=口座Ａ\r\n"));
    EXPECT_EQ(get("IPAT_ENV", "IpatInetName1"), "口座Ａ");
    EXPECT_EQ(get("USE_ENV", "UD"), "new@x.jp");
    struct stat st {};
    ASSERT_EQ(stat(ini().c_str(), &st), 0);
    // After the writes the file must be readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniFileTest, RefusesValuesAndKeysThatWouldBreakTheFile) {
    writeFile(ini(), "[A]\r\nk=v\r\n");
    // Each entry would change how the file parses. The value "v\r\n[B]" would open a section B,
    // and the key "k=x" would read back as key k with value "x=v".
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } bad[] = {
        {"A", "k", "v\r\n[B]"}, {"A", "k", "v\n"}, {"A", "k]", "v"}, {"A", "k=x", "v"},
        {"A", "k\n", "v"},      {"A]", "k", "v"},  {"", "k", "v"},   {"A", "", "v"},
    };
    for (const auto& b : bad) EXPECT_FALSE(WriteIniSetting(ini(), b.section, b.key, b.value)) << b.key << b.value;
    EXPECT_EQ(readFile(ini()), "[A]\r\nk=v\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotReplaced) {
    writeFile(ini(), "[A]\r\nk=v\r\n[IPAT_ENV]\r\nUseIpat=0\r\n");
    ASSERT_EQ(chmod(ini().c_str(), 0), 0);
    if (std::FILE* f = std::fopen(ini().c_str(), "rb")) {  // the super-user reads it anyway
        std::fclose(f);
        // The mode is restored before the skip because GTEST_SKIP returns from the test at once.
        chmod(ini().c_str(), 0600);
        GTEST_SKIP() << "file permissions do not apply to this user";
    }
    // A write has to carry the other settings over, so it must fail when it cannot read them;
    // otherwise UseIpat would be lost.
    EXPECT_FALSE(WriteIniSetting(ini(), "A", "k", "new"));
    ASSERT_EQ(chmod(ini().c_str(), 0600), 0);
    EXPECT_EQ(readFile(ini()), "[A]\r\nk=v\r\n[IPAT_ENV]\r\nUseIpat=0\r\n");
}

TEST(IniConvert, ConvValueTypeByTargetType) {
    // The type held by the variant before the call selects the conversion, so the test assigns a
    // fresh value whenever it changes type.
    IniValue v = int16_t{5};
    ConvValueType(v, "2.5");
    EXPECT_EQ(std::get<int16_t>(v), 2);  // halves go to the even neighbour
    ConvValueType(v, "3.5");
    EXPECT_EQ(std::get<int16_t>(v), 4);
    ConvValueType(v, "abc");
    EXPECT_EQ(std::get<int16_t>(v), 0);
    ConvValueType(v, "70000");  // out of range: unchanged
    EXPECT_EQ(std::get<int16_t>(v), 0);
    v = Currency{};
    ConvValueType(v, "1,234.5");
    // Raw currency counts ten-thousandths: 1,234.5 times 10000 is 12345000. The thousands comma is
    // accepted.
    EXPECT_EQ(std::get<Currency>(v), Currency::fromRaw(12345000));
    v = IniDate{};
    ConvValueType(v, "2026/03/21");
    EXPECT_EQ(std::get<IniDate>(v), (IniDate{2026, 3, 21}));
    // An impossible date leaves the variant empty, so it no longer holds a date type.
    ConvValueType(v, "2026/02/30");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    v = std::string();
    // A string target takes the text as it is, blanks included.
    ConvValueType(v, " x ");
    EXPECT_EQ(std::get<std::string>(v), " x ");
}

}  // namespace
}  // namespace kestrova
