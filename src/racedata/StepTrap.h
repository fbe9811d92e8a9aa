#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "core/ComError.h"
#include "core/SsLogging.h"

namespace kestrova {

// The description of the exception being handled (for traps written as catch (...)).
inline std::string CurrentErrorDescription() noexcept {
    try {
        throw;
    } catch (const ComError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Runs one step of a refresh under its own trap: a failure is logged at error level as
// "label<<description>>" and the refresh goes on. True when the step ran through.
template <class Step>
bool TrapStep(std::string_view label, Step&& step) noexcept {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (...) {
        LogProcError(label, CurrentErrorDescription());
        return false;
    }
}

}  // namespace kestrova
