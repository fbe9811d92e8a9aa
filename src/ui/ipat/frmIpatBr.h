#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "core/Grid.h"
#include "ipat/IpatDriver.h"
#include "ipat/IpatVoteDriver.h"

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
    // What a vote is run with and what it leaves: `confirmShown` runs just before a confirm
    // vote's pass is left to the user (it closes the communication dialog); `settle` waits out
    // the settle time of a pass whose outcome is unknown. The passes whose outcome is unknown
    // are added to `unknownPasses`; `evidence` receives what the
    // balance page said about the unknown ones. `outcome`, when set, is told each pass bought
    // and each failed journal write, and receives the boxes of failing steps.
    struct VoteRun {
        VoteOutcome* outcome = nullptr;
        std::function<void()> confirmShown;
        std::function<void(const JournalPass&)> settle;
        std::vector<std::string> unknownPasses;
        std::map<std::string, IpatVoteDriver::BalanceEvidence> evidence;
    };
    // Logs in and votes the records (IpatVoteDriver::BrExec). In confirm voting a pass that reached
    // the confirmation leaves this window shown there for the user, 800 by 600 pixels, titled
    // "IPAT投票".
    void BrExec(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows, const IpatVoteSettings& settings,
                IpatJournal& journal, VoteRun& run);
    // True once the window shows a confirmation page for the user.
    bool confirming() const { return m_confirming; }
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
    bool m_confirming = false;
};

// The current IPAT browser window; null once it has gone.
extern QPointer<frmIpatBr> IpatBrForm;

}  // namespace kestrova
