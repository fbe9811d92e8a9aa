/*
 * Passes slow work to the installed service or, without one, runs it in place, where limitMs and
 * the message have no effect.
 */
#include "core/BackgroundWait.h"

namespace kestrova {

namespace {
BackgroundWaitService* g_service = nullptr;
}

void SetBackgroundWaitService(BackgroundWaitService* service) {
    g_service = service;
}

BackgroundWaitService* CurrentBackgroundWaitService() {
    return g_service;
}

bool RunInBackground(const std::string& message, long limitMs, const std::function<void()>& work) {
    if (g_service) return g_service->run(message, limitMs, work);
    work();
    return true;
}

}  // namespace kestrova
