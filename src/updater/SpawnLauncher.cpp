/*
 * Spawns a program and returns without waiting for it, so true means that it was started, not how
 * it ended.
 */
#include "updater/SpawnLauncher.h"

#include <spawn.h>
#include <sys/types.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace kestrova {

bool SpawnLauncher::start(const std::string& path, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = "The program path is empty.";
        return false;
    }
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        error = "posix_spawnattr_init failed.";
        return false;
    }
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    // argv needs writable, zero-terminated characters, so the path is copied into a buffer of its
    // own.
    std::vector<char> arg0(path.begin(), path.end());
    arg0.push_back('\0');
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawn returns its error number, so rc is translated rather than errno.
        error = std::strerror(rc);
        return false;
    }
    return true;
}

}  // namespace kestrova
