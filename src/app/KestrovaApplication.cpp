#include "app/KestrovaApplication.h"

#include <QApplication>
#include <cstdlib>
#include <unistd.h>

#include "app/MainWiring.h"
#include "app/QtStartupWindows.h"
#include "app/StartupSequence.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/QtUiServices.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/main/frmMain.h"

namespace kestrova {

int RunKestrova(int argc, char** argv) {
    // The IPAT browser (Qt WebEngine) shares OpenGL contexts, set before the application exists;
    // its renderer refuses to run as root inside its sandbox.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    // The texts Qt draws itself (the folder picker's and the colour dialog's buttons and labels)
    // in Japanese, as the rest of the program.
    InstallQtJapanese(app);
    // The program ends with the main window, not with whichever window closes last (the splash
    // or a message box during start-up).
    QApplication::setQuitOnLastWindowClosed(false);

    QtUiServices services;
    QtIpatInfoSource ipat;
    MainWiring wiring(services.textMeasurer(), &ipat);
    QtStartupWindows windows(services.windows());
    StartupSequence startup(windows);
    if (!startup.Main() || !MainForm) return 0;
    QObject::connect(MainForm, &QObject::destroyed, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

}  // namespace kestrova
