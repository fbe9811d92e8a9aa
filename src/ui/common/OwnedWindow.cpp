#include "ui/common/OwnedWindow.h"

#include <QEvent>
#include <QPointer>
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

}  // namespace

void BringToFront(QWidget* window) {
    if (!window) return;
    window = window->window();
    window->show();
    KeepOnScreen(window);
    window->raise();
    window->activateWindow();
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
