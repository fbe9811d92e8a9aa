#include "app/KestrovaApplication.h"

#include <QApplication>

#include "app/MainWiring.h"
#include "app/QtStartupWindows.h"
#include "app/StartupSequence.h"
#include "ui/common/QtUiServices.h"
#include "ui/main/frmMain.h"

namespace kestrova {

int RunKestrova(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    // The program ends with the main window, not with whichever window closes last (the splash
    // or a message box during start-up).
    QApplication::setQuitOnLastWindowClosed(false);

    QtUiServices services;
    MainWiring wiring(services.textMeasurer());
    QtStartupWindows windows(services.windows());
    StartupSequence startup(windows);
    if (!startup.Main() || !MainForm) return 0;
    QObject::connect(MainForm, &QObject::destroyed, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

}  // namespace kestrova
