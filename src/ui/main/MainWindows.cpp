#include "ui/main/MainWindows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/PaintHold.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowPlacement.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/RefundBusyGuard.h"
#include "ui/main/frmKaisai.h"
#include "ui/main/frmPnl.h"

namespace kestrova {
namespace {

QtWindowRegistry* g_windows = nullptr;
MainWindows::BetWindowFactory g_betWindowFactory;
MainWindows::BetWindowGuard g_betWindowGuard;
QPointer<QMdiArea> g_area;

QtWindowRegistry& Registry() {
    if (!g_windows) throw std::runtime_error("Object variable or With block variable not set");
    return *g_windows;
}

// Counts the windows shown in the area: a window shown after another one closed has the front.
unsigned g_shownInArea = 0;

bool InFront(QMdiSubWindow* sub) {
    if (!g_area) return false;
    if (g_area->activeSubWindow() == sub) return true;
    const QList<QMdiSubWindow*> order = g_area->subWindowList(QMdiArea::StackingOrder);
    return !order.isEmpty() && order.last() == sub;
}

// The window in front of the area (its active child window, else the top-most shown one).
QMdiSubWindow* FrontWindow() {
    if (!g_area) return nullptr;
    if (QMdiSubWindow* active = g_area->activeSubWindow()) return active;
    const QList<QMdiSubWindow*> order = g_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

// Belongs to a child window of the area: when that window closes while in front, the front goes
// back to the window it was opened over (or, when that one has gone meanwhile, to the window that
// one was opened over, and so on), not to whichever window the area picks (the side panel, where
// the activation left the main window meanwhile, as a message box does without a window manager).
// Nothing when another window has been shown in the area since the close.
class FrontHandBack : public QObject {
public:
    FrontHandBack(QMdiSubWindow* sub, QMdiSubWindow* opener) : QObject(sub), m_sub(sub) {
        if (opener) {
            m_openers.push_back(opener);
            const auto before = All().find(opener);
            if (before != All().end())
                m_openers.insert(m_openers.end(), before->second->m_openers.begin(), before->second->m_openers.end());
        }
        All()[sub] = this;
        sub->installEventFilter(this);
    }
    ~FrontHandBack() override {
        All().erase(m_sub);
        if (!m_closedInFront) return;
        for (const QPointer<QMdiSubWindow>& opener : m_openers) {
            if (!opener || !opener->isVisible()) continue;
            QPointer<QMdiSubWindow> target = opener;
            const unsigned shown = g_shownInArea;
            QTimer::singleShot(0, target, [target, shown] {
                if (!target || !g_area || shown != g_shownInArea || !target->isVisible()) return;
                if (InFront(target)) return;
                g_area->setActiveSubWindow(target);
                target->raise();
            });
            return;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) m_closedInFront = InFront(static_cast<QMdiSubWindow*>(watched));
        return false;
    }

private:
    static std::map<const QMdiSubWindow*, FrontHandBack*>& All() {
        static std::map<const QMdiSubWindow*, FrontHandBack*> all;
        return all;
    }

    const QMdiSubWindow* m_sub;
    std::vector<QPointer<QMdiSubWindow>> m_openers;
    bool m_closedInFront = false;
};

}  // namespace

void MainWindows::setContext(QtWindowRegistry* windows, QMdiArea* mdi) {
    g_windows = windows;
    g_area = mdi;
    if (!mdi) return;
    // A screen too small for a window of the area lets the area scroll to it.
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes hands the front to the window used before it (the bet window after
    // its analysis or odds window), not to the first window made (the side panel).
    mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

QtWindowRegistry* MainWindows::registry() {
    return g_windows;
}

QMdiArea* MainWindows::area() {
    return g_area.data();
}

void MainWindows::ShowInArea(QWidget* window) {
    if (!window) return;
    if (g_area && !qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // A window that placed itself keeps its place (the area's own placer would put a window
        // larger than the free space anywhere, also outside the area).
        const bool placed = window->testAttribute(Qt::WA_Moved);
        const QPoint wanted = window->pos();
        QMdiSubWindow* opener = FrontWindow();
        ++g_shownInArea;
        QMdiSubWindow* sub = g_area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        new FrontHandBack(sub, opener);
        // The child window goes with the window it holds, however that one is closed.
        QObject::connect(window, &QObject::destroyed, sub, [sub] { sub->close(); });
        if (placed) sub->move(wanted);
        sub->show();
        window->show();
        // Inside the area's visible part, also after the window's own show-time placing.
        QPointer<QWidget> held(window);
        QPointer<QMdiArea> area(g_area);
        WindowPlacement::keepInArea(window, area);
        QTimer::singleShot(0, window, [held, area] {
            if (held && area) WindowPlacement::keepInArea(held, area);
        });
        return;
    }
    window->show();
}

MainWindows::KeepInFront::KeepInFront() : m_work(g_area ? g_area->activeSubWindow() : nullptr) {}

MainWindows::KeepInFront::~KeepInFront() {
    if (!m_work || !g_area || m_work->isHidden()) return;
    const QList<QMdiSubWindow*> order = g_area->subWindowList(QMdiArea::StackingOrder);
    if (g_area->activeSubWindow() == m_work && !order.isEmpty() && order.last() == m_work) return;
    g_area->setActiveSubWindow(m_work);
    m_work->raise();
}

void MainWindows::OpenKaisaiForm() {
    FormLdChk("frmKaisai", 1);
    auto* calendar = new frmKaisai(Registry());
    KaisaiForm = calendar;
    ShowInArea(calendar);
}

void MainWindows::OpenPnlForm() {
    // A new panel refreshes while it is made, and the refresh lets window events run. Another
    // open meanwhile would unload (and delete) the panel still being made under its own load, so
    // it is refused.
    static bool opening = false;
    if (opening) {
        AppLog.WarnLog("MainWindows:OpenPnlForm: refused while a side panel is being opened");
        return;
    }
    // A panel re-created after a vote or a change of account stays behind the window in use.
    KeepInFront work;
    FormLdChk("frmPnl", 1);
    frmPnl* panel = nullptr;
    {
        FlagGuard busy(opening);
        panel = new frmPnl(Registry());
    }
    PnlForm = panel;
    ShowInArea(panel);
    if (MosFlag == 1) panel->kill();
}

void MainWindows::setBetWindowFactory(BetWindowFactory factory) {
    g_betWindowFactory = std::move(factory);
}

void MainWindows::setBetWindowGuard(BetWindowGuard guard) {
    g_betWindowGuard = std::move(guard);
}

bool MainWindows::RefuseKaimeForm() {
    return g_betWindowGuard && g_betWindowGuard();
}

void MainWindows::OpenKaimeForm() {
    if (!g_betWindowFactory) {
        AppLog.ErrorLog("MainWindows:OpenKaimeForm<<no bet window is installed>>");
        return;
    }
    // The area goes on showing what it showed (the calendar, which the bet window's load closes)
    // until the bet window has its race, then shows it in one paint.
    PaintHold areaHeld(g_area.data());
    if (QWidget* form = g_betWindowFactory(Registry())) ShowInArea(form);
}

}  // namespace kestrova
