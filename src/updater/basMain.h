#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kestrova {

class PopUpWindow;
class ProcessTable;
class UpdaterLauncher;
class UpdateFiles;

// The executable the updater installs: the main program's file name in the install folder.
inline constexpr const char* kProgramExeName = "Kestrova";

// What the update sequence works with. The pointers are not owned and must outlive the call;
// `popUp` may be null.
struct UpdaterServices {
    ProcessTable* processes = nullptr;
    UpdaterLauncher* launcher = nullptr;
    UpdateFiles* files = nullptr;
    PopUpWindow* popUp = nullptr;
    std::string programExeName = kProgramExeName;
    // How long ended processes get to exit after the polite request, and after the forced end.
    std::chrono::milliseconds endTimeout{10'000};
    std::chrono::milliseconds killTimeout{5'000};
    std::chrono::milliseconds pollInterval{100};
    // The download's time stamp "yyyymmddhhmmss"; empty: the local time.
    std::function<std::string()> stamp;
};

enum class UpdateOutcome {
    Refused,        // the argument was refused; nothing was done
    NotUpdated,     // a failure before the program was ended; nothing was changed
    Updated,        // the new executable is installed (and started, unless starting failed)
    Restored,       // a failure after the program was ended; the old executable is in place
    RestoreFailed,  // the old executable could not be put back (the backup is kept)
};

// The executable name that ProcessLst ends processes of.
extern std::string TargetExeName;
// The folder that executable lies in: the install folder being updated. Programs of the same
// name in other folders (other installs) are left alone.
extern std::string TargetExeFolder;
// The busy window while the sequence runs; null when none is shown.
extern PopUpWindow* PopUpForm;

// The updater's sequence: checks the argument, downloads the new executable into the temp
// folder, copies the installed executable to the backup folder, ends the running copies of the
// program, replaces the executable and starts it again. The installed executable is touched only
// after a verified download and a backup; a failure after the program was ended puts the old
// executable back when needed and starts it again, with a message. Kestrova has ended itself
// before the updater runs, so a refused argument or any other failure also shows a message and
// starts the installed program again when it is there. Never throws.
UpdateOutcome Main(const std::string& commandLine, const UpdaterServices& services);

// Sets up AppLog: the executable's name and ".log" in the install folder's "logs", level INFO,
// 3 MB per file, 5 history files.
void InitLogging();

// Ends every process (but the caller) of this user that runs the install's program: its
// executable's file name equals TargetExeName, trimmed, by an exact comparison, and lies in
// TargetExeFolder. Waits for them to exit: a polite request, then after `endTimeout` a forced end,
// letting the busy window's events run meanwhile. True when none of them is left running.
// Processes of other folders or other users are neither ended nor waited for. Errors are logged.
bool ProcessLst(const UpdaterServices& services);

// Asks one process to end when it runs TargetExeName of TargetExeFolder as this user. A process
// that cannot be examined is left alone. True when an end request was delivered.
bool psubGetProcessName(ProcessTable& processes, int processId);

// "yyyymmddhhmmss" of the local time now.
std::string LocalStamp();

}  // namespace kestrova
