#pragma once

#include <string>

namespace kestrova {

// Keeps a second copy of the program from running on the same install folder: an exclusive
// advisory lock on "Kestrova.lock" in that folder, held while this object lives (the system
// drops it when the process ends, however it ends). The lock is not inherited by programs started
// from this one.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another holder has the lock. When the lock file cannot be opened (a missing
    // or read-only folder) nobody can be told apart, and the call returns true without a lock.
    bool acquire(const std::string& folder);
    void release();
    bool held() const { return m_fd >= 0; }

    static constexpr const char* kFileName = "Kestrova.lock";

private:
    int m_fd = -1;
};

}  // namespace kestrova
