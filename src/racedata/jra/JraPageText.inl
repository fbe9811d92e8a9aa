#pragma once

#include <exception>

#include "core/SsLogging.h"

namespace kestrova {

template <typename F>
bool ParserStep(std::string_view label, F&& step) noexcept {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        LogProcError(label, e.what());
    } catch (...) {
        LogProcError(label, "unknown error");
    }
    return false;
}

}  // namespace kestrova
