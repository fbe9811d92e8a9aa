#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "core/UserInterface.h"

namespace kestrova {

// The program's loaded windows in load order, each under its design name ("frmMain"). A window
// is loaded from add() until it is destroyed or unloaded here. The registry does not own them.
class QtWindowRegistry : public WindowRegistry {
public:
    // Adds a window under its design name (also set as its object name).
    void add(QWidget* window, const QString& designName);

    int find(const std::string& name) override;
    // Closes the window (its close handler runs); a window that accepts the close leaves the list
    // at once and is deleted when control returns to the event loop. One that refuses stays loaded.
    void unload(int index) override;

    // The window leaves the list without being closed or deleted (one hidden and kept for later).
    void remove(QWidget* window);

    // The loaded windows, oldest first.
    std::vector<QWidget*> windows();

private:
    void prune();
    std::vector<QPointer<QWidget>> m_windows;
};

}  // namespace kestrova
