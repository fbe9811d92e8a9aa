#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace kestrova {

// Keeps a window from being closed (and, with WA_DeleteOnClose or the window registry, deleted)
// under one of its own handlers. A handler that lets the event loop run (a wait for a page, a
// download, a box) holds a WindowCloseGuard::Busy for its window. A close asked for meanwhile
// (the close box, close(), the registry's unload, the main window's end) is refused and held;
// once the window's last handler has ended it is sent again from the event loop, so the window
// closes then, never under a handler, and the user's click is not lost.
//
// The guard is a child of the window and filters the window's events: install it before any
// other filter that answers the window's close first (filters run newest first).
class WindowCloseGuard : public QObject {
    Q_OBJECT
public:
    // Marks a handler of `window` running for the life of the object (nothing for a null window).
    class Busy {
    public:
        explicit Busy(QWidget* window);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        QPointer<WindowCloseGuard> m_guard;
    };

    // Counts as a handler running (anyBusy) without holding any window's close: a close that
    // waits for the user (its save question), during which the program's end waits as well.
    class Waiting {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    };

    // The guard of `window`, made on first use. Null for a null window.
    static WindowCloseGuard* install(QWidget* window);
    // The nearest of `widget` and its parents that has a guard (the window a control belongs
    // to); null when none has.
    static QWidget* guardedWindowOf(QWidget* widget);
    // True while a handler of `window` runs.
    static bool busy(const QWidget* window);
    // True while a handler of any guarded window runs.
    static bool anyBusy();
    // Closes `window` once no guarded window is busy (at once, from the event loop, when none is).
    // For a window whose close ends others (the main window's end).
    static void closeWhenAllIdle(QWidget* window);
    // Forgets the closes waiting for every window to be idle (the user kept a window open that the
    // end would have closed: the end stops there).
    static void dropClosesWhenAllIdle();

    // A window deleted under a handler all the same (deleted by its parent) stops counting it.
    ~WindowCloseGuard() override;

    // Runs `held` whenever a close of the window is held (a long wait may stop early for it).
    void setHeldAction(std::function<void()> held) { m_held = std::move(held); }

    int depth() const { return m_depth; }
    bool closePending() const { return m_closePending; }
    // Takes over the close held for the window: it is no longer sent when the window's handlers
    // have ended, the caller closes the window itself. False when none was held.
    bool takeHeldClose() {
        const bool held = m_closePending;
        m_closePending = false;
        return held;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowCloseGuard(QWidget* window);
    void enter();
    void leave();

    QWidget* m_window;
    int m_depth = 0;
    bool m_closePending = false;
    std::function<void()> m_held;
};

}  // namespace kestrova
