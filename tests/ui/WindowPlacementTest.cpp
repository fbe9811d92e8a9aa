// Where windows open: beside a field, inside the main window's area, and the main window on its
// screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QPointer>
#include <QTest>

#include <vector>

#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowPlacement.h"
#include "ui/main/MainWindows.h"

namespace kestrova {
namespace {

TEST(WindowPlacementTest, InsideMovesOnlyAsFarAsTheEdgesNeed) {
    const QRect bounds(0, 0, 1600, 900);
    struct Case {
        QPoint wanted;
        QSize size;
        QPoint expected;
    };
    const Case cases[] = {
        {{282, 0}, {1000, 840}, {282, 0}},   // fits where wanted
        {{282, 0}, {1400, 840}, {200, 0}},   // past the right edge: moved left just enough
        {{-380, -20}, {1400, 840}, {0, 0}},  // never at a negative place
        {{282, 100}, {1700, 1000}, {0, 0}},  // larger than the area: at its corner
        {{1590, 890}, {100, 100}, {1500, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::inside(c.wanted, c.size, bounds), c.expected)
            << c.wanted.x() << "," << c.wanted.y();
    EXPECT_EQ(WindowPlacement::inside({0, 0}, {50, 50}, QRect(100, 200, 400, 300)), QPoint(100, 200));
}

TEST(WindowPlacementTest, BesideTheFieldRightThenLeftThenBelowOrAbove) {
    const QRect screen(0, 0, 1366, 768);
    const QSize pad(200, 260);
    struct Case {
        const char* what;
        QRect field;
        QPoint expected;
    };
    const Case cases[] = {
        {"right of it", {400, 300, 80, 24}, {480, 300}},
        {"left of it at the right edge", {1200, 300, 80, 24}, {1000, 300}},
        {"right of it, lifted off the bottom", {400, 700, 80, 24}, {480, 508}},
        {"below a field as wide as the screen", {0, 100, 1366, 24}, {0, 124}},
        {"above a wide field at the bottom", {0, 700, 1366, 24}, {0, 440}},
    };
    for (const Case& c : cases) {
        const QPoint at = WindowPlacement::beside(c.field, pad, screen);
        EXPECT_EQ(at, c.expected) << c.what;
        EXPECT_TRUE(screen.contains(QRect(at, pad))) << c.what;
    }
}

TEST(WindowPlacementTest, MainWindowGrowsToWhatItMustHoldOrIsMaximised) {
    const QSize needed(1720, 980);
    struct Case {
        const char* what;
        QRect wanted, screen;
        QRect expected;
        bool maximise;
    };
    const Case cases[] = {
        {"designed size on a large screen", {0, 0, 1720, 980}, {0, 0, 1920, 1080}, {0, 0, 1720, 980}, false},
        {"a saved small window grows and stays on the screen",
         {400, 300, 1024, 720},
         {0, 0, 1920, 1080},
         {200, 100, 1720, 980},
         false},
        {"a saved larger window keeps its size",
         {10, 10, 1800, 1000},
         {0, 0, 1920, 1080},
         {10, 10, 1800, 1000},
         false},
        {"a place off the screen comes back",
         {-500, -50, 1720, 980},
         {0, 0, 1920, 1080},
         {0, 0, 1720, 980},
         false},
        {"the sample display", {0, 0, 1720, 980}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, true},
        {"a laptop", {0, 0, 1024, 720}, {0, 0, 1366, 768}, {0, 0, 1366, 768}, true},
    };
    for (const Case& c : cases) {
        bool maximise = !c.maximise;
        EXPECT_EQ(WindowPlacement::mainWindow(c.wanted, needed, c.screen, maximise), c.expected) << c.what;
        EXPECT_EQ(maximise, c.maximise) << c.what;
    }
}

class AreaPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        area.resize(1000, 700);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        MainWindows::setContext(&registry, &area);
    }
    void TearDown() override { MainWindows::setContext(nullptr, nullptr); }
    // A window that placed itself at `at` before it is shown in the area, as the bet window does.
    QMdiSubWindow* open(const QSize& size, const QPoint& at) {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setMinimumSize(size);
        w->move(at);
        MainWindows::ShowInArea(w);
        QCoreApplication::processEvents();
        return qobject_cast<QMdiSubWindow*>(w->parentWidget());
    }
    QMdiArea area;
    QtWindowRegistry registry;
};

TEST_F(AreaPlacementTest, AWindowOpensWhereItPlacedItselfButNeverPastTheAreasEdge) {
    const QRect visible = area.viewport()->rect();
    QMdiSubWindow* small = open({300, 200}, {282, 40});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pos(), QPoint(282, 40));
    // Wider than the room right of its place: moved left, wholly inside.
    QMdiSubWindow* wide = open({850, 400}, {282, 0});
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(visible.contains(wide->geometry())) << wide->x() << "," << wide->y();
    EXPECT_GE(wide->x(), 0);
    // A place left of or above the area is never taken.
    QMdiSubWindow* off = open({200, 200}, {-380, -50});
    EXPECT_EQ(off->pos(), QPoint(0, 0));
}

TEST_F(AreaPlacementTest, AWindowLargerThanTheAreaStartsAtItsCornerAndTheAreaScrolls) {
    QMdiSubWindow* big = open({1400, 840}, {282, 0});
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->pos(), QPoint(0, 0));
    QCoreApplication::processEvents();
    EXPECT_GT(area.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
}

TEST_F(AreaPlacementTest, AClosingWindowHandsTheFrontToTheWindowUsedBeforeIt) {
    // The side panel first, the bet window over its right part, then a window opened from the
    // bet window (analysis, odds) that the user closes again.
    QMdiSubWindow* panel = open({280, 600}, {0, 0});
    QMdiSubWindow* bet = open({700, 600}, {200, 0});
    area.setActiveSubWindow(bet);
    QMdiSubWindow* opened = open({300, 200}, {400, 100});
    area.setActiveSubWindow(opened);
    opened->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(area.activeSubWindow(), bet);
    const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.last(), bet);
    EXPECT_NE(order.last(), panel);
}

