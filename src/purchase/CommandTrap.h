#pragma once

#include <exception>
#include <string>

#include "core/SsLogging.h"
#include "core/UserInterface.h"

namespace kestrova {

// Runs the body of a bet-window command. A failure ends the command: the normal pointer comes
// back and the failure is logged as "frmKaime:<name><<description>>".
template <class F>
void TrapCommand(const char* name, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError(std::string("frmKaime:") + name, e.what());
    }
}

}  // namespace kestrova
