#include "app/KestrovaApplication.h"

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QLocale>
#include <cstdlib>

#include "app/EndSignals.h"
#include "app/MainWiring.h"
#include "app/QtStartupWindows.h"
#include "app/StartupSequence.h"
#include "ui/common/QtTranslations.h"
#include "ui/common/QtUiServices.h"
#include "ui/icon/ProgramIcon.h"
#include "ui/ipat/QtIpatInfoSource.h"
#include "ui/main/frmMain.h"

namespace kestrova {

void PrepareKestrovaProcess() {
    // The memory of a large page (a 900 KB odds page read, decoded and parsed) is kept by the
    // allocator once freed instead of being handed back and faulted in anew by the next race's
    // page: each fresh page of memory costs a fault, and a race's pages need thousands.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The IPAT browser's renderer refuses to run as root inside its sandbox.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

void SetUpKestrovaApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    // The texts Qt draws itself (the folder picker's and the colour dialog's buttons, labels and
    // file types) in Japanese, as the rest of the program.
    InstallQtJapanese(app);
    // Dates that Qt writes itself with the default locale, in Japanese too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Every window without an icon of its own, top-level or inner, shows the application's.
    QApplication::setWindowIcon(ProgramIcon());
    // The program ends with the main window, not with whichever window closes last (the splash
    // or a message box during start-up).
    QApplication::setQuitOnLastWindowClosed(false);
}

int RunKestrova(int argc, char** argv) {
    PrepareKestrovaProcess();
    QApplication app(argc, argv);
    SetUpKestrovaApplication(app);

    QtUiServices services;
    QtIpatInfoSource ipat;
    MainWiring wiring(services.textMeasurer(), &ipat);
    QtStartupWindows windows(services.windows());
    StartupSequence startup(windows);
    if (!startup.Main() || !MainForm) return 0;
    QObject::connect(MainForm, &QObject::destroyed, &app, &QCoreApplication::quit);
    EndSignals endSignals;
    const int status = QApplication::exec();
    if (endSignals.received() == 0) return status;
    // Ended by the system: a running vote has ended and kept what it bought; the main window ends
    // without its windows' questions (nobody may be there to answer them), and goes with them.
    if (MainForm) {
        MainForm->MDIForm_Unload();
        delete MainForm;
    }
    return 128 + endSignals.received();
}

}  // namespace kestrova
