#include "ui/main/MainWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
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
QPointer<QMdiArea> g_area;

QtWindowRegistry& Registry() {
    if (!g_windows) throw std::runtime_error("Object variable or With block variable not set");
    return *g_windows;
}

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
        QMdiSubWindow* sub = g_area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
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

void MainWindows::OpenKaimeForm() {
    if (!g_betWindowFactory) {
        AppLog.ErrorLog("MainWindows:OpenKaimeForm<<no bet window is installed>>");
        return;
    }
    if (QWidget* form = g_betWindowFactory(Registry())) ShowInArea(form);
}

}  // namespace kestrova
