#pragma once

#include <QPointer>
#include <QTimer>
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
// in sight whenever no box is up: a window of the main window's (kept above it) and raised again
// whenever another window of the program becomes active or closes. It never takes the keyboard
// from a window the user works in: it becomes the active window only when a window of the program
// that held the activation (a box answered, a window opened meanwhile) has closed and no other
// window of the program has taken the activation over (as a window manager hands it on).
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

    // How long the activation may take to pass on after the program's active window has closed
    // before the dialog takes it: a window manager hands it on asynchronously.
    static constexpr int kHandOverMs = 500;

signals:
    // A window of the program has closed and the dialog has settled where the front goes (taken
    // the activation, been raised over the window that took it over, or left a box in front).
    void frontSettled();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The active window changed to `now`: another window of the program is raised over (the
    // dialog only comes in front of it), and a hand-over awaited after a close is over.
    void focusMoved(QWindow* now);
    // A window of the program has closed; `heldActivation` when it was the active one.
    void windowClosed(bool heldActivation);
    // Comes in front unless a box is up; takes the activation only when `mayActivate` and no other
    // window of the program is active. `afterClose`: tells that the front has settled after a close.
    void comeForward(bool mayActivate, bool afterClose);

    QtWindowRegistry& m_windows;
    // Runs while the activation of a closed window may still pass on to another window.
    QTimer m_handOver;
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
