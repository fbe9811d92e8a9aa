#include "app/QtStartupWindows.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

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
    MainForm = new frmMain(m_windows);
    MainForm->show();
}

}  // namespace kestrova
