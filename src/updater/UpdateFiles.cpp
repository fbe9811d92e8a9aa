/*
 * Copies files and swaps in a new executable, removing its own unfinished output when a step
 * fails. copyToNewFile writes directly to a name that must be free, while replaceExecutable fills
 * a temporary file beside the target and then renames it over. Both rely on copyBytes for the data
 * and on Fd for closing, and both clear `error` on entry.
 */
#include "updater/UpdateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/FileIO.h"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must be called straight after the failed call.
std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    bool close() {
        // The member is cleared first so that the destructor does not close the same number again,
        // which may by then belong to another file. The result is returned because write errors
        // can surface at close.
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// Copies every byte of `in` to `out`.
bool copyBytes(int in, int out, std::string& error, const std::string& from, const std::string& to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("cannot read", from);
            return false;
        }
        if (n == 0) return true;
        // A write may take only part of the block; the rest is offered again from `done`.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                error = errnoText("cannot write", to);
                return false;
            }
            done += w;
        }
    }
}

// Gives execute permission to the owner and to whoever may read: 0644 becomes 0755 and 0640
// becomes 0750. The mask drops set-user-id and similar bits.
mode_t executableMode(mode_t mode) {
    mode &= 0777;
    mode |= S_IXUSR | S_IRUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    return mode;
}

}  // namespace

bool UpdateFiles::copyToNewFile(const std::string& from, const std::string& to, std::string& error) {
    error.clear();
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        error = errnoText("cannot open", from);
        return false;
    }
    struct stat st {};
    // Checks the opened descriptor, so the file tested is the file copied. A directory can be
    // opened for reading too and is turned away here.
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + from;
        return false;
    }
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777)};
    if (out.fd < 0) {
        error = errnoText("cannot create", to);
        return false;
    }
    bool ok = copyBytes(in.fd, out.fd, error, from, to);
    if (ok && ::fsync(out.fd) != 0) {
        error = errnoText("cannot flush", to);
        ok = false;
    }
    // close stands first in the condition so that it runs even after a failure; `ok` then keeps
    // the earlier error text from being replaced.
    if (!out.close() && ok) {
        error = errnoText("cannot close", to);
        ok = false;
    }
    // Reached only when this call created the file, so an existing one is not deleted.
    if (!ok) ::unlink(to.c_str());
    return ok;
}

bool UpdateFiles::replaceExecutable(const std::string& source, const std::string& target,
                                    std::string& error) {
    error.clear();
    Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        error = errnoText("cannot open", source);
        return false;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file: " + source;
        return false;
    }
    mode_t mode = st.st_mode;
    struct stat old {};
    // An existing target passes its permissions on to the new file; otherwise those of the source
    // are used.
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            error = "not a regular file: " + target;
            return false;
        }
        mode = old.st_mode;
    }

    const fs::path targetPath(target);
    // For "/opt/app" the pattern is "/opt/.app.new-XXXXXX". It must be in the target's folder
    // because rename cannot cross file systems. mkostemp replaces the X's in place, hence the
    // writable copy.
    std::string pattern =
        (targetPath.parent_path() / ("." + targetPath.filename().string() + ".new-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd out{::mkostemp(name.data(), O_CLOEXEC)};
    if (out.fd < 0) {
        error = errnoText("cannot create a temporary file for", target);
        return false;
    }
    const std::string temp(name.data());
    bool ok = copyBytes(in.fd, out.fd, error, source, temp);
    // mkostemp creates the file with mode 0600, so the permissions must be set before the rename
    // makes it visible under the target name.
    if (ok && ::fchmod(out.fd, executableMode(mode)) != 0) {
        error = errnoText("cannot make executable", temp);
        ok = false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target
    // name on an incomplete file.
    if (ok && ::fsync(out.fd) != 0) {
        error = errnoText("cannot flush", temp);
        ok = false;
    }
    if (!out.close() && ok) {
        error = errnoText("cannot close", temp);
        ok = false;
    }
    // rename swaps the name in one step: others see the old file or the complete new one. A
    // running process keeps the old file.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errnoText("cannot rename over", target);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    Fd dir{::open(targetPath.parent_path().empty() ? "." : targetPath.parent_path().c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // The result is ignored, as the target has already been replaced by now.
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

bool UpdateFiles::sameContent(const std::string& a, const std::string& b) {
    // Both files are read whole into memory. If either cannot be read the answer is false, even
    // when both are missing.
    const auto x = ReadFileBytes(a);
    const auto y = ReadFileBytes(b);
    return x && y && *x == *y;
}

bool UpdateFiles::exists(const std::string& path) {
    std::error_code ec;
    // With the error_code form, a failed lookup gives false instead of an exception.
    return fs::exists(path, ec);
}

}  // namespace kestrova
