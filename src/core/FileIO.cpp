#include "core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace kestrova {

namespace {

std::mutex& recorderMutex() {
    static std::mutex m;
    return m;
}
FileOpRecorder& recorderSlot() {
    static FileOpRecorder r;
    return r;
}
std::atomic<bool> recording{false};

void record(FileOp::Kind kind, std::string_view path, std::string_view to = {}, std::string_view bytes = {},
            long long size = 0) {
    if (!recording.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(recorderMutex());
    if (recorderSlot()) recorderSlot()(FileOp{kind, path, to, bytes, size});
}

void setError(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " " + path + ": " + std::strerror(errno);
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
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

void SetFileOpRecorder(FileOpRecorder recorder) {
    std::lock_guard<std::mutex> lock(recorderMutex());
    recording.store(static_cast<bool>(recorder), std::memory_order_release);
    recorderSlot() = std::move(recorder);
}

bool FlushFolder(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open folder", folder);
        return false;
    }
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    // Some file systems have no flush for folders; their entries are as safe as they get.
    const bool ok = rc == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
    if (!ok) setError(error, "cannot flush folder", folder);
    ::close(fd);
    if (ok) record(FileOp::Kind::FlushFolder, folder);
    return ok;
}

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
    record(FileOp::Kind::Create, tmp);
    bool ok = writeAll(fd, bytes);
    if (!ok)
        setError(error, "cannot write", tmp);
    else
        record(FileOp::Kind::Write, tmp, {}, bytes);
    if (ok && ::fsync(fd) != 0) {
        setError(error, "cannot flush", tmp);
        ok = false;
    }
    if (ok) record(FileOp::Kind::Flush, tmp);
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close", tmp);
        ok = false;
    }
    if (ok && ownerOnly) ::chmod(tmp.c_str(), 0600);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        setError(error, "cannot replace", path);
        ok = false;
    }
    if (!ok) {
        if (::unlink(tmp.c_str()) == 0) record(FileOp::Kind::Remove, tmp);
        return false;
    }
    record(FileOp::Kind::Rename, tmp, path);
    // The file is replaced once the folder holds the new name on the disk.
    return FlushFolder(folderOf(path), error);
}

bool AppendFileWhole(const std::string& path, std::string_view bytes, std::string* error) {
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot open", path);
        return false;
    }
    if (!existed) record(FileOp::Kind::Create, path);
    const off_t before = ::lseek(fd, 0, SEEK_END);
    bool ok = writeAll(fd, bytes);
    if (!ok) {
        setError(error, "cannot write", path);
    } else {
        record(FileOp::Kind::Append, path, {}, bytes);
        // What the caller is told was appended is on the disk before anything can depend on it.
        if (::fsync(fd) != 0) {
            setError(error, "cannot flush", path);
            ok = false;
        } else {
            record(FileOp::Kind::Flush, path);
        }
    }
    if (!ok && before >= 0) {
        // Cut back, so the lines are either whole or absent; a file that keeps partial lines
        // here is beyond repair by this function.
        if (::ftruncate(fd, before) == 0) {
            record(FileOp::Kind::Truncate, path, {}, {}, static_cast<long long>(before));
            if (::fsync(fd) == 0) record(FileOp::Kind::Flush, path);
        }
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close", path);
        ok = false;
    }
    // A new file is only found after a power cut once its folder's entry is on the disk.
    if (ok && !existed) ok = FlushFolder(folderOf(path), error);
    return ok;
}

bool RenameFile(const std::string& from, const std::string& to, FolderFlush flush, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        setError(error, "cannot rename " + from + " to", to);
        return false;
    }
    record(FileOp::Kind::Rename, from, to);
    if (flush == FolderFlush::ByCaller) return true;
    const std::string toFolder = folderOf(to), fromFolder = folderOf(from);
    if (!FlushFolder(toFolder, error)) return false;
    return fromFolder == toFolder || FlushFolder(fromFolder, error);
}

bool RemoveFile(const std::string& path, FolderFlush flush, std::string* error) {
    if (std::remove(path.c_str()) != 0) {
        if (errno == ENOENT) return true;
        setError(error, "cannot delete", path);
        return false;
    }
    record(FileOp::Kind::Remove, path);
    return flush == FolderFlush::ByCaller || FlushFolder(folderOf(path), error);
}

bool MakeFolders(const std::string& folder, FolderFlush flush, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    // The missing levels, outermost first.
    std::vector<fs::path> missing;
    fs::path target = fs::path(folder).lexically_normal();
    if (!target.has_filename()) target = target.parent_path();  // "a/b/" is "a/b"
    for (fs::path p = target; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        if (p == p.parent_path()) break;
    }
    for (const fs::path& p : missing) {
        if (::mkdir(p.c_str(), 0755) != 0) {
            if (errno == EEXIST && fs::is_directory(p, ec)) continue;
            setError(error, "cannot create folder", p.string());
            return false;
        }
        record(FileOp::Kind::MakeFolder, p.string());
        if (flush == FolderFlush::Now && !FlushFolder(folderOf(p.string()), error)) return false;
    }
    return true;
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
