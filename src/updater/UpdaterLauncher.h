#pragma once

#include <string>

namespace kestrova {

// Starts a program without arguments and without waiting for it. The Linux implementation
// spawns it directly (no shell); tests install a recording fake.
class UpdaterLauncher {
public:
    virtual ~UpdaterLauncher() = default;
    // True when the program was started; otherwise false with the reason in `error`.
    virtual bool start(const std::string& path, std::string& error) = 0;
};

}  // namespace kestrova
