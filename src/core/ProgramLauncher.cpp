/*
 * Passes start requests to the one installed launcher and reports a missing launcher, a refusal or
 * an exception alike, as false with a reason.
 */
#include "core/ProgramLauncher.h"

#include <exception>

namespace kestrova {

namespace {
// Not owned, so it must be removed or replaced before the launcher object is destroyed.
ProgramLauncher* g_launcher = nullptr;
}

void SetProgramLauncher(ProgramLauncher* launcher) {
    g_launcher = launcher;
}
ProgramLauncher* CurrentProgramLauncher() {
    return g_launcher;
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
    std::string why;
    bool ok = false;
    if (!g_launcher) {
        why = "no program launcher is installed";
    } else {
        try {
            ok = g_launcher->start(program, arguments, why);
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
            why = "unknown error";
        }
    }
    // Also written on success, which clears an older message.
    if (error) *error = ok ? std::string() : why;
    return ok;
}

}  // namespace kestrova
