#pragma once

#include <functional>
#include <string>

namespace kestrova {

// A wait for slow work (a request to a server) that does not stop the windows from painting: the
// work runs away from the interface thread while a small progress window says what is awaited.
class BackgroundWaitService {
public:
    virtual ~BackgroundWaitService() = default;
    // Runs `work` on another thread and returns when it has ended, or when `limitMs` has passed:
    // then false, and the work ends on its own later (it must own what it touches). Meanwhile the
    // windows keep painting and their input waits behind the progress window.
    virtual bool run(const std::string& message, long limitMs, const std::function<void()>& work) = 0;
};

// Installs the service (nullptr removes it); the caller keeps ownership.
void SetBackgroundWaitService(BackgroundWaitService* service);
BackgroundWaitService* CurrentBackgroundWaitService();

// Runs `work` through the installed service; without one, at once on the calling thread (true).
bool RunInBackground(const std::string& message, long limitMs, const std::function<void()>& work);

}  // namespace kestrova
