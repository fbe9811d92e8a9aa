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
    // `mainWindow` places the keypad as the slot's position asks (may be null).
    explicit frmCalc(QWidget* mainWindow, QWidget* parent = nullptr);

    QLineEdit* txtNum = nullptr;
    std::array<QPushButton*, 10> cmdNum{};
    QPushButton* cmdCLS = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCan = nullptr;
    QLabel* lblYEN = nullptr;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CmdOK_Click();
    void showDisplay();
    int32_t topTwips() const { return y() * 15; }
    int32_t leftTwips() const { return x() * 15; }

    CalcPad m_pad;
    bool m_done = false;
};

}  // namespace kestrova
