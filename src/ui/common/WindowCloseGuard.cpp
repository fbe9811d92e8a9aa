/*
 * Holds back a window's close while handlers of that window run, and sends it again afterwards
 * through the event loop. Two counts drive this: the guard's own depth decides whether its event
 * filter refuses a close, and the file-wide count of running handlers decides when windows waiting
 * for general idleness are released. Both rise and fall together through enter and leave, while
 * Waiting moves only the file-wide one. The counts and the waiting list are plain statics without
 * a lock, so everything here belongs on the interface thread.
 */
#include "ui/common/WindowCloseGuard.h"

#include <QCloseEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace kestrova {

namespace {

constexpr const char* kGuardName = "WindowCloseGuard";

// Handlers running in all guarded windows, and the windows waiting for none to run.
int g_running = 0;
std::vector<QPointer<QWidget>>& idleWaiters() {
    static std::vector<QPointer<QWidget>> waiters;
    return waiters;
}

// Sends a close to the window from the event loop, after whatever handler asked for it.
void closeLater(QWidget* window) {
    QPointer<QWidget> w(window);
    QMetaObject::invokeMethod(
        window,
        [w] {
            if (w) w->close();
        },
        Qt::QueuedConnection);
}

// Counts the drops of the waiting closes: a close released before a drop and not yet sent is
// dropped too.
int g_idleGeneration = 0;

void releaseIdleWaiters() {
    std::vector<QPointer<QWidget>> waiters;
    // The swap empties the shared list before anything is posted, so each request is released once
    // and a later one starts a new list.
    waiters.swap(idleWaiters());
    for (const QPointer<QWidget>& w : waiters) {
        if (!w) continue;
        QMetaObject::invokeMethod(
            w.data(),
            [w, generation = g_idleGeneration] {
                // The generation was copied at release: posted at 3 and followed by a drop that
                // makes it 4, the comparison fails and no close is sent.
                if (w && generation == g_idleGeneration) w->close();
            },
            Qt::QueuedConnection);
    }
}

}  // namespace

WindowCloseGuard::WindowCloseGuard(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QString::fromLatin1(kGuardName));
    window->installEventFilter(this);
}

WindowCloseGuard* WindowCloseGuard::install(QWidget* window) {
    if (!window) return nullptr;
    // The search covers direct children only, so the guard of a nested window is not taken for
    // this one's. Repeated installs share one guard and therefore one depth.
    if (auto* guard =
            window->findChild<WindowCloseGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly))
        return guard;
    return new WindowCloseGuard(window);
}

QWidget* WindowCloseGuard::guardedWindowOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->findChild<WindowCloseGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly))
            return w;
    return nullptr;
}

bool WindowCloseGuard::busy(const QWidget* window) {
    if (!window) return false;
    const auto* guard =
        window->findChild<WindowCloseGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly);
    return guard && guard->m_depth > 0;
}

bool WindowCloseGuard::anyBusy() {
    return g_running > 0;
}

void WindowCloseGuard::closeWhenAllIdle(QWidget* window) {
    if (!window) return;
    if (g_running == 0) {
        closeLater(window);
        return;
    }
    auto& waiters = idleWaiters();
    if (std::find(waiters.begin(), waiters.end(), window) == waiters.end()) waiters.emplace_back(window);
}

void WindowCloseGuard::dropClosesWhenAllIdle() {
    idleWaiters().clear();
    ++g_idleGeneration;
}

WindowCloseGuard::Waiting::Waiting() {
    ++g_running;
}

WindowCloseGuard::Waiting::~Waiting() {
    if (--g_running == 0) releaseIdleWaiters();
}

void WindowCloseGuard::enter() {
    ++m_depth;
    ++g_running;
}

void WindowCloseGuard::leave() {
    --m_depth;
    --g_running;
    // With two nested handlers the first leave brings the depth from 2 to 1 and the close stays
    // held; the second sends it. Should a new handler enter before the queued close arrives, the
    // filter holds it again.
    if (m_depth == 0 && m_closePending) {
        m_closePending = false;
        closeLater(m_window);
    }
    if (g_running == 0) releaseIdleWaiters();
}

WindowCloseGuard::~WindowCloseGuard() {
    if (m_depth == 0) return;
    // Takes back what this guard's unfinished handlers had added. Their Busy objects find a null
    // pointer later and skip leave, so nothing is subtracted twice.
    g_running -= m_depth;
    m_depth = 0;
    if (g_running == 0) releaseIdleWaiters();
}

bool WindowCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && m_depth > 0) {
        m_closePending = true;
        event->ignore();
        // Called after the pending flag is set, so the action can already take the close over with
        // takeHeldClose.
        if (m_held) m_held();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

WindowCloseGuard::Busy::Busy(QWidget* window) : m_guard(install(window)) {
    if (m_guard) m_guard->enter();
}

WindowCloseGuard::Busy::~Busy() {
    if (m_guard) m_guard->leave();
}

}  // namespace kestrova
