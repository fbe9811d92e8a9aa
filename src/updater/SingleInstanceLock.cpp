/*
 * Takes a non-blocking flock on the file behind /proc/self/exe and keeps the descriptor open,
 * since closing it releases the lock.
 */
#include "updater/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kestrova {

SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

bool SingleInstanceLock::acquire() {
    // A second open would conflict with this object's own lock.
    if (m_fd >= 0) return true;
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

}  // namespace kestrova
