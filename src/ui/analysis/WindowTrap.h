#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/WindowCloseGuard.h"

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

// The same for a handler of the window `self`: its waits (pages, the data store, boxes) let events
// run, and a close of the window asked for meanwhile is held until the handler has ended.
template <class F>
void TrapHandler(QWidget* self, const char* window, const char* name, F&& f) {
    WindowCloseGuard::Busy busy(self);
    TrapHandler(window, name, std::forward<F>(f));
}

}  // namespace kestrova
