#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <string>

#include "ui/bet/BetWindowFixture.h"

namespace kestrova::test {

// The button of a toolbar key of the bet window.
inline QToolButton* toolButton(frmKaime* w, const char* key) {
    return qobject_cast<QToolButton*>(w->toolbar()->widgetForAction(w->toolAction(QString::fromLatin1(key))));
}

// The race `presses` presses of ▶ on from the window's race (by post time); fails the test when
// there are not that many.
inline void RaceAfterNextPresses(frmKaime* w, int presses, std::string& race) {
    race = w->raceKey();
    for (int i = 0; i < presses; ++i) {
        const auto next = w->raceIndex().nextByTime(race);
        ASSERT_TRUE(next) << i;
        race = *next;
    }
}

// The bet window in the main window's area, as the program shows it.
class BetWindowInAreaTest : public BetWindowTest {
protected:
    void SetUp() override {
        BetWindowTest::SetUp();
        area.resize(1400, 900);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area, 30000));  // a busy machine may map it late
        // The keyboard's window, as the main window is for the user.
        QApplication::setActiveWindow(&area);
        MainWindows::setContext(&registry, &area);
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flush();
        MainWindows::setContext(&registry, nullptr);
        BetWindowTest::TearDown();
    }
    frmKaime* openInArea(const std::string& key) {
        frmKaime* w = open(key);
        if (w) {
            QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            EXPECT_NE(sub, nullptr);
            if (sub) area.setActiveSubWindow(sub);
            QApplication::setActiveWindow(&area);
            // The keyboard where a click in the purchase list left it.
            if (auto* list = w->findChild<QWidget*>(QStringLiteral("GridKaimeLst"))) list->setFocus();
            flush();
        }
        return w;
    }
    // Runs `during` while the window changes to the next race; true when it ran while the change
    // was still going on.
    static bool duringANextRace(frmKaime* w, const std::function<void()>& during) {
        bool ranDuringChange = false;
        QMetaObject::invokeMethod(
            w,
            [w, during, &ranDuringChange] {
                ranDuringChange = w->busy();
                during();
            },
            Qt::QueuedConnection);
        w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
        return ranDuringChange;
    }
    QMdiArea area;
};

}  // namespace kestrova::test
