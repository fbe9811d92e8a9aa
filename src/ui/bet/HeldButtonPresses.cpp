#include "ui/bet/HeldButtonPresses.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QVariant>

namespace kestrova {

namespace {
constexpr const char* kKeyProperty = "kestrovaHeldPressKey";
}  // namespace

HeldButtonPresses::HeldButtonPresses(QObject* parent, std::function<void(const QString&)> pressed,
                                     std::function<void(const QString&)> wentDown)
    : QObject(parent), m_pressed(std::move(pressed)), m_wentDown(std::move(wentDown)) {}

void HeldButtonPresses::watch(QAbstractButton* button, const QString& key) {
    if (!button) return;
    button->setProperty(kKeyProperty, key);
    button->installEventFilter(this);
}

bool HeldButtonPresses::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!button || mouse->button() != Qt::LeftButton) return false;
    if (type != QEvent::MouseButtonRelease) {
        // The second press of a quick pair comes as a double-click alone: a press like the first.
        // An enabled button takes it itself (a double-click goes down as a press).
        m_down = watched;
        if (!button->isEnabled()) return true;
        if (m_wentDown) m_wentDown(button->property(kKeyProperty).toString());
        return false;
    }
    const bool pressedHere = watched == m_down;
    m_down = nullptr;
    // A release over the button it went down on is a press, as a click of an enabled button. The
    // enabled button clicks it itself when it is still down; it is not when the press came while
    // it was disabled, or when it was disabled since (which lets it up).
    if (button->isEnabled() && button->isDown()) return false;
    if (!pressedHere || !button->rect().contains(mouse->position().toPoint())) return !button->isEnabled();
    const QString key = button->property(kKeyProperty).toString();
    // The callback may carry the press out at once and let events run, and the window may go
    // meanwhile: nothing of this object is used once it has started.
    const auto pressed = m_pressed;
    if (pressed) pressed(key);
    return true;
}

}  // namespace kestrova
