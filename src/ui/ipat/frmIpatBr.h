#pragma once

#include <QPointer>
#include <QWidget>

#include "core/Grid.h"
#include "ipat/IpatDriver.h"

class QLabel;
class QWebEngineView;

namespace kestrova {

class QtIpatBrowser;
class QtWindowRegistry;

// The IPAT browser window "IPAT": the browser and the label "IPAT通信中...". One instance serves
// one driver run; it is created hidden at the top left and shown only when a page is left to the
// user. It refuses to close while its driver runs.
class frmIpatBr : public QWidget {
    Q_OBJECT
public:
    // Registers itself in `windows` as "frmIpatBr" (and becomes IpatBrForm).
    frmIpatBr(QtWindowRegistry& windows, IpatTimeouts timeouts = IpatTimeouts());
    ~frmIpatBr() override;

    // Logs in and fills `InGrid` and IpatInfo, then unloads the window, whatever happened.
    void GetIPATInfo(Grid& InGrid);
    // Logs its entry and unloads the window (refused while a driver runs).
    void kill();

    bool busy() const { return m_busy; }
    QtIpatBrowser& browser() { return *m_browser; }
    const IpatTimeouts& timeouts() const { return m_timeouts; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void InitF();
    void unloadSelf();

    QtWindowRegistry& m_windows;
    IpatTimeouts m_timeouts;
    QtIpatBrowser* m_browser = nullptr;
    QWebEngineView* WebBr = nullptr;
    QLabel* lblMSG = nullptr;
    bool m_busy = false;
};

// The current IPAT browser window; null once it has gone.
extern QPointer<frmIpatBr> IpatBrForm;

}  // namespace kestrova
