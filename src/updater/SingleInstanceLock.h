#pragma once

namespace kestrova {

// Keeps a second copy of the updater from running: an exclusive lock on the running executable
// file, held until the object is destroyed (or the process ends).
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another process holds it. When the
    // executable cannot be opened there is nothing to lock on and true is returned.
    bool acquire();

private:
    int m_fd = -1;
};

}  // namespace kestrova
