/*
 * Writes a new file through a raw descriptor and removes it again unless it was completed. The
 * calls run open, then write as often as needed, then finish. m_path and m_kept together decide
 * whether discard may delete the file.
 */
#include "updater/NewFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrova {

NewFileWriter::~NewFileWriter() {
    if (!m_kept) discard();
}

bool NewFileWriter::open(const std::string& path, std::string& error) {
    discard();
    // O_EXCL refuses an existing name, and m_path is set only after success, so discard cannot
    // delete a file this object did not create.
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    m_kept = false;
    m_written = 0;
    return true;
}

bool NewFileWriter::write(std::string_view bytes, std::string& error) {
    if (m_fd < 0) {
        error = "the file is not open";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // The system may take fewer bytes than offered, so the loop continues from `done`; an
        // interrupted call is repeated.
        const ssize_t w = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + m_path + ": " + std::strerror(errno);
            return false;
        }
        done += static_cast<size_t>(w);
    }
    m_written += static_cast<int64_t>(done);
    return true;
}

bool NewFileWriter::finish(std::string& error) {
    if (m_fd < 0) {
        error = "the file is not open";
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    // Saved at once because close may overwrite errno.
    const int syncErr = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) {
        error = "cannot flush " + m_path + ": " + std::strerror(synced ? errno : syncErr);
        ::unlink(m_path.c_str());
        m_path.clear();
        return false;
    }
    m_kept = true;
    return true;
}

void NewFileWriter::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // After a successful finish the file stays and only its path is forgotten.
    if (!m_path.empty() && !m_kept) ::unlink(m_path.c_str());
    m_path.clear();
}

}  // namespace kestrova
