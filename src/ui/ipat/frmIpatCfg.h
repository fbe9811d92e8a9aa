#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "ipat/IpatAccounts.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrova {

class QtWindowRegistry;

// The IPAT account dialog "IPAT環境設定": accounts A, B and C of section IPAT_ENV and which one
// is used. The boxes are checked when the focus leaves them (the focus stays in a box that fails,
// and OK and Cancel do nothing until it is mended). OK stores all three accounts, reloads the
// account in use and re-creates the side panel; a settings write that fails keeps the dialog
// open with an error box. A dialog window of its own, also when it has a parent (the main window,
// which it stays in front of); modeless unless the opener makes it modal.
class frmIpatCfg : public QWidget {
    Q_OBJECT
public:
    explicit frmIpatCfg(QtWindowRegistry& windows, QWidget* parent = nullptr);
    ~frmIpatCfg() override;

    // The controls, by their names and indexes.
    std::array<QRadioButton*, 3> OptKZ1{};
    std::array<QLineEdit*, 3> TxtName{}, txtId{}, TxtKNO{}, txtPass{}, TxtPNO{};
    QCheckBox* ChkPass = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCan = nullptr;
    QPushButton* CmdHELP = nullptr;

    void CmdOK_Click();
    void CmdCan_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormsIni();
    void ChkPass_Click();
    // The check of one box when the focus leaves it; false (after the box) when it fails.
    bool ValidateBox(QLineEdit* box);
    ipat_account::Accounts current() const;
    void unloadSelf();

    QtWindowRegistry& m_windows;
    QLineEdit* m_invalid = nullptr;  // the box whose check failed last, until it passes
};

// The loaded account dialog; null once it has gone.
extern QPointer<frmIpatCfg> IpatCfgForm;

}  // namespace kestrova
