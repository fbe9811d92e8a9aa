#include <QApplication>
#include <string>

#include "core/UserInterface.h"
#include "ui/icon/ProgramIcon.h"
#include "updater/ProcProcessTable.h"
#include "updater/SingleInstanceLock.h"
#include "updater/SpawnLauncher.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdaterMessageBoxService.h"
#include "updater/basMain.h"
#include "updater/frmPopUp.h"

// VtUpdater <download folder URL>,<file name on the server>,<executable name>
int main(int argc, char** argv) {
    kestrova::SingleInstanceLock instance;
    if (!instance.acquire()) return 0;  // another copy is already updating

    // The whole command line after the program name is the one argument.
    std::string argument;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) argument += ' ';
        argument += argv[i];
    }

    QApplication app(argc, argv);
    QApplication::setWindowIcon(kestrova::ProgramIcon());  // the busy window and the closing box
    kestrova::UpdaterMessageBoxService boxes;
    kestrova::SetMessageBoxService(&boxes);
    kestrova::frmPopUp popUp;
    kestrova::ProcProcessTable processes;
    kestrova::SpawnLauncher launcher;
    kestrova::UpdateFiles files;

    kestrova::UpdaterServices services;
    services.processes = &processes;
    services.launcher = &launcher;
    services.files = &files;
    services.popUp = &popUp;
    const auto outcome = kestrova::Main(argument, services);
    kestrova::SetMessageBoxService(nullptr);
    return outcome == kestrova::UpdateOutcome::Updated ? 0 : 1;
}
