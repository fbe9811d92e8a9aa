#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;

namespace kestrova {

class QtWindowRegistry;

// The about box: the program's version, its install folder (in the caption) and the member
// account used for the vendor's member pages, with the buttons licence agreement, system
// information and OK. Modeless; it deletes itself when closed. The main toolbar reopens it into
// AboutForm (a loaded about box is unloaded first).
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QtWindowRegistry& windows, QWidget* parent = nullptr);
    ~frmAbout() override;

    // The root key the system-information program is looked up under.
    static constexpr uint32_t kHkeyLocalMachine = 0x80000002u;
    // Shown when the system-information program cannot be found or started.
    static constexpr const char* kSysInfoUnavailable = "現時点ではｼｽﾃﾑ情報を使用できません";

    // Finds the system-information program through GetKeyValue and starts it, detached; when none
    // is found or it cannot start, a plain OK box says kSysInfoUnavailable.
    void StartSysInfo();

    // Reads one value of the system's settings registry as text: true with the text in `value`,
    // false with `value` emptied when it cannot be read. This system has no such registry, so
    // nothing is ever found here.
    virtual bool GetKeyValue(uint32_t KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                             std::string& value);

    // "Ver. " and the version with each part as a plain number ("1.03.0002" gives "Ver. 1.3.2").
    static std::string VersionText(std::string_view version);

private:
    void Form_Load();
    void cmdEULA_Click();
    void cmdSysInfo_Click();
    void CmdOK_Click();

    QLabel* picIcon = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblADDR = nullptr;
    QLabel* lblPass = nullptr;
    QPushButton* cmdEULA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
};

// The about box the toolbar opened last; null again once it is gone.
extern frmAbout* AboutForm;

}  // namespace kestrova
