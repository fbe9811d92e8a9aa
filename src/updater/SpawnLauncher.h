#pragma once

#include "updater/UpdaterLauncher.h"

namespace kestrova {

// Starts the program with posix_spawn in a session of its own, with the argument list holding
// only its path, so it outlives the updater.
class SpawnLauncher : public UpdaterLauncher {
public:
    bool start(const std::string& path, std::string& error) override;
};

}  // namespace kestrova
