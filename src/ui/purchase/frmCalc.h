#pragma once

#include <QDialog>
#include <array>

#include "purchase/CalcPad.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrova {

// "テンキー": the modal keypad over CalcPad. It reads its mode and start value from the keypad
// globals when it is made and writes them back when it closes: "確定" stores the value, "取消" and
// any other close (the system's close key, Escape) count as a cancel. Without a close box.
class frmCalc : public QDialog {
    Q_OBJECT
public:
    // Opens beside `field`, the control whose value it edits (or beside `fieldPart` of it, a
    // rectangle in the field's coordinates, such as one cell of a list), kept on the field's
    // screen. Without a field it opens where the window system puts it.
    explicit frmCalc(QWidget* field, QWidget* parent = nullptr, const QRect& fieldPart = QRect());

    // The control of `window` that the keypad fills for the keypad globals (CalcMode, CalcPosIndex):
    // an odds bound "lblOZF_0"/"lblOZF_1", the amount box "txtKIN", or for one row's stake the
    // current cell of the list "GridKaimeLst" (then the list's viewport, with `part` set to the
    // cell). Null when the window has no such control.
    static QWidget* fieldOf(QWidget* window, QRect& part);

    QLineEdit* txtNum = nullptr;
    std::array<QPushButton*, 10> cmdNum{};
    QPushButton* cmdCLS = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCan = nullptr;
    QLabel* lblYEN = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CmdOK_Click();
    void showDisplay();
    int32_t topTwips() const { return y() * 15; }
    int32_t leftTwips() const { return x() * 15; }

    void placeBesideField();

    CalcPad m_pad;
    QRect m_field;   // the field on the screen; null: no field
    QRect m_screen;  // that field's screen
    bool m_done = false;
    int m_placedAgain = 0;  // times moved back on the screen once its frame was known
};

}  // namespace kestrova
