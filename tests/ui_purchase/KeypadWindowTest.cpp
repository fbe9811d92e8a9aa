// The amount keypad as a person uses it: clicks at the places of its keys on the window (routed
// by the window system to whatever key lies there), and where it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "bet/BetGlobals.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova {
namespace {

// The keypad takes its input from the globals CalcMode, CalcPosIndex and CalcValue and leaves its
// result in CalcValue, so the fixture saves all three and restores them for whatever test runs
// next.
class KeypadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = {CalcMode, CalcPosIndex};
        m_savedValue = CalcValue;
    }
    void TearDown() override {
        CalcMode = m_saved[0];
        CalcPosIndex = m_saved[1];
        CalcValue = m_savedValue;
    }
    // The centre of a key's cell in the keypad's grid, from the places of "1" (row 2, column 0) and
    // its neighbours: rows 7 8 9 / 4 5 6 / 1 2 3 / 0 クリア.
    static QPoint cellCentre(const frmCalc& pad, int row, int column) {
        // The pitch comes from neighbouring keys, so no pixel sizes are fixed here. Screen y grows
        // downwards, which makes dy positive as "1" lies below "4". For "9" at row 0, column 2 the
        // result is two pitches right of "1" and two up.
        const QPoint one = pad.cmdNum[1]->geometry().center();
        const int dx = pad.cmdNum[2]->geometry().center().x() - one.x();
        const int dy = one.y() - pad.cmdNum[4]->geometry().center().y();
        return one + QPoint(column * dx, (row - 2) * dy);
    }
    static void clickAt(frmCalc& pad, const QPoint& place) {
        // The click goes to the native window, so Qt picks the key under the point and a covered
        // key would not get it. windowHandle() is null until the window has been created, so show
        // the pad first. A key's geometry fits as the place only while the keys are direct
        // children of the pad.
        QTest::mouseClick(pad.windowHandle(), Qt::LeftButton, Qt::NoModifier, place);
    }

private:
    std::array<int16_t, 2> m_saved{};
    std::array<int32_t, 3> m_savedValue{};
};

TEST_F(KeypadWindowTest, ClicksAtTheKeysPlacesEnterTheirDigits) {
    struct Key {
        char digit;
        int row, column;
    };
    const Key keys[] = {{'7', 0, 0}, {'8', 0, 1}, {'9', 0, 2}, {'4', 1, 0}, {'5', 1, 1},
                        {'6', 1, 2}, {'1', 2, 0}, {'2', 2, 1}, {'3', 2, 2}, {'0', 3, 0}};
    const auto place = [&](char digit) {
        for (const Key& k : keys)
            if (k.digit == digit) return std::pair(k.row, k.column);
        // Not reached by the digit strings below; it only gives the lambda a value on every path.
        return std::pair(-1, -1);
    };
    // Bounds such as 10, 100 and 500 need the "0" key; every digit once.
    for (const char* typed : {"10", "100", "500", "789456", "123"}) {
        SCOPED_TRACE(typed);
        // In mode 2 the amount is read from and written to CalcValue[2]. It is set again in each
        // round because the round before left its own number there.
        CalcMode = 2;
        CalcPosIndex = 0;
        CalcValue[2] = 1;
        frmCalc pad(nullptr);
        pad.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
        // Clearing leaves "0", and the first digit must replace it: typing 10 has to read "10",
        // not "010".
        clickAt(pad, pad.cmdCLS->geometry().center());
        ASSERT_EQ(pad.txtNum->text(), "0");
        for (const char* c = typed; *c; ++c) {
            const auto [row, column] = place(*c);
            clickAt(pad, cellCentre(pad, row, column));
        }
        EXPECT_EQ(pad.txtNum->text().toStdString(), typed);
        clickAt(pad, pad.CmdOK->geometry().center());
        EXPECT_EQ(CalcValue[2], std::atoi(typed));
    }
}

