#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

// Runs one procedure of the bet window's selection panel under its error trap. On entry the name
// is logged at trace level as "frmKaime:<name>". An exception thrown by the body is caught: `restore`
// runs first (it puts back every flag the procedure raises, so a failed rule never leaves the rows
// silenced), then the normal pointer is set and "frmKaime:<name><<description>>" is logged at error
// level. Returns false after an error, true otherwise. Nothing escapes.
template <class Body, class Restore>
bool RunProcedure(std::string_view name, Body&& body, Restore&& restore) noexcept {
    std::string fullName;
    try {
        fullName = "frmKaime:";
        fullName += name;
        AppLog.TraceLog(fullName);
        body();
        return true;
    } catch (const std::exception& e) {
        try {
            restore();
        } catch (...) {
        }
        try {
            SetMousePointer(1);
        } catch (...) {
        }
        LogProcError(fullName, e.what());
    } catch (...) {
        try {
            restore();
        } catch (...) {
        }
        try {
            SetMousePointer(1);
        } catch (...) {
        }
        LogProcError(fullName, "unknown error");
    }
    return false;
}

template <class Body>
bool RunProcedure(std::string_view name, Body&& body) noexcept {
    return RunProcedure(name, std::forward<Body>(body), [] {});
}

}  // namespace kestrova
