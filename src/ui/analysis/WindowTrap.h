#pragma once

#include <exception>
#include <string>

#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

// Runs one handler of a window: logs "window:name" at trace level, and a failure restores the
// normal pointer and is logged "window:name<<description>>", the window staying as far as it got.
template <class F>
void TrapHandler(const char* window, const char* name, F&& f) {
    const std::string label = std::string(window) + ":" + name;
    try {
        AppLog.TraceLog(label);
        f();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError(label, e.what());
    }
}

}  // namespace kestrova
