#include "core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kestrova {

namespace {

void setError(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly, std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    mode_t mode = ownerOnly ? 0600 : 0644;
    struct stat st {};
    if (!ownerOnly && ::stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        setError(error, "cannot create", tmp);
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) setError(error, "cannot write", tmp);
    if (ok && ::fsync(fd) != 0) {
        setError(error, "cannot flush", tmp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close", tmp);
        ok = false;
    }
    if (ok && ownerOnly) ::chmod(tmp.c_str(), 0600);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace", path);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool AppendFileWhole(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot open", path);
        return false;
    }
    const off_t before = ::lseek(fd, 0, SEEK_END);
    bool ok = writeAll(fd, bytes);
    if (!ok) {
        setError(error, "cannot write", path);
        if (before >= 0 && ::ftruncate(fd, before) != 0) {
            // The file keeps the partial lines; nothing more can be done here.
        }
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close", path);
        ok = false;
    }
    return ok;
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    try {
        // A read error (EIO) throws from inside the stream buffer instead of setting a state.
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) {
            if (error) *error = "cannot read " + path;
            return std::nullopt;
        }
        return data;
    } catch (const std::exception& e) {
        if (error) *error = "cannot read " + path + " (" + e.what() + ")";
        return std::nullopt;
    }
}

}  // namespace kestrova
