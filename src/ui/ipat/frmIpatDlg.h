#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QGroupBox;
class QWindow;

namespace kestrova {

class QtWindowRegistry;

// "通信中...": the small window shown while a vote talks to IPAT. It takes no input; its bar
// stands half full while it is open and at three quarters as it closes. While it is open it stays
// in front of the program's windows whenever no box is up: a window of the main window's (kept
// above it), raised again whenever another window of the program becomes active, and active again
// once a box or a window opened meanwhile has closed.
class frmIpatDlg : public QWidget {
    Q_OBJECT
public:
    // Registers itself in `windows` as "frmIpatDlg" (and becomes IpatDlgForm).
    explicit frmIpatDlg(QtWindowRegistry& windows);
    // Unloads the dialog.
    void kill();

    int progress() const;
    // While a purchase whose outcome is unknown settles: why the vote waits, the submit time and
    // the seconds left.
    void showSettle(const std::string& submitted, int secondsLeft);
    QString message() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Another window of the program became the active one (`now`): the dialog comes in front of it
    // again once no box is up, and takes the activation back when the window active before (a box,
    // a window opened meanwhile) has closed.
    void focusMoved(QWindow* now);
    void comeForward(bool activate);

    QtWindowRegistry& m_windows;
    QPointer<QWindow> m_lastActive;  // the program's window active last (never null once set)
    QLabel* lblMSG = nullptr;
    QGroupBox* Frame1 = nullptr;
    QProgressBar* ProgBar1 = nullptr;
};

// The dialog's text while a purchase settles ("%1" the submit time, "%2" the seconds left).
inline constexpr const char* kSettleWaitText =
    "購入されたかどうか、まだ確認できていません。\n"
    "IPATが受け付けを終えるまで待っています（送信 %1）。\n"
    "あと %2 秒";

// The current communication dialog; null once it has gone.
extern QPointer<frmIpatDlg> IpatDlgForm;

}  // namespace kestrova
