// The communication dialog never takes the keyboard from a window the user types in, on an X
// display with a window manager (openbox), as on the user's desktop: the window manager hands the
// activation back after a box on its own time, and the key is typed through the X server.
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>

#include "IpatDlgKeyboardFixture.h"

namespace kestrova::test {
namespace {

constexpr int kLimitMs = 60000;

// Notes the first press of "a" that reaches the program.
class KeyAWatch : public QObject {
public:
    KeyAWatch() { qApp->installEventFilter(this); }
    ~KeyAWatch() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_A)
            seen = true;
        return false;
    }
};

class IpatDlgKeyboardX11Test : public IpatDlgKeyboardFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool";
        ASSERT_NO_FATAL_FAILURE(IpatDlgKeyboardFixture::SetUp());
    }

    // Presses "a" on the X server's keyboard and waits until the program has received it.
    bool typeA() override {
        KeyAWatch watch;
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
        if (!p.waitForFinished(kLimitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ADD_FAILURE() << "xdotool did not run";
            return false;
        }
        if (WaitUntil([&] { return watch.seen; }, kLimitMs)) return true;
        ADD_FAILURE() << "the key never reached the program";
        return false;
    }
};

TEST_F(IpatDlgKeyboardX11Test, AWindowClosingBesideTheOneTypedInLeavesTheKeyboardInItsField) {
    for (const KeyboardCase& c : kKeyboardCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(typeInTheWindow());
        ASSERT_NO_FATAL_FAILURE(closeBeside(c.closing));
        expectTheKeyboardInTheField();
    }
}

}  // namespace
}  // namespace kestrova::test
