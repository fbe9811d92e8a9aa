/*
 * Tracks open windows through guarded pointers, which turn null when a window is destroyed. Null
 * entries are pruned before positions are counted, so an index from find() holds only until the
 * list next changes.
 */
#include "ui/common/QtWindowRegistry.h"

#include <algorithm>

namespace kestrova {

void QtWindowRegistry::prune() {
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [](const QPointer<QWidget>& w) { return w.isNull(); }),
                    m_windows.end());
}

void QtWindowRegistry::add(QWidget* window, const QString& designName) {
    if (!window) return;
    window->setObjectName(designName);
    prune();
    m_windows.emplace_back(window);
}

int QtWindowRegistry::find(const std::string& name) {
    prune();
    const QString wanted = QString::fromStdString(name);
    // When two windows share a name, the one loaded first is found.
    for (size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i]->objectName() == wanted) return static_cast<int>(i);
    return -1;
}

void QtWindowRegistry::unload(int index) {
    prune();
    if (index < 0 || static_cast<size_t>(index) >= m_windows.size()) return;
    // A guarded copy, because close() runs handlers that may delete the window or change the list,
    // after which the index may point elsewhere.
    QPointer<QWidget> w = m_windows[static_cast<size_t>(index)];
    // Read now, since the window may be gone after close().
    const bool deletesItself = w->testAttribute(Qt::WA_DeleteOnClose);
    if (!w->close() && w) return;  // refused: still loaded
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), w), m_windows.end());
    // Qt deletes a WA_DeleteOnClose window itself; deletion of the others waits for the event
    // loop, so handlers still running can finish.
    if (w && !deletesItself) w->deleteLater();
}

void QtWindowRegistry::remove(QWidget* window) {
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    prune();
}

std::vector<QWidget*> QtWindowRegistry::windows() {
    prune();
    std::vector<QWidget*> r;
    for (const auto& w : m_windows) r.push_back(w.data());
    return r;
}

}  // namespace kestrova
