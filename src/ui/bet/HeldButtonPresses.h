#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;

namespace kestrova {

// Presses on buttons that the window holding them keeps disabled for a while (the bet window
// during a race change, so that nothing of it runs in the middle of the set-up). Qt drops a press
// on a disabled button; this hands each one on instead, with the button's key, so that the window
// can carry it out once it is enabled again.
//
// Every press counts once, however fast: a quick second press reaches the button as a
// double-click (Qt sends no press before it), and a press whose button was disabled or enabled
// between its going down and its release, which the button itself does not click, is handed on
// too. A press the enabled button clicks itself is left to it.
//
// `wentDown`, when given, hears each press going down on an enabled button (which then clicks
// it itself at its release): the window may get ready for the click meanwhile.
class HeldButtonPresses : public QObject {
public:
    HeldButtonPresses(QObject* parent, std::function<void(const QString& key)> pressed,
                      std::function<void(const QString& key)> wentDown = {});

    // Watches `button` (nothing for null); a press on it that the button does not click itself
    // goes to the callback with `key`.
    void watch(QAbstractButton* button, const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_pressed;
    std::function<void(const QString&)> m_wentDown;
    QObject* m_down = nullptr;  // the watched button the left button went down on
};

}  // namespace kestrova