TEST_F(KeypadWindowTest, KeysDoNotOverlapAndTheClearKeySitsBesideTheZero) {
    CalcMode = 0;
    // In mode 0 the pad opens with this amount, so the "0" expected after クリア can only come from
    // the click.
    CalcValue[0] = 25;
    frmCalc pad(nullptr);
    pad.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
    std::vector<QPushButton*> buttons(pad.cmdNum.begin(), pad.cmdNum.end());
    buttons.insert(buttons.end(), {pad.cmdCLS, pad.CmdOK, pad.CmdCan});
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(buttons[i]->isVisible()) << buttons[i]->text().toStdString();
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry()))
                << buttons[i]->text().toStdString() << " and " << buttons[j]->text().toStdString();
    }
    clickAt(pad, cellCentre(pad, 3, 1));  // クリア
    EXPECT_EQ(pad.txtNum->text(), "0");
    clickAt(pad, pad.CmdCan->geometry().center());
    // Cancelling is reported as -1 in CalcValue[2], apart from the amount, which mode 0 keeps in
    // CalcValue[0].
    EXPECT_EQ(CalcValue[2], -1);
}

// A window with the three fields a keypad fills, at a place on the screen.
struct FieldWindow {
    // The keypad is given only the window and must find its field in it, so the object names
    // matter as much as the places. The bounds sit at x 10 and 110, far enough apart to tell which
    // one the pad opened beside.
    explicit FieldWindow(const QPoint& at) {
        window.setGeometry(QRect(at, QSize(360, 120)));
        amount = new QLineEdit(&window);
        amount->setObjectName("txtKIN");
        amount->setGeometry(10, 10, 80, 24);
        for (int i = 0; i < 2; ++i) {
            bound[i] = new QLabel("1", &window);
            bound[i]->setObjectName(i == 0 ? "lblOZF_0" : "lblOZF_1");
            bound[i]->setGeometry(10 + 100 * i, 60, 60, 24);
        }
        window.show();
    }
    QWidget window;
    QLineEdit* amount;
    std::array<QLabel*, 2> bound{};
};

TEST_F(KeypadWindowTest, OpensBesideTheFieldItFillsAndOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        int16_t mode, slot;
        QPoint windowAt;
        bool rightOfField;
    };
    // In the last case the window starts 120 pixels before the screen's right edge. The amount box
    // covers x 10 to 89 in it, which leaves about 31 pixels to its right: too few for the pad, so
    // it has to open on the left.
    const Case cases[] = {
        {"amount box", 0, 2, screen.topLeft() + QPoint(20, 20), true},
        {"lower bound", 2, 0, screen.topLeft() + QPoint(20, 20), true},
        {"upper bound", 2, 1, screen.topLeft() + QPoint(20, 20), true},
        {"amount box at the screen's right edge", 0, 2, QPoint(screen.right() - 120, screen.top() + 20),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldWindow w(c.windowAt);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        CalcMode = c.mode;
        CalcPosIndex = c.slot;
        CalcValue[2] = 1;
        QRect part;
        QWidget* field = frmCalc::fieldOf(&w.window, part);
        ASSERT_EQ(field,
                  c.mode == 0 ? static_cast<QWidget*>(w.amount) : w.bound[static_cast<size_t>(c.slot)]);
        frmCalc pad(field, &w.window, part);
        pad.show();
        // The field's own geometry is relative to its window, so it is mapped to screen
        // coordinates before being compared with the pad's.
        const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
        const QRect padRect = pad.frameGeometry();
        EXPECT_TRUE(screen.contains(padRect)) << padRect.x() << "," << padRect.y();
        EXPECT_FALSE(padRect.intersects(fieldOnScreen));
        if (c.rightOfField) {
            // QRect::right() is the last pixel inside the rectangle, so the + 1 means that the two
            // touch with neither a gap nor an overlap.
            EXPECT_EQ(padRect.left(), fieldOnScreen.right() + 1);
            EXPECT_EQ(padRect.top(), fieldOnScreen.top());
        } else {
            EXPECT_EQ(padRect.right() + 1, fieldOnScreen.left());
        }
    }
}

}  // namespace
}  // namespace kestrova
