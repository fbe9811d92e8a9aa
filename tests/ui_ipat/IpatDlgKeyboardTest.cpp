// The communication dialog never takes the keyboard from a window the user types in, offscreen:
// what a window manager does after a box (hand the activation back to the box's window) is done by
// the test, and a key is typed into the window that has the keyboard.
#include <QTest>

#include "IpatDlgKeyboardFixture.h"

namespace kestrova::test {
namespace {

class IpatDlgKeyboardTest : public IpatDlgKeyboardFixture {
protected:
    bool typeA() override {
        QWindow* keyboard = QGuiApplication::focusWindow();
        if (!keyboard) {
            ADD_FAILURE() << "no window of the program has the keyboard";
            return false;
        }
        QTest::keyClick(keyboard, 'a');
        return true;
    }
    // Offscreen nothing is active after a box; a window manager activates the box's window.
    void boxClosed() override { typing->activateWindow(); }
};

TEST_F(IpatDlgKeyboardTest, AWindowClosingBesideTheOneTypedInLeavesTheKeyboardInItsField) {
    for (const KeyboardCase& c : kKeyboardCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(typeInTheWindow());
        ASSERT_NO_FATAL_FAILURE(closeBeside(c.closing));
        expectTheKeyboardInTheField();
    }
}

}  // namespace
}  // namespace kestrova::test
