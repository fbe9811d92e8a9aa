#include "ui/common/OwnedWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/common/WindowPlacement.h"

namespace kestrova {

namespace {

void ShowInFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// Waits for the owner's show event and then shows the window, after the events of that show have
// run (the show event comes before the owner is mapped). A child of the window: it goes with it.
class OwnerShownWaiter : public QObject {
public:
    OwnerShownWaiter(QWidget* window, QWidget* owner) : QObject(window), m_window(window), m_owner(owner) {
        owner->installEventFilter(this);
    }
    ~OwnerShownWaiter() override {
        if (m_owner) m_owner->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_owner && event->type() == QEvent::Show) {
            m_owner->removeEventFilter(this);
            QPointer<QWidget> window = m_window;
            QMetaObject::invokeMethod(
                m_window,
                [window] {
                    if (window) ShowInFront(window);
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_owner;
};

// Moves a top-level window (with its frame) inside the available part of its screen.
void KeepOnScreen(QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QPoint place = WindowPlacement::inside(frame.topLeft(), frame.size(), WindowPlacement::screenOf(window));
    if (place != frame.topLeft()) window->move(place);
}

// Brings its window forward again while it is not active (see BringToFront). A child of the
// window: it goes with it; a newer one replaces it.
class FrontKeeper : public QObject {
public:
    explicit FrontKeeper(QWidget* window) : QObject(window), m_window(window) {
        for (FrontKeeper* older : window->findChildren<FrontKeeper*>(QString(), Qt::FindDirectChildrenOnly))
            if (older != this) older->deleteLater();
        m_total.start();
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &FrontKeeper::check);
        m_timer.start();
    }

private:
    void check() {
        if (m_total.elapsed() > 3000) {
            deleteLater();
            return;
        }
        if (!m_window->isVisible()) return;
        // The frame a window manager puts around the window is known only once it is shown.
        KeepOnScreen(m_window);
        if (m_window->isActiveWindow()) {
            if (!m_active.isValid()) m_active.start();
            if (m_active.elapsed() >= 500) deleteLater();
            return;
        }
        m_active.invalidate();
        m_window->raise();
        m_window->activateWindow();
    }

    QWidget* m_window;
    QTimer m_timer;
    QElapsedTimer m_total, m_active;
};

}  // namespace

void BringToFront(QWidget* window) {
    if (!window) return;
    window = window->window();
    window->show();
    KeepOnScreen(window);
    window->raise();
    window->activateWindow();
    new FrontKeeper(window);
}

void ShowInFrontOfOwner(QWidget* window) {
    if (!window) return;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && !owner->isVisible()) {
        new OwnerShownWaiter(window, owner);
        return;
    }
    ShowInFront(window);
}

}  // namespace kestrova
