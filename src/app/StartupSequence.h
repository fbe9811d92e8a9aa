#pragma once

#include <string>

#include "app/InstanceLock.h"
#include "core/InstallFolders.h"

namespace kestrova {

class StartupWindows;

// The program's entry procedure and its steps. Main() brings the program up: it refuses a second
// copy, starts the log, shows the splash, makes the folders, reads the settings and the vendor's
// version, master, week and notice pages, offers a newer release, and finally shows the main
// window. Every early end leaves no window open. The object holds the single-instance lock, so it
// must live as long as the program runs.
class StartupSequence {
public:
    explicit StartupSequence(StartupWindows& windows) : m_windows(windows) {}

    // How long the splash stays up (2000 ms; tests shorten it).
    void setSplashDelayMs(int ms) { m_splashDelayMs = ms; }

    // Runs the sequence. True when the main window was shown, so the program goes on running;
    // false when it ended early (another copy runs, a failure, or the updater took over).
    bool Main();

    // Creates the log configuration of the program: the executable's name + ".log" in the folder
    // "logs" of the install folder, information level, 3 MB, 5 history files, enabled.
    static void InitLogging();

private:
    bool runSteps();
    bool offerUpdate();

    StartupWindows& m_windows;
    InstanceLock m_lock;
    int m_splashDelayMs = 2000;
};

// Makes every missing folder of kInstallSubfolders (core/InstallFolders.h), in order, one level
// each, each flushed in its parent. False after the first failure (shown as the warning
// "mDir<<description>>"; the rest are not attempted).
bool mDir();

// The update question: six lines joined by CR LF, with a CR LF after the last.
std::string UpdateQuestion();

// The updater's program file: install folder + "/VtUpdater".
std::string UpdaterPath();

// Why the version page's update cannot be handed to VtUpdater, or "" when it can: a field is
// empty or holds a comma (the updater could not split them), the executable name does not name
// the installed program (InstalledExeName), or the download address cannot be fetched
// (DownloadAddressProblem).
std::string UpdateHandOverProblem();

// Starts VtUpdater with one argument "UpdateBaseUrl,UpdateFileName,UpdateExeName", as an argument
// list (no shell). False with the reason in `error` when UpdateHandOverProblem refuses the update
// or when the program could not be started.
bool StartUpdater(std::string& error);

}  // namespace kestrova
