#pragma once

#include "core/BackgroundWait.h"

namespace kestrova {

// The wait on Qt: the work runs on a thread of its own while a local event loop keeps the windows
// painting; an application-modal progress window (message and a running bar, as the downloads
// show theirs, object name "frmWait") holds the user's input until the work ends.
class QtBackgroundWait : public BackgroundWaitService {
public:
    bool run(const std::string& message, long limitMs, const std::function<void()>& work) override;
};

}  // namespace kestrova
