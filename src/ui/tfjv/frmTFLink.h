#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kestrova {

class QtWindowRegistry;

// The export window ("蓄積データ外部出力"), modal: the user ticks past start years or this week's
// days, data items and comment targets, chooses the TARGET frontier JV folder and starts the
// accumulated-data export (tfjv/TfjvCsvExport), whose progress lines fill the log list. Its three
// settings are stored only by "閉じる". While an export runs every control is disabled and the
// window refuses to close. Controls carry their names as object names ("lst_ThisW"…).
class frmTFLink : public QDialog {
    Q_OBJECT
public:
    // `currentYY`: the two-digit current year that limits the past start years ("" = today's).
    explicit frmTFLink(QtWindowRegistry& windows, QWidget* parent = nullptr, std::string currentYY = {});
    ~frmTFLink() override;

    void InitF();
    // Adds "HH:MM:SS  text" to the log list (and the program's log); "" empties the list.
    void LogOut(const std::string& text);
    // Checks the ticks; shows the refusal and focuses its list when they do not allow an export.
    bool lst_ThisW_Chk();

    void cmd_TFJV_SGN_Click();
    void cmd_On_Click();
    void cmd_Off_Click();
    void cmd_TFJVOut_Click();
    void cmd_Close_Click();

    bool exporting() const { return m_exporting; }
    int16_t ThisWMode() const { return m_thisWMode; }
    const std::string& PastStartYY() const { return m_pastStartYY; }

    QListWidget* lst_ThisW() const { return m_thisW; }
    QListWidget* lst_DataSel() const { return m_dataSel; }
    QListWidget* lst_YKcom() const { return m_ykCom; }
    QListWidget* lst_Log() const { return m_log; }
    QLineEdit* txt_TFJVPath() const { return m_path; }
    QPushButton* cmd_TFJVOut() const { return m_out; }
    QPushButton* cmd_Close() const { return m_close; }
    QPushButton* cmd_On() const { return m_on; }
    QPushButton* cmd_Off() const { return m_off; }
    QToolButton* cmd_TFJV_SGN() const { return m_folderButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void setBusy(bool busy);
    static std::vector<std::string> tickedKeys(const QListWidget* list, size_t keyLength);
    static std::vector<bool> ticks(const QListWidget* list);
    static void setTicks(QListWidget* list, const std::vector<bool>& ticks);

    std::string m_currentYY;
    std::vector<std::string> m_pageTemplates;
    int16_t m_thisWMode = 0;
    std::string m_pastStartYY;
    bool m_exporting = false;

    QListWidget* m_thisW = nullptr;
    QListWidget* m_dataSel = nullptr;
    QListWidget* m_ykCom = nullptr;
    QListWidget* m_log = nullptr;
    QLineEdit* m_path = nullptr;
    QToolButton* m_folderButton = nullptr;
    QPushButton* m_on = nullptr;
    QPushButton* m_off = nullptr;
    QPushButton* m_out = nullptr;
    QPushButton* m_close = nullptr;
};

// Creates the export window and shows it modally over `parent` (TFLink_Show); errors are logged.
void ShowTfLink(QtWindowRegistry& windows, QWidget* parent);

}  // namespace kestrova
