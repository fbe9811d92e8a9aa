#pragma once

#include <QDialog>
#include <array>

#include "ui/main/SysCfgSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QRadioButton;
class QToolButton;

namespace kestrova {

class QtWindowRegistry;

// The settings dialog ("環境設定"), modeless: shows the options of SysCfgSettings and stores them
// only on OK after the input check; Cancel and the window frame's close store nothing. It deletes
// itself when closed. Controls carry their names as object names ("chkCfg(0)", "txtOZF(3)"…).
class frmSysCfg : public QDialog {
    Q_OBJECT
public:
    explicit frmSysCfg(QtWindowRegistry& windows, QWidget* parent = nullptr);
    ~frmSysCfg() override;

    // Fills the controls from the settings; false after an error (logged).
    bool FormsIni();
    // Checks the number boxes; on a failure shows its message, puts the focus into the box and
    // returns false.
    bool InpChk();
    // Stores the controls' values (SysCfgSettings OptIniSet).
    void OptIniSet();

    void CmdOK_Click();
    void CmdCan_Click();
    void cmd_TFJV_SGN_Click();
    void cmd_TFJV_SGN_RESET_Click();

    // The values the controls hold now.
    SysCfgValues values() const;

    QCheckBox* chkCfg(int i) const { return m_chk[static_cast<size_t>(i)]; }
    QLineEdit* txtOPT(int i) const { return m_opt[static_cast<size_t>(i)]; }
    QLineEdit* txtOZF(int n) const { return m_ozf[static_cast<size_t>(n)]; }
    QLineEdit* txtOZT(int n) const { return m_ozt[static_cast<size_t>(n)]; }
    QComboBox* cmb_TFJV_SGN(int k) const { return m_sgn[static_cast<size_t>(k)]; }
    QRadioButton* opt_KJN1() const { return m_kjn1; }
    QRadioButton* opt_KJN2() const { return m_kjn2; }
    // The scrolling page that holds the settings.
    QScrollArea* settingsPage() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void buildControls();
    // Sizes the window to its page, within the screen (the page scrolls where it must).
    void fitScreen();
    QLineEdit* numberBox(const SysCfgBox& box, const QString& name);
    QLineEdit* boxOf(const SysCfgBox& box) const;

    std::array<QCheckBox*, 5> m_chk{};
    std::array<QLineEdit*, 4> m_opt{};
    std::array<QLineEdit*, 8> m_ozf{};
    std::array<QLineEdit*, 8> m_ozt{};
    std::array<QComboBox*, 7> m_sgn{};
    QRadioButton* m_kjn1 = nullptr;
    QRadioButton* m_kjn2 = nullptr;
    QToolButton* m_folderButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_ok = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_placed = false;
    QPushButton* m_cancel = nullptr;
};

// The settings dialog's instance, set by whoever creates it; null once it is gone.
extern frmSysCfg* SysCfgForm;

}  // namespace kestrova
