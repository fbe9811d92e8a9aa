/*
 * Checks that the bet window's settings survive the path from ini file to globals and captions and
 * back. SetIniInfo reads the USE_ENV keys into CalcValue, CalcTop, CalcLeft and a captions object,
 * and PutIniInfo writes the same values out. The three arrays are shared globals, so SetUp resets
 * them before each test. LogSandbox supplies the captured log in which bad values must show up.
 */
#include <gtest/gtest.h>

#include "bet/BetGlobals.h"
#include "bet/BetSettings.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "support/LogSandbox.h"

namespace kestrova {
namespace {

class BetSettingsTest : public test::LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        // A value other than the default 1, so a test sees whether SetIniInfo really wrote the
        // default.
        CalcValue = {7, 7, 7};
        CalcTop = {};
        CalcLeft = {};
    }
    // A failed ASSERT here returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void put(const char* key, const char* value) { ASSERT_TRUE(WriteIniSetting(IniFilePath(), "USE_ENV", key, value)); }
};

TEST_F(BetSettingsTest, DefaultsWithoutKeysAndTheTenKeysWritten) {
    OddsFilterCaptions captions;
    SetIniInfo(IniFilePath(), captions);
    EXPECT_EQ(captions.bound[0], "9999");
    EXPECT_EQ(captions.bound[1], "999999");
    EXPECT_EQ(CalcValue[0], 1);
    EXPECT_EQ(CalcValue[1], 1);
    EXPECT_EQ(CalcTop, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(CalcLeft, (std::array<int32_t, 3>{0, 0, 0}));
    ASSERT_TRUE(PutIniInfo(IniFilePath(), captions));
    EXPECT_EQ(readFile(IniFilePath()),
              "[USE_ENV]\r\nOZFF=9999\r\nOZFT=999999\r\nCALC_DEFT=1\r\nCALC_DEFM=1\r\nCALC1_Top=0\r\nCALC1_Left=0\r\n"
              "CALC2_Top=0\r\nCALC2_Left=0\r\nCALC3_Top=0\r\nCALC3_Left=0\r\n");
}

TEST_F(BetSettingsTest, ValuesRoundedAndABadValueGetsItsDefaultOnly) {
    ASSERT_NO_FATAL_FAILURE(put("OZFF", " 15 "));
    ASSERT_NO_FATAL_FAILURE(put("OZFT", "2.5"));
    ASSERT_NO_FATAL_FAILURE(put("CALC_DEFT", "30"));
    ASSERT_NO_FATAL_FAILURE(put("CALC2_Left", "4200"));
    ASSERT_NO_FATAL_FAILURE(put("CALC3_Top", "1.5"));
    OddsFilterCaptions captions;
    SetIniInfo(IniFilePath(), captions);
    EXPECT_EQ(captions.bound[0], "15");
    EXPECT_EQ(captions.bound[1], "2");  // halves to even
    EXPECT_EQ(CalcValue[0], 30);
    EXPECT_EQ(CalcLeft[1], 4200);
    EXPECT_EQ(CalcTop[2], 2);

    // Empties the log first, so the count of two below covers just the two bad values.
    takeLog();
    ASSERT_NO_FATAL_FAILURE(put("OZFF", "abc"));
    ASSERT_NO_FATAL_FAILURE(put("CALC_DEFM", "x9"));
    captions = {};
    SetIniInfo(IniFilePath(), captions);
    EXPECT_EQ(captions.bound[0], "9999");  // default, and the keys after it are still read
    EXPECT_EQ(captions.bound[1], "2");
    EXPECT_EQ(CalcValue[1], 1);
    EXPECT_EQ(CalcLeft[1], 4200);
    const auto log = takeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("OZFF \"abc\""), std::string::npos);
    EXPECT_NE(log[1].find("CALC_DEFM"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
