#pragma once

#include <QPointer>

#include "app/StartupWindows.h"

namespace kestrova {

class QtWindowRegistry;
class frmSplash;

// The start-up windows as Qt windows: frmSplash and frmMain, both registered as loaded windows.
class QtStartupWindows : public StartupWindows {
public:
    explicit QtStartupWindows(QtWindowRegistry& windows) : m_windows(windows) {}
    ~QtStartupWindows() override;

    void showSplash() override;
    void wait(int ms) override;
    void killSplash() override;
    void showMainWindow() override;

private:
    QtWindowRegistry& m_windows;
    QPointer<frmSplash> m_splash;
};

}  // namespace kestrova
