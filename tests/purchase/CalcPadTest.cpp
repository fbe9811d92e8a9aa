#include <gtest/gtest.h>

#include "PurchaseFixture.h"
#include "purchase/CalcPad.h"

namespace kestrova::test {
namespace {

TEST_F(PurchaseTest, KeypadModesLimitsAndZero) {
    CalcPad pad;
    CalcMode = 0;
    CalcValue[0] = 1;
    pad.load();
    EXPECT_EQ(pad.display(), "1");
    EXPECT_EQ(pad.unit(), "00円");
    pad.clear();
    pad.digit(7);
    pad.digit(0);
    EXPECT_EQ(pad.display(), "70");
    for (int d : {9, 9, 9}) pad.digit(d);
    EXPECT_EQ(pad.display(), "7099");  // four digits at most

    CalcMode = 2;
    CalcValue[2] = 99999;
    pad.load();
    EXPECT_EQ(pad.unit(), "倍");
    pad.digit(9);
    pad.digit(9);
    EXPECT_EQ(pad.display(), "999999");

    pad.clear();
    EXPECT_EQ(pad.confirm(100, 200), CalcPad::Outcome::Open);
    EXPECT_EQ(shown(), std::vector<std::string>{"０は設定できません。"});
    EXPECT_EQ(CalcValue[2], 99999);

    // Start values the display cannot hold start at 1.
    for (int32_t bad : {-5, 0, 12345}) {
        CalcMode = 1;
        CalcValue[1] = bad;
        pad.load();
        EXPECT_EQ(pad.display(), "1") << bad;
    }
}

TEST_F(PurchaseTest, KeypadConfirmCancelAndPositionSlots) {
    CalcPad pad;
    CalcMode = 1;
    CalcPosIndex = 2;
    CalcValue[1] = 3;
    pad.load();
    pad.digit(5);
    EXPECT_EQ(pad.confirm(300, 400), CalcPad::Outcome::Confirmed);
    EXPECT_EQ(CalcValue[1], 35);
    EXPECT_EQ(CalcTop[2], 300);
    EXPECT_EQ(CalcLeft[2], 400);
    pad.load();
    EXPECT_EQ(pad.cancel(10, 20), CalcPad::Outcome::Cancelled);  // also what a system close does
    EXPECT_EQ(CalcValue[2], -1);
    EXPECT_EQ(CalcValue[1], 35);
    EXPECT_EQ(CalcTop[2], 10);
}

TEST_F(PurchaseTest, KeypadButtonsOfBoundsAndAmount) {
    addWithOdds({"5.0", "12.0", "30.0"});
    area.lblOZF = {"abc", "999999"};
    host.keypad = [] {
        EXPECT_EQ(CalcMode, 2);
        EXPECT_EQ(CalcValue[2], 1);  // a bound that is not a number opens at 1
        CalcValue[2] = 12;
    };
    area.cmdCalc_Click(0);
    EXPECT_EQ(CalcPosIndex, 0);
    EXPECT_EQ(area.lblOZF[0], "12");
    EXPECT_EQ(area.captions().lblFTENSU, "2");
    host.keypad = [] { CalcValue[2] = -1; };
    area.cmdCalc_Click(1);
    EXPECT_EQ(area.lblOZF[1], "999999");
    EXPECT_EQ(CalcValue[2], 1);

    area.txtKIN = "3";
    host.keypad = [] {
        EXPECT_EQ(CalcMode, 0);
        CalcValue[0] = 25;
    };
    area.cmdCalc_Click(2);
    EXPECT_EQ(area.txtKIN, "25");
    EXPECT_EQ(host.focus.back(), "cmdKIN");
    EXPECT_EQ(CalcValue[0], 25);  // the next amount keypad opens at 25
    host.keypad = [] { CalcValue[2] = -1; };
    area.txtKIN = "4";
    area.cmdCalc_Click(2);
    EXPECT_EQ(area.txtKIN, "4");
    EXPECT_EQ(CalcValue[2], 1);
}

}  // namespace
}  // namespace kestrova::test
