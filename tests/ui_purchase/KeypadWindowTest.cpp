// The amount keypad window on its own: OK, a cancel by the window's close.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "purchase/CalcPad.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova::test {
namespace {

TEST(KeypadWindowTest, ConfirmsCancelsAndTreatsACloseAsCancel) {
    CalcMode = 0;
    CalcPosIndex = 2;
    CalcValue = {25, 1, 1};
    {
        frmCalc pad(nullptr);
        EXPECT_EQ(pad.txtNum->text(), "25");
        EXPECT_EQ(pad.lblYEN->text(), QString::fromUtf8("00円"));
        QTest::mouseClick(pad.cmdCLS, Qt::LeftButton);
        QTest::mouseClick(pad.cmdNum[7], Qt::LeftButton);
        QTest::mouseClick(pad.cmdNum[0], Qt::LeftButton);
        EXPECT_EQ(pad.txtNum->text(), "70");
        QTest::mouseClick(pad.CmdOK, Qt::LeftButton);
        EXPECT_EQ(CalcValue[0], 70);
        EXPECT_EQ(pad.result(), QDialog::Accepted);
    }
    {
        frmCalc pad(nullptr);
        pad.show();
        QTest::mouseClick(pad.cmdNum[5], Qt::LeftButton);
        pad.close();  // the system's close
        EXPECT_EQ(CalcValue[2], -1);
        EXPECT_EQ(CalcValue[0], 70);
    }
    CalcValue[2] = 1;
}

}  // namespace
}  // namespace kestrova::test
