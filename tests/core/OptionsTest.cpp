/*
 * Checks how option loading fills global variables from the ini file, how account fields are
 * encoded and loaded, and how staff accounts are recognised. Each test prepares the sandbox's ini
 * file or the globals, calls one loader or predicate, and inspects the globals or the result.
 * Account fields pass through ConvHexStr before they are stored, and SetIPATInfo undoes that when
 * it loads them.
 */
#include <gtest/gtest.h>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "support/Sandbox.h"

namespace kestrova {
namespace {

class OptionsTest : public test::Sandbox {};

TEST_F(OptionsTest, DefaultsWithoutSettings) {
    // No ini file is written first, so each value checked below is the built-in default.
    OptIniGet();
    EXPECT_EQ(IpatVoteMode, 1);
    EXPECT_EQ(AutoRefundGetMode, 1);
    EXPECT_EQ(DataAnlsOpenMode, 1);
    EXPECT_EQ(WRPOpenMode, 0);
    EXPECT_EQ(SOUZAN, Currency::fromInt(10000));
    EXPECT_EQ(KMKEISU, Currency::fromInt(10));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(OZF_F[i], Currency::fromInt(1));
        EXPECT_EQ(OZF_T[i], Currency::fromInt(999999));
    }
    EXPECT_EQ(CORVANE, 0);
    EXPECT_EQ(CORVANEHDID, 0);
    EXPECT_EQ(CORVANEHDNM, "");
    EXPECT_EQ(IpatSettleSec, 60);
}

TEST_F(OptionsTest, SettleTimeOfIpatPurchases) {
    // The accepted range is 0 to 3600 inclusive. A value outside it is not clamped: 3601 gives the
    // default of 60, not 3600.
    struct Case {
        const char* value;
        int32_t seconds;
    } cases[] = {{"5", 5}, {"0", 0}, {" 3600 ", 3600}, {"3601", 60}, {"-1", 60}, {"abc", 60}, {"", 60}};
    for (const auto& c : cases) {
        // 7 is neither the default nor an expected result, so a load that leaves the variable
        // untouched is caught.
        IpatSettleSec = 7;
        writeFile(IniFilePath(), Utf8ToCp932(std::string("[IPAT_ENV]\r\nIpatSettleSec=") + c.value + "\r\n"));
        OptIniGet();
        EXPECT_EQ(IpatSettleSec, c.seconds) << c.value;
    }
}

TEST_F(OptionsTest, BadValuesFallBackToTheirDefaultAndReadingGoesOn) {
    // Good and bad values alternate, which shows that each key falls back by itself: the garbled
    // vote mode does not stop the refund mode after it from being read.
    writeFile(IniFilePath(), Utf8ToCp932("[USE_OPT1]\r\nIpatVoteMode=auto\r\nAutoRefundGetMode=0\r\n"
                                         "SOUZAN=  \r\nKMKEISU=12.5\r\nOZF3T=abc\r\nOZF4T=500\r\n"
                                         "[USE_OPT4]\r\nCORVANE=1\r\nCORVANEHDID=99999999999\r\nCORVANEHDNM= 名前 \r\n"));
    OptIniGet();
    EXPECT_EQ(IpatVoteMode, 1) << "a garbled vote mode must never become automatic voting";
    EXPECT_EQ(AutoRefundGetMode, 0);
    EXPECT_EQ(SOUZAN, Currency::fromInt(10000));
    EXPECT_EQ(KMKEISU, *ParseCurrency("12.5"));
    // The number in the key is the array index, so OZF3T belongs to element 3 and OZF4T to element
    // 4.
    EXPECT_EQ(OZF_T[3], Currency::fromInt(999999));
    EXPECT_EQ(OZF_T[4], Currency::fromInt(500));
    EXPECT_EQ(CORVANE, 1);
    // 99999999999 does not fit a 32-bit integer, and the result is the default 0 rather than a
    // truncated number.
    EXPECT_EQ(CORVANEHDID, 0);
    EXPECT_EQ(CORVANEHDNM, "名前");
}

TEST_F(OptionsTest, ConvHexStrRoundTrip) {
    // Mode 0 encodes to hex digits and mode 1 decodes. Four characters give sixteen digits, so the
    // stored form is longer than two digits per character.
    EXPECT_EQ(ConvHexStr("AB12", 0), "3730343641423132");
    EXPECT_EQ(ConvHexStr("3730343641423132", 1), "AB12");
    EXPECT_EQ(ConvHexStr("  ", 0), "");
    EXPECT_EQ(ConvHexStr("", 1), "");
    for (const std::string s : {"K7TR2WQX", "12345678", "9999", "p@ss-w0rd"}) EXPECT_EQ(ConvHexStr(ConvHexStr(s, 0), 1), s);
    // Digits that are not hex throw instead of giving partial text, so a caller that decodes
    // stored data must be ready for the exception.
    EXPECT_THROW(ConvHexStr("37303436ZZ", 1), std::invalid_argument);
}

TEST_F(OptionsTest, SetIpatInfoLoadsTheChosenAccount) {
    const std::string ini = IniFilePath();
    WriteIniSetting(ini, "IPAT_ENV", "UseIpat", "1");
    WriteIniSetting(ini, "IPAT_ENV", "IpatInetName1", "メイン");
    // UseIpat counts from 0 while the key names count from 1, so the choice "1" loads the keys
    // that end in 2.
    WriteIniSetting(ini, "IPAT_ENV", "IpatInetID2", ConvHexStr("AB12CD34", 0));
    WriteIniSetting(ini, "IPAT_ENV", "IpatKanyuNo2", ConvHexStr("12345678", 0));
    WriteIniSetting(ini, "IPAT_ENV", "IpatAnNo2", ConvHexStr("1234", 0));
    WriteIniSetting(ini, "IPAT_ENV", "IpatParsNo2", ConvHexStr("5678", 0));
    IpatAcctName = "before";
    SetIPATInfo();
    EXPECT_EQ(IpatAcctNo, "1");
    EXPECT_EQ(IpatAcctName, "口座B");
    EXPECT_EQ(IpatInetId, "AB12CD34");
    EXPECT_EQ(IpatKanyuNo, "12345678");
    EXPECT_EQ(IpatAnNo, "1234");
    EXPECT_EQ(IpatParsNo, "5678");
    // The names of all three accounts are loaded, whichever is chosen. Those absent from the file
    // get a default name, which is also where the chosen account's name comes from.
    EXPECT_EQ(IpatAcctNames, (std::array<std::string, 3>{"メイン", "口座B", "口座C"}));

    // No account chosen: the fields are emptied and the display name stays.
    WriteIniSetting(ini, "IPAT_ENV", "UseIpat", " ");
    SetIPATInfo();
    EXPECT_EQ(IpatAcctNo, "");
    EXPECT_EQ(IpatAcctName, "口座B");
    EXPECT_EQ(IpatInetId, "");

    // A damaged stored field: nothing of the account is half-loaded, and the value is not logged.
    WriteIniSetting(ini, "IPAT_ENV", "UseIpat", "1");
    WriteIniSetting(ini, "IPAT_ENV", "IpatKanyuNo2", "7046XYZ9");
    SetIPATInfo();
    // The stored ID is still readable, yet it must end up empty because another field of the same
    // account failed to decode.
    EXPECT_EQ(IpatInetId, "");
    EXPECT_EQ(IpatKanyuNo, "");
}

TEST_F(OptionsTest, StaffAccountsCompareExactly) {
    // Either the account ID or the mail address is enough by itself, and both are compared with
    // letter case.
    IpatInetId = "ZN4HM8PD";
    MemberMail.clear();
    EXPECT_TRUE(IsAdminUser());
    IpatInetId = "zn4hm8pd";
    EXPECT_FALSE(IsAdminUser());
    // The ID left from the step above does not match, so this result comes from the mail address.
    MemberMail = "op@kestrova.jp";
    EXPECT_TRUE(IsAdminUser());
    MemberMail = "OP@kestrova.jp";
    EXPECT_FALSE(IsAdminUser());
    // These values live in globals, not in the fixture, so the test empties them itself.
    IpatInetId.clear();
    MemberMail.clear();
}

}  // namespace
}  // namespace kestrova
