#pragma once

class QApplication;

namespace kestrova {

// Runs the program: creates the application, installs the Qt services, runs the start-up
// sequence and, when it showed the main window, the event loop until that window is gone or the
// system asks the program to end (SIGTERM, SIGHUP, SIGINT: EndSignals.h). Returns the process's
// exit code: 128 + the signal's number after such a request.
int RunKestrova(int argc, char** argv);

// What the program sets before its QApplication exists: shared OpenGL contexts and, as root, no
// sandbox for the IPAT browser (Qt WebEngine).
void PrepareKestrovaProcess();

// What the program sets on its QApplication once it exists: its name, Qt's own texts and dates in
// Japanese, the program's icon on every window (and on every inner window's title bar), and the
// end of the program with the main window rather than with whichever window closes last.
void SetUpKestrovaApplication(QApplication& app);

}  // namespace kestrova
