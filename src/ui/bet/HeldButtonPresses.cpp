#include "ui/bet/HeldButtonPresses.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QVariant>

namespace kestrova {

namespace {
constexpr const char* kKeyProperty = "kestrovaHeldPressKey";
}  // namespace

HeldButtonPresses::HeldButtonPresses(QObject* parent, std::function<void(const QString&)> pressed)
    : QObject(parent), m_pressed(std::move(pressed)) {}

void HeldButtonPresses::watch(QAbstractButton* button, const QString& key) {
    if (!button) return;
    button->setProperty(kKeyProperty, key);
    button->installEventFilter(this);
}

bool HeldButtonPresses::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!button || button->isEnabled() || mouse->button() != Qt::LeftButton) {
        if (watched == m_down && type == QEvent::MouseButtonRelease) m_down = nullptr;
        return false;
    }
    // A press is a release over the button it went down on, as a click of an enabled button.
    if (type == QEvent::MouseButtonPress) {
        m_down = watched;
        return true;
    }
    const bool click = watched == m_down && button->rect().contains(mouse->position().toPoint());
    m_down = nullptr;
    if (click && m_pressed) m_pressed(button->property(kKeyProperty).toString());
    return true;
}

}  // namespace kestrova
