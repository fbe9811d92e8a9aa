#pragma once

namespace kestrova {

// The windows the start-up sequence opens, behind an interface so that the sequence runs without
// a window system in tests. The Qt implementation is QtStartupWindows.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // Creates the splash window, shows it modeless, paints it and lets waiting events run.
    virtual void showSplash() = 0;
    // Keeps the splash up for `ms` milliseconds; the user's input is not handled meanwhile.
    virtual void wait(int ms) = 0;
    // Unloads the splash window.
    virtual void killSplash() = 0;
    // Creates the main window into MainForm and shows it modeless.
    virtual void showMainWindow() = 0;
};

}  // namespace kestrova