// A first race opening as a new user makes it: the side panel made anew after the account is set,
// the calendar closed when the bet window opens over the panel's right part, the analysis window
// opened from the bet window, then, after a message box that took the activation away from the
// main window, the user-settings window. Closed again, they hand the front back to the window
// they were opened over, never to the side panel.
TEST_F(AreaPlacementTest, WindowsOpenedOverTheBetWindowGiveItTheFrontBackWhenTheyClose) {
    for (bool settingsFirst : {true, false}) {
        SCOPED_TRACE(settingsFirst ? "settings window closed first" : "analysis window closed first");
        QPointer<QMdiSubWindow> panel = open({280, 600}, {0, 0});
        QPointer<QMdiSubWindow> calendar = open({600, 600}, {282, 0});
        area.setActiveSubWindow(calendar);
        panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        panel = open({280, 600}, {0, 0});
        area.setActiveSubWindow(panel);
        calendar->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QMdiSubWindow* bet = open({700, 600}, {200, 0});
        area.setActiveSubWindow(bet);
        QPointer<QMdiSubWindow> analysis = open({600, 500}, {250, 0});
        area.setActiveSubWindow(analysis);
        // The message box: another window takes the activation and goes; none has it then.
        {
            QWidget box;
            box.show();
            QApplication::setActiveWindow(&box);
            QCoreApplication::processEvents();
        }
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        QPointer<QMdiSubWindow> settings = open({700, 400}, {280, 0});
        // The user clicks the settings window's button: the main window is active again.
        QApplication::setActiveWindow(&area);
        QTest::mouseClick(settings->widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(analysis && settings);
        for (QMdiSubWindow* w : settingsFirst ? std::vector<QMdiSubWindow*>{settings, analysis}
                                              : std::vector<QMdiSubWindow*>{analysis, settings}) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(order.isEmpty());
        EXPECT_EQ(order.last(), bet) << "the panel is in front: " << (order.last() == panel);
        EXPECT_EQ(area.activeSubWindow(), bet);
        for (QMdiSubWindow* w : area.subWindowList()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace kestrova
