#include "ui/ipat/frmIpatBr.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "bet/BetGlobals.h"
#include "core/Globals.h"
#include "core/SsLogging.h"
#include "ui/common/OwnedWindow.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/StackedRun.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/ipat/QtIpatBrowser.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

QPointer<frmIpatBr> IpatBrForm;

namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

frmIpatBr::frmIpatBr(QtWindowRegistry& windows, IpatTimeouts timeouts)
    : QWidget(nullptr), m_windows(windows), m_timeouts(timeouts) {
    AppLog.InfoLog("frmIpatBr:Form_Load");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IPAT"));
    m_browser = new QtIpatBrowser(this);
    WebBr = new QWebEngineView(this);
    WebBr->setPage(m_browser->page());
    lblMSG = new QLabel(QStringLiteral("IPAT通信中..."), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblMSG);
    layout->addWidget(WebBr, 1);
    m_browser->setShowHandler([this] {
        lblMSG->hide();
        // Where the bet window opens its odds window: beside the bet window, 4500 twips right. The
        // place is in the main window's area, where the bet window lives; this window is on its own.
        const QPoint place((KaimeLeft + 4500) / kTwipsPerPixel, KaimeTop / kTwipsPerPixel);
        QMdiArea* area = MainWindows::area();
        move(area ? area->viewport()->mapToGlobal(place) : place);
        resize(800, 600);
        // The page waits for the user's press: in front, active and wholly on the screen, a
        // window of its own with its title in the window list.
        BringToFront(this);
    });
    move(0, 0);
    InitF();
    m_windows.add(this, QStringLiteral("frmIpatBr"));
    IpatBrForm = this;
}

frmIpatBr::~frmIpatBr() {
    // The view lets go of the page before the browser deletes it.
    if (WebBr) WebBr->setPage(nullptr);
}

void frmIpatBr::InitF() {
    AppLog.InfoLog("frmIpatBr:InitF");
    setWindowTitle(QString());
    if (IpatSilent == -1) {
        move(0, 0);
        resize(0, 0);
    } else {
        setWindowTitle(QStringLiteral("IPAT投票"));
        lblMSG->setText(QStringLiteral("IPAT通信中..."));
        resize(4000 / kTwipsPerPixel, 1000 / kTwipsPerPixel);
    }
}

void frmIpatBr::GetIPATInfo(Grid& InGrid) {
    QPointer<frmIpatBr> self(this);
    m_busy = true;
    {
        IpatDriver driver(*m_browser, m_timeouts);
        driver.setAliveCheck([self] { return !self.isNull(); });
        driver.GetIPATInfo(InGrid);
    }
    // The window may have been destroyed during a wait: then nothing of it is touched.
    if (!self) return;
    m_busy = false;
    unloadSelf();
}

void frmIpatBr::BrExec(std::vector<IpatVoteRec>& list, const std::vector<JournalBet>& rows,
                       const IpatVoteSettings& settings, IpatJournal& journal, VoteRun& run) {
    QPointer<frmIpatBr> self(this);
    m_busy = true;
    {
        IpatVoteDriver driver(*m_browser, journal, settings, m_timeouts);
        driver.setAliveCheck([self] { return !self.isNull(); });
        driver.setSettle(run.settle);
        driver.setOutcome(run.outcome);
        driver.setConfirmShown([this, self, confirmShown = run.confirmShown] {
            if (!self) return;
            m_confirming = true;
            setWindowTitle(QStringLiteral("IPAT投票"));
            // From now on the user's window: unloading "frmIpatBr" (the side panel's refresh, the
            // next vote) does not reach it; the next vote asks before closing it.
            setObjectName(QStringLiteral("frmIpatConfirm"));
            if (IpatBrForm == this) IpatBrForm = nullptr;
            if (confirmShown) confirmShown();
        });
        // The vote's steps wait only on its pages: a box or a menu opened meanwhile elsewhere in
        // the program does not hold them (StackedRun.h). What follows the vote waits for its end.
        RunOnOwnStack([&] { driver.BrExec(list, rows); });
        run.unknownPasses.insert(run.unknownPasses.end(), driver.unknownPasses().begin(), driver.unknownPasses().end());
        run.evidence.insert(driver.evidence().begin(), driver.evidence().end());
    }
    if (!self) return;
    m_busy = false;
}

void frmIpatBr::kill() {
    AppLog.InfoLog("frmIpatBr:kill");
    unloadSelf();
}

void frmIpatBr::unloadSelf() { UnloadWindow(m_windows, this); }

void frmIpatBr::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        AppLog.WarnLog("frmIpatBr: close refused while the IPAT run is in progress");
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace kestrova
