// The bet window on an X display of its own (xvfb-run, Qt's xcb platform), its keys and clicks
// sent through the X server with xdotool, as a person's reach it: Qt's own key scheme of X11 and
// the events as the X server delivers them, which a window test sending events to the widget
// does not see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/bet/BetWindowInAreaFixture.h"

namespace kestrova {
namespace {

using test::toolButton;

constexpr const char* kRace11 = "2026032206020811";
constexpr int kLimitMs = 60000;

// Counts the presses of Ctrl+F4 that reach the program: each is offered to the widget with the
// keyboard (a shortcut override) before any shortcut acts on it.
class CtrlF4Count : public QObject {
public:
    CtrlF4Count() { qApp->installEventFilter(this); }
    ~CtrlF4Count() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Offered up the widget's parents, the same press keeps its time.
        if (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::ControlModifier) &&
            m_last != key->timestamp()) {
            m_last = key->timestamp();
            ++count;
        }
        return false;
    }

private:
    quint64 m_last = 0;
};

// A close of `frame` asked for and refused: the frame stays, the asks are counted.
class RefusedCloses : public QObject {
public:
    explicit RefusedCloses(QWidget* frame) { frame->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        ++count;
        event->ignore();
        return true;
    }
};

class BetWindowX11InputTest : public test::BetWindowInAreaTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool";
        ASSERT_NO_FATAL_FAILURE(test::BetWindowInAreaTest::SetUp());
        // The X server's keyboard goes to the main window, as to the user's.
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area, kLimitMs));
    }

    // Runs xdotool with `args` against the test's display; true when it ran through.
    static bool xdotool(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        return p.waitForFinished(kLimitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Presses Ctrl+F4 on the X server's keyboard and waits until the program has received it.
    bool pressCtrlF4() {
        CtrlF4Count keys;
        if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F4")})) return false;
        return waitFor([&] { return keys.count > 0; });
    }

    bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < kLimitMs) {
            flush();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return done();
    }

    // The window's widgets that can take the keyboard, and the frame; each as it is found again
    // in another bet window (its class and its place among the window's children of that class).
    struct Holder {
        QByteArray className;
        int index;
    };
    static std::vector<Holder> keyboardHolders(frmKaime* w) {
        std::vector<Holder> holders;
        std::map<QByteArray, int> seen;
        for (QWidget* child : w->findChildren<QWidget*>()) {
            const QByteArray name = child->metaObject()->className();
            const int index = seen[name]++;
            if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(w) && child->isEnabled())
                holders.push_back({name, index});
        }
        return holders;
    }
    static QWidget* holder(frmKaime* w, const Holder& h) {
        int index = 0;
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->metaObject()->className() == h.className && index++ == h.index) return child;
        return nullptr;
    }
};

// Ctrl+F4 on the keyboard closes the bet window with the keyboard anywhere in it: in any widget
// that can take it, or in the frame, where a race change keeps it while the window is disabled.
// Each close is refused by the test, so one window serves all.
TEST_F(BetWindowX11InputTest, CtrlF4OnTheKeyboardClosesTheWindowFromEveryWidgetInIt) {
    frmKaime* w = openInArea(kRace11);
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    const std::vector<Holder> holders = keyboardHolders(w);
    ASSERT_GT(holders.size(), 10u);
    RefusedCloses closes(frame);
    for (size_t i = 0; i <= holders.size(); ++i) {
        const bool inFrame = i == holders.size();
        QWidget* target = inFrame ? frame : holder(w, holders[i]);
        ASSERT_NE(target, nullptr);
        SCOPED_TRACE(inFrame ? std::string("the frame of the disabled window")
                             : holders[i].className.toStdString() + " " + std::to_string(holders[i].index) +
                                   " (" + target->objectName().toStdString() + ")");
        // A widget that hands the keyboard to another (its focus proxy) is tried as that one.
        if (target->focusProxy()) continue;
        if (inFrame) w->setEnabled(false);
        target->setFocus(Qt::OtherFocusReason);
        flush();
        ASSERT_EQ(QApplication::focusWidget(), target);
        const int before = closes.count;
        ASSERT_TRUE(pressCtrlF4());
        ASSERT_TRUE(waitFor([&] { return closes.count > before; }));
    }
    w->setEnabled(true);
}

// Ctrl+F4 on the keyboard closes the bet window, idle and during a race change; during the change
// the close is held until the new race is set up, as the close box's.
TEST_F(BetWindowX11InputTest, CtrlF4OnTheKeyboardClosesTheWindowIdleAndDuringARaceChange) {
    for (const bool duringChange : {false, true}) {
        SCOPED_TRACE(duringChange ? "during a race change" : "idle");
        QPointer<frmKaime> w = openInArea(kRace11);
        ASSERT_TRUE(w);
        const auto next = w->raceIndex().nextByTime(w->raceKey());
        ASSERT_TRUE(next);
        std::string raceWhenClosed;
        QObject thisCase;  // a window left open by a failed case no longer reports to it
        QObject::connect(w, &QObject::destroyed, &thisCase, [&] { raceWhenClosed = CurRaceKey; });
        if (duringChange) {
            bool pressed = false;
            EXPECT_TRUE(duringANextRace(w, [&] { pressed = pressCtrlF4(); }));
            EXPECT_TRUE(pressed);
        } else {
            ASSERT_TRUE(pressCtrlF4());
        }
        EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
        EXPECT_EQ(raceWhenClosed, duringChange ? *next : std::string(kRace11));
        EXPECT_FALSE(FormLdChk("frmKaime", 0));
    }
}

// ▶ clicked five times 40 ms apart with the X server's mouse: the quick pairs reach the program as
// double-clicks, the first click starts a race change and the others come during it or between
// the changes. Every click counts: the window ends five races on by post time.
TEST_F(BetWindowX11InputTest, FiveQuickClicksOnTheNextRaceButtonEachCount) {
    QPointer<frmKaime> w = openInArea("2026032206020808");
    ASSERT_TRUE(w);
    std::string want;
    ASSERT_NO_FATAL_FAILURE(test::RaceAfterNextPresses(w, 5, want));
    QToolButton* next = toolButton(w, "NextRace");
    ASSERT_NE(next, nullptr);
    const QPoint at = next->mapToGlobal(next->rect().center());
    QProcess clicks;
    clicks.start(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                  QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"),
                  QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return clicks.state() == QProcess::NotRunning; }));
    ASSERT_EQ(clicks.exitCode(), 0);
    EXPECT_TRUE(waitFor([&] { return !w || (w->raceKey() == want && !w->busy()); }));
    ASSERT_TRUE(w);
    flush();  // a click still held would start its change from the event loop now
    ASSERT_TRUE(w);
    EXPECT_EQ(w->raceKey(), want);
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(w->isEnabled());
}

}  // namespace
}  // namespace kestrova
