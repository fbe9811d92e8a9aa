#include "app/QtStartupWindows.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "core/ProgramClock.h"
#include "core/SsLogging.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmSplash.h"

namespace kestrova {

QtStartupWindows::~QtStartupWindows() {
    if (m_splash) delete m_splash.data();
}

void QtStartupWindows::showSplash() {
    m_splash = new frmSplash(m_windows);
    m_splash->show();
    m_splash->repaint();
    QApplication::processEvents();
}

void QtStartupWindows::wait(int ms) {
    // Window-system events (painting, exposure) keep running so the splash stays drawn; the
    // user's input waits.
    if (ms <= 0) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtStartupWindows::killSplash() {
    if (m_splash) m_splash->kill();
    m_splash = nullptr;
}

void QtStartupWindows::showMainWindow() {
    // The demo run lives on the stand-in sites' day: KESTROVA_CLOCK ("yyyy-mm-ddThh:mm@S", Japan's time) sets
    // the clock of the status bar, the calendar's day and the side panel's sale state.
    static const std::unique_ptr<ShiftedWallClock> shifted = [] {
        const char* text = std::getenv("KESTROVA_CLOCK");
        std::unique_ptr<ShiftedWallClock> clock = text && *text ? ShiftedWallClock::FromText(text) : nullptr;
        if (text && *text && !clock) AppLog.WarnLog(std::string("KESTROVA_CLOCK \"") + text + "\" is not a time; the machine's clock is used");
        return clock;
    }();
    if (shifted) {
        MainLinks().clock = shifted.get();
        // Every time the program shows or writes comes from the same clock.
        SetProgramClock([clock = shifted.get()] {
            const LocalTime now = clock->now();
            return JapanMoment(now.year, now.month, now.day, now.hour, now.minute, now.second);
        });
    }
    MainForm = new frmMain(m_windows, shifted.get());
    MainForm->show();
}

}  // namespace kestrova
