// The amount keypad on a 1600×1000 and on a 1366×768 screen (tests/fixtures/screens): opened from
// an amount box near the screen's bottom right corner, or lower than the screen (a bet window that
// the main area scrolls), it lies wholly on the screen of the box.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "bet/BetGlobals.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova {
namespace {

TEST(KeypadScreensTest, TheKeypadLiesWhollyOnTheScreenOfItsField) {
    const int16_t mode = CalcMode;
    const int16_t slot = CalcPosIndex;
    for (const char* name : {"left", "middle"}) {
        QScreen* screen = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->name() == QLatin1String(name)) screen = s;
        ASSERT_NE(screen, nullptr) << name;
        const QRect area = screen->availableGeometry();
        // The box's top left from the screen's bottom right corner.
        for (const QPoint fromCorner : {QPoint(-120, -40), QPoint(-400, -12), QPoint(-500, 60)}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(fromCorner.x()) + "," + std::to_string(fromCorner.y()));
            QWidget window;
            window.setScreen(screen);
            window.setGeometry(QRect(area.bottomRight() + fromCorner - QPoint(10, 10), QSize(120, 44)));
            auto* amount = new QLineEdit(&window);
            amount->setObjectName("txtKIN");
            amount->setGeometry(10, 10, 80, 24);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            CalcMode = 0;
            CalcPosIndex = 2;
            QRect part;
            frmCalc pad(frmCalc::fieldOf(&window, part), &window, part);
            pad.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
            const QRect frame = pad.frameGeometry();
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                              << frame.height() << " on " << area.width() << "x" << area.height();
            pad.close();
        }
    }
    CalcMode = mode;
    CalcPosIndex = slot;
}

}  // namespace
}  // namespace kestrova
