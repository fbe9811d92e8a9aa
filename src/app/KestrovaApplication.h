#pragma once

namespace kestrova {

// Runs the program: creates the application, installs the Qt services, runs the start-up
// sequence and, when it showed the main window, the event loop until that window is gone.
// Returns the process's exit code.
int RunKestrova(int argc, char** argv);

}  // namespace kestrova
