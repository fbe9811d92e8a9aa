#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QGroupBox;

namespace kestrova {

class QtWindowRegistry;

// "通信中...": the small window shown while a vote talks to IPAT. It takes no input; its bar
// stands half full while it is open and at three quarters as it closes.
class frmIpatDlg : public QWidget {
    Q_OBJECT
public:
    // Registers itself in `windows` as "frmIpatDlg" (and becomes IpatDlgForm).
    explicit frmIpatDlg(QtWindowRegistry& windows);
    // Unloads the dialog.
    void kill();

    int progress() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QtWindowRegistry& m_windows;
    QLabel* lblMSG = nullptr;
    QGroupBox* Frame1 = nullptr;
    QProgressBar* ProgBar1 = nullptr;
};

// The current communication dialog; null once it has gone.
extern QPointer<frmIpatDlg> IpatDlgForm;

}  // namespace kestrova
