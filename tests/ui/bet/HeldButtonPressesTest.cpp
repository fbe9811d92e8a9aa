/*
 * Sends scripted sequences of mouse events and enabled-state changes to a tool button watched by a
 * HeldButtonPresses, and counts two outcomes: the clicks the button emits itself and the keys
 * passed to the callback. Each case is a list of steps, which send() turns one by one into a state
 * change or a synthetic mouse event. Delivery is synchronous, so a "quick" press is a matter of
 * event types and not of real time. Each case builds its own window, button and watcher, so that a
 * half-finished press can't leak into the next one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QToolButton>
#include <string>
#include <vector>

#include "ui/bet/HeldButtonPresses.h"

namespace kestrova {
namespace {

// What reaches a button, in order: the mouse's events as Qt delivers them (a quick second press
// comes as a double-click alone: press, release, double-click, release) and the button's window
// disabled or enabled between them.
enum class Step { Press, DblClick, Release, ReleaseOff, RightPress, RightRelease, Disable, Enable };

void send(QToolButton& button, Step step) {
    switch (step) {
        case Step::Disable:
            button.setEnabled(false);
            return;
        case Step::Enable:
            button.setEnabled(true);
            return;
        default:
            break;
    }
    const bool right = step == Step::RightPress || step == Step::RightRelease;
    // Steps that are not a press or a double-click end up as a release, so ReleaseOff and
    // RightRelease need no branch here. A step added to the enum becomes a left release unless it
    // is handled above.
    const QEvent::Type type = step == Step::Press || step == Step::RightPress ? QEvent::MouseButtonPress
                              : step == Step::DblClick                        ? QEvent::MouseButtonDblClick
                                                                              : QEvent::MouseButtonRelease;
    const Qt::MouseButton which = right ? Qt::RightButton : Qt::LeftButton;
    const bool down = type != QEvent::MouseButtonRelease;
    // ReleaseOff lies 20 pixels past the right edge: for the 40 by 24 button that is (60, 12),
    // outside its rectangle.
    const QPointF at = step == Step::ReleaseOff ? QPointF(button.width() + 20, button.height() / 2.0)
                                                : QPointF(button.rect().center());
    // Qt's held-buttons argument gives the state after the event: a press includes its own button,
    // a release of the only button leaves none.
    QMouseEvent event(type, at, button.mapToGlobal(at), which, down ? which : Qt::NoButton, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    // The event goes straight to the button without hit testing, so it also arrives when the
    // button is disabled or the point lies outside it.
    QApplication::sendEvent(&button, &event);
}

// Every press counts once, whether the button clicks it itself or it is handed on, however fast
// the presses come and whatever the button's state changes between a press and its release.
TEST(HeldButtonPressesTest, EveryPressCountsOnceWhateverTheButtonsStateAndSpeed) {
    using S = Step;
    const std::vector<S> fiveQuick = {S::Press,   S::Release,  S::DblClick, S::Release, S::Press,
                                      S::Release, S::DblClick, S::Release,  S::Press,   S::Release};
    auto then = [](std::vector<S> first, const std::vector<S>& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    // The two counts add up to the left presses let go over the button. In the pair interrupted by
    // Disable, the first press clicks (1) and the double-click is handed on (1).
    const struct {
        const char* what;
        std::vector<S> steps;
        int clicked;  // by the button itself
        int handedOn;
    } cases[] = {
        {"five quick presses on the disabled button", then({S::Disable}, fiveQuick), 0, 5},
        {"five quick presses on the enabled button", fiveQuick, 5, 0},
        {"a quick pair whose second press comes while the button is disabled",
         {S::Press, S::Release, S::Disable, S::DblClick, S::Release},
         1,
         1},
        {"a quick pair whose second press comes just before the button is enabled again",
         {S::Disable, S::Press, S::Release, S::DblClick, S::Enable, S::Release},
         0,
         2},
        {"pressed while disabled, let go once enabled", {S::Disable, S::Press, S::Enable, S::Release}, 0, 1},
        {"pressed while enabled, let go while disabled", {S::Press, S::Disable, S::Release}, 0, 1},
        {"pressed while enabled, disabled and enabled again before it is let go",
         {S::Press, S::Disable, S::Enable, S::Release},
         0,
         1},
        {"let go off the disabled button", {S::Disable, S::Press, S::ReleaseOff}, 0, 0},
        {"let go off the enabled button", {S::Press, S::ReleaseOff}, 0, 0},
        {"the right button on the disabled button", {S::Disable, S::RightPress, S::RightRelease}, 0, 0},
        {"a release without its press on the disabled button", {S::Disable, S::Release}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* button = new QToolButton(&window);
        button->setText(QStringLiteral("▶"));
        button->setGeometry(10, 10, 40, 24);
        int clicked = 0;
        std::vector<QString> handedOn;
        QObject::connect(button, &QToolButton::clicked, [&] { ++clicked; });
        auto* held = new HeldButtonPresses(&window, [&](const QString& key) { handedOn.push_back(key); });
        held->watch(button, QStringLiteral("NextRace"));
        for (S step : c.steps) send(*button, step);
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(static_cast<int>(handedOn.size()), c.handedOn);
        // The count alone would not show a press handed on under a wrong key.
        for (const QString& key : handedOn) EXPECT_EQ(key, QStringLiteral("NextRace"));
    }
}

}  // namespace
}  // namespace kestrova
