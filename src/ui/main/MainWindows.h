#pragma once

#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kestrova {

class QtWindowRegistry;

// Opens the windows that live inside the main window: the side panel, the meeting calendar and
// the bet window. The main window sets the registry the windows register with and the area they
// open in; without an area they open as windows of their own.
class MainWindows {
public:
    // Also sets the area up: it scrolls where a window is larger than it, and a closing window
    // hands the front to the window used before it.
    static void setContext(QtWindowRegistry* windows, QMdiArea* mdi);
    static QtWindowRegistry* registry();
    static QMdiArea* area();

    // Unloads a loaded meeting calendar and opens a new one into KaisaiForm.
    static void OpenKaisaiForm();
    // Unloads a loaded side panel and opens a new one into PnlForm; with MosFlag 1 unloads it again
    // at once. Does nothing while a panel is still being opened (its first refresh lets events run).
    static void OpenPnlForm();
    // Opens a new bet window for CurRaceKey through the installed factory and shows it. The
    // factory returns null when the window refused the race (it has then closed itself); nothing
    // is shown then. Without a factory nothing opens (logged).
    static void OpenKaimeForm();
    using BetWindowFactory = std::function<QWidget*(QtWindowRegistry&)>;
    static void setBetWindowFactory(BetWindowFactory factory);
    // Asked by the openers of a bet window before they close anything: true when no bet window
    // may open now (the open one's vote runs; the installed guard has told the user). Without a
    // guard nothing is refused.
    static bool RefuseKaimeForm();
    using BetWindowGuard = std::function<bool()>;
    static void setBetWindowGuard(BetWindowGuard guard);

    // Keeps the window the user works in (the area's active child window) in front while it
    // lives: when it ends and another child window has come in front meanwhile (a re-created or
    // refreshed side panel), the window from before is activated again. Nothing without an area
    // or an active child window, or when that window has closed meanwhile.
    class KeepInFront {
    public:
        KeepInFront();
        ~KeepInFront();
        KeepInFront(const KeepInFront&) = delete;
        KeepInFront& operator=(const KeepInFront&) = delete;

    private:
        QPointer<QMdiSubWindow> m_work;
    };

    // Shows a window inside the area (wrapped in a child window that closes with it) unless it is
    // in one already; without an area shows it as it is. When it later closes while in front, the
    // front goes back to the window that was in front when it opened (the analysis window hands it
    // to the bet window), unless another window has opened in the area meanwhile.
    static void ShowInArea(QWidget* window);
};

}  // namespace kestrova
