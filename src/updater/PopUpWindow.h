#pragma once

namespace kestrova {

// The updater's busy window as the update sequence drives it. The Qt window implements it;
// tests pass a recording fake or nothing.
class PopUpWindow {
public:
    virtual ~PopUpWindow() = default;
    // Shows the window (not modal) and paints it.
    virtual void showBusy() = 0;
    // Closes the window; harmless when it is not shown.
    virtual void kill() = 0;
    // Lets waiting window events (the bar's timer included) run once.
    virtual void doEvents() = 0;
};

}  // namespace kestrova
