/*
 * Checks how the main window's settings pass between the ini file and the globals MosFlag, OZCHK,
 * KJN_MODE, SNDTIM, TFJV_Path and TFJV_SGN. A test writes ini text in CP932, or lets PutIniInfo
 * write it, and SetIniInfo then fills the globals and returns the window placement. The globals
 * outlive a test, so the fixture sets them before and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Encoding.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "ui/LoggedUiSandbox.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainSettings.h"

namespace kestrova {
namespace {

class MainSettingsTest : public test::LoggedUiSandbox {
protected:
    // The numbers 7 and 9 and the text "old" are neither defaults nor values used in the ini
    // texts, so a global the reading skipped can be told from one it set.
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        setGlobals(7, Currency::fromInt(9), 7, 7, "old", "old");
    }
    void TearDown() override {
        setGlobals(0, Currency(), 0, 0, "", "000");
        LoggedUiSandbox::TearDown();
    }
    static void setGlobals(int16_t mos, Currency oz, int16_t kjn, int16_t snd, const std::string& path,
                           const std::string& sgn) {
        MosFlag = mos;
        OZCHK = oz;
        KJN_MODE = kjn;
        SNDTIM = snd;
        TFJV_Path = path;
        TFJV_SGN.fill(sgn);
    }
    void writeIni(const std::string& utf8) { writeFile(IniFilePath(), Utf8ToCp932(utf8)); }
};

TEST_F(MainSettingsTest, BlankKeysGiveDefaultsAndAMaximisedWindow) {
    writeIni("[SYS_ENV]\r\nM_Top=\r\nMOS= \r\n[USE_ENV]\r\nOZCHK=\r\n");
    const MainPlacement p = MainSettings::SetIniInfo();
    EXPECT_TRUE(p.maximise);
    // A zero member means that the file gave no value for it.
    EXPECT_FALSE(p.top || p.left || p.width || p.height);
    EXPECT_EQ(MosFlag, 0);
    EXPECT_EQ(OZCHK, Currency());
    EXPECT_EQ(KJN_MODE, 0);
    EXPECT_EQ(SNDTIM, 0);
    EXPECT_EQ(TFJV_Path, "");
    for (const auto& sgn : TFJV_SGN) EXPECT_EQ(sgn, "000");
}

TEST_F(MainSettingsTest, ValuesAreTrimmedAndConverted) {
    writeIni(
        "[SYS_ENV]\r\nM_Top=1500\r\nMOS=1\r\n[USE_ENV]\r\nOZCHK= 12.5 \r\nKJN_MODE=1\r\nSNDTIM=10\r\n"
        "[USE_OPT5]\r\nTFJV_Path=C:\\TFJV\\\r\nTFJV_SGN3=107\r\n");
    const MainPlacement p = MainSettings::SetIniInfo();
    EXPECT_FALSE(p.maximise);
    EXPECT_EQ(p.top, 1500);
    EXPECT_FALSE(p.left || p.width || p.height);  // blank: the designed value stays
    EXPECT_EQ(MosFlag, 1);
    EXPECT_EQ(OZCHK.toString(), "12.5");
    EXPECT_EQ(KJN_MODE, 1);
    EXPECT_EQ(SNDTIM, 10);
    EXPECT_EQ(TFJV_Path, "C:\\TFJV\\");
    EXPECT_EQ(TFJV_SGN[0], "000");
    // Index 0 belongs to the key TFJV_SGN2, so TFJV_SGN3 lands at index 1. The absent TFJV_SGN2
    // turned "old" into the default "000".
    EXPECT_EQ(TFJV_SGN[1], "107");
}

TEST_F(MainSettingsTest, TextInANumberKeyEndsTheReadingThere) {
    // M_Top stands before the bad MOS and is kept; the valid SNDTIM=10 comes after it and is not
    // taken.
    writeIni("[SYS_ENV]\r\nM_Top=15\r\nMOS=abc\r\n[USE_ENV]\r\nSNDTIM=10\r\n");
    const MainPlacement p = MainSettings::SetIniInfo();
    EXPECT_EQ(p.top, 15);
    EXPECT_EQ(MosFlag, 7);  // the bad key and every later one keep their values
    EXPECT_EQ(SNDTIM, 7);
    EXPECT_EQ(TFJV_Path, "old");
    EXPECT_NE(logText().find("frmMain:SetIniInfo<<Type mismatch (MOS)>>"), std::string::npos);
}

TEST_F(MainSettingsTest, PutIniInfoWritesTheSixteenKeysInOrder) {
    // Raw currency counts ten-thousandths: 125000 / 10000 = 12.5, the text expected in the file.
    setGlobals(1, Currency::fromRaw(125000), 2, 10, "/opt/tfjv", "000");
    TFJV_SGN[6] = "212";
    MainSettings::PutIniInfo(1500, 3000, 15360, 10800);
    EXPECT_EQ(Cp932ToUtf8(readFile(IniFilePath())),
              "[SYS_ENV]\r\nM_Top=1500\r\nM_Left=3000\r\nM_Width=15360\r\nM_Height=10800\r\nMOS=1\r\n"
              "[USE_ENV]\r\nOZCHK=12.5\r\nKJN_MODE=2\r\nSNDTIM=10\r\n"
              "[USE_OPT5]\r\nTFJV_Path=/opt/tfjv\r\nTFJV_SGN2=000\r\nTFJV_SGN3=000\r\nTFJV_SGN4=000\r\n"
              "TFJV_SGN5=000\r\nTFJV_SGN6=000\r\nTFJV_SGN7=000\r\nTFJV_SGN8=212\r\n");
    // What was written reads back the same.
    setGlobals(0, Currency(), 0, 0, "", "");
    // The globals were emptied just before, so matching values can come from the file alone.
    const MainPlacement p = MainSettings::SetIniInfo();
    EXPECT_EQ(p.left, 3000);
    EXPECT_EQ(p.height, 10800);
    EXPECT_EQ(OZCHK.toString(), "12.5");
    EXPECT_EQ(TFJV_SGN[6], "212");
}

}  // namespace
}  // namespace kestrova
