#include "core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

#include "core/SsLogging.h"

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

std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}
FlushFault& faultSlot() {
    static FlushFault f;
    return f;
}
std::atomic<bool> faulting{false};
std::atomic<bool> flushesSkipped{false};

// fsync, or the failure a test asked for.
int flushFd(int fd, const std::string& path) {
    if (faulting.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(faultMutex());
        if (faultSlot() && faultSlot()(path)) {
            errno = EIO;
            return -1;
        }
    }
    if (flushesSkipped.load(std::memory_order_acquire)) return 0;
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// The changes of this thread the disk did not confirm: how many in all, and the latest.
constexpr size_t kRecentUnconfirmed = 64;
struct UnconfirmedLog {
    unsigned long long count = 0;
    std::deque<UnconfirmedChange> recent;
};
UnconfirmedLog& unconfirmedLog() {
    thread_local UnconfirmedLog log;
    return log;
}

// The files and folders whose flush failed in this process and has not succeeded since: a change
// in them may still be lost. Each is flushed again by the next change beside it, or by
// RetryUnconfirmed.
std::mutex& pendingMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& pendingFlushes() {
    static std::set<std::string> s;
    return s;
}
std::atomic<bool> anyPending{false};

std::string normalPath(const std::string& path) {
    std::string s = std::filesystem::path(path).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

void markPending(const std::string& flushed) {
    std::lock_guard<std::mutex> lock(pendingMutex());
    pendingFlushes().insert(normalPath(flushed));
    anyPending.store(true, std::memory_order_release);
}

void clearPending(const std::string& flushed) {
    if (!anyPending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(pendingMutex());
    pendingFlushes().erase(normalPath(flushed));
    anyPending.store(!pendingFlushes().empty(), std::memory_order_release);
}

// The pending flushes of `path` itself or of a folder above it.
std::vector<std::string> pendingFor(const std::string& path) {
    std::vector<std::string> out;
    if (!anyPending.load(std::memory_order_acquire)) return out;
    std::lock_guard<std::mutex> lock(pendingMutex());
    for (const std::string& p : pendingFlushes())
        if (PathWithin(path, p)) out.push_back(p);
    return out;
}

// Why a change is not confirmed: the first flush after it that failed, and why.
struct Doubt {
    std::string why;
    std::string flushed;
    bool empty() const { return why.empty(); }
};

// `path` was `done` (written, moved, removed, made), but a flush after it failed.
void noteUnconfirmed(const std::string& path, const std::string& done, const Doubt& doubt) {
    const std::string& reason = doubt.why;
    UnconfirmedLog& log = unconfirmedLog();
    ++log.count;
    log.recent.push_back({path, reason, doubt.flushed});
    if (log.recent.size() > kRecentUnconfirmed) log.recent.pop_front();
    AppLog.ErrorLog("FileIO<<" + path + ": " + done + ", but the disk did not confirm it: " + reason + ">>");
}

std::string errnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

void setError(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = errnoText(what, path);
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

// Flushes `folder` after a change that is made already; the first reason a flush failed is kept
// in `doubt`, and the folder is flushed again by the next change in it.
void confirmFolder(const std::string& folder, Doubt& doubt) {
    std::string why;
    if (FlushFolder(folder, &why)) return;
    markPending(folder);
    if (doubt.empty()) doubt = {why, folder};
}

// The folders above `path` whose earlier flush failed: a change in `path` is only sure on the disk
// once the entries leading to it are, so they are flushed again with it.
std::vector<std::string> pendingFoldersAbove(const std::string& path) {
    std::vector<std::string> folders = pendingFor(path);
    folders.erase(std::remove(folders.begin(), folders.end(), normalPath(path)), folders.end());
    return folders;
}

// Flushes again the `earlier` pending folders, but for `flushedNow` (flushed by the change itself).
void confirmEarlier(const std::vector<std::string>& earlier, const std::string& flushedNow, Doubt& doubt) {
    for (const std::string& folder : earlier)
        if (folder != normalPath(flushedNow)) confirmFolder(folder, doubt);
}

}  // namespace

void SetFileOpRecorder(FileOpRecorder recorder) {
    std::lock_guard<std::mutex> lock(recorderMutex());
    recording.store(static_cast<bool>(recorder), std::memory_order_release);
    recorderSlot() = std::move(recorder);
}

bool PathWithin(const std::string& path, const std::string& folder) {
    const std::string p = normalPath(path), f = normalPath(folder);
    return p == f ||
           (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && (p[f.size()] == '/' || f == "/"));
}

void SetFlushesSkipped(bool skipped) {
    flushesSkipped.store(skipped, std::memory_order_release);
}

void SetFlushFault(FlushFault fault) {
    std::lock_guard<std::mutex> lock(faultMutex());
    faulting.store(static_cast<bool>(fault), std::memory_order_release);
    faultSlot() = std::move(fault);
}

UnconfirmedChanges::UnconfirmedChanges() : m_from(unconfirmedLog().count) {}

bool UnconfirmedChanges::any() const {
    return unconfirmedLog().count > m_from;
}

std::vector<UnconfirmedChange> UnconfirmedChanges::list() const {
    const UnconfirmedLog& log = unconfirmedLog();
    const unsigned long long first = log.count - log.recent.size();  // the index of recent[0]
    std::vector<UnconfirmedChange> out;
    for (unsigned long long k = std::max(m_from, first); k < log.count; ++k)
        out.push_back(log.recent[static_cast<size_t>(k - first)]);
    return out;
}

bool FlushFolder(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open folder", folder);
        return false;
    }
    const int rc = flushFd(fd, folder);
    // Some file systems have no flush for folders; their entries are as safe as they get.
    const bool ok = rc == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
    if (!ok) setError(error, "cannot flush folder", folder);
    ::close(fd);
    if (ok) {
        record(FileOp::Kind::FlushFolder, folder);
        clearPending(folder);
    }
    return ok;
}

bool FlushChangedFolder(const std::string& folder, const std::string& changed) {
    std::string why;
    if (FlushFolder(folder, &why)) return true;
    markPending(folder);
    noteUnconfirmed(folder, changed, {why, folder});
    return false;
}

bool FlushFile(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open", path);
        return false;
    }
    const bool ok = flushFd(fd, path) == 0;
    if (!ok) setError(error, "cannot flush", path);
    ::close(fd);
    if (ok) {
        record(FileOp::Kind::Flush, path);
        clearPending(path);
    }
    return ok;
}

bool FlushChangedFile(const std::string& path, const std::string& changed) {
    std::string why;
    if (FlushFile(path, &why)) return true;
    markPending(path);
    noteUnconfirmed(path, changed, {why, path});
    return false;
}

void ForgetUnconfirmedFlushes() {
    std::lock_guard<std::mutex> lock(pendingMutex());
    pendingFlushes().clear();
    anyPending.store(false, std::memory_order_release);
}

bool IsUnconfirmed(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        if (!pendingFor(path).empty()) return true;
    return false;
}

bool RetryUnconfirmed(const std::vector<std::string>& paths) {
    std::set<std::string> retry;
    for (const std::string& path : paths)
        for (std::string& p : pendingFor(path)) retry.insert(std::move(p));
    bool all = true;
    // Outermost first: a file's entry is only sure once the folders above it are.
    for (const std::string& p : retry) {
        std::error_code ec;
        const bool ok = std::filesystem::is_directory(p, ec) ? FlushChangedFolder(p, "changed earlier")
                                                             : FlushChangedFile(p, "written earlier");
        all = all && ok;
    }
    return all;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly, std::string* error) {
    const std::vector<std::string> earlier = pendingFoldersAbove(path);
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
    // Until the rename the old file is untouched, so any failure up to there is a plain failure.
    if (ok && flushFd(fd, tmp) != 0) {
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
    // The file is replaced; it is sure once the folder holds the new name on the disk (and the
    // folders above hold theirs).
    Doubt doubt;
    confirmFolder(folderOf(path), doubt);
    confirmEarlier(earlier, folderOf(path), doubt);
    if (!doubt.empty()) noteUnconfirmed(path, "written", doubt);
    return true;
}

bool AppendFileWhole(const std::string& path, std::string_view bytes, std::string* error) {
    const std::vector<std::string> earlier = pendingFoldersAbove(path);
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, "cannot open", path);
        return false;
    }
    if (!existed) record(FileOp::Kind::Create, path);
    const off_t before = ::lseek(fd, 0, SEEK_END);
    if (!writeAll(fd, bytes)) {
        setError(error, "cannot write", path);
        // Cut back, so the lines are either whole or absent; a file that keeps partial lines
        // here is beyond repair by this function.
        if (!existed) {
            ::close(fd);
            if (::unlink(path.c_str()) == 0) record(FileOp::Kind::Remove, path);
            return false;
        }
        if (before >= 0 && ::ftruncate(fd, before) == 0) {
            record(FileOp::Kind::Truncate, path, {}, {}, static_cast<long long>(before));
            if (flushFd(fd, path) == 0) record(FileOp::Kind::Flush, path);
        }
        ::close(fd);
        return false;
    }
    record(FileOp::Kind::Append, path, {}, bytes);
    // What the caller is told was appended is on the disk before anything can depend on it. A
    // flush that fails leaves the lines in the file: they may have reached the disk, and a caller
    // told they were not written would write them twice.
    Doubt doubt;
    if (flushFd(fd, path) != 0) {
        doubt = {errnoText("cannot flush", path), path};
        markPending(path);
    } else {
        record(FileOp::Kind::Flush, path);
        clearPending(path);
    }
    if (::close(fd) != 0 && doubt.empty()) doubt = {errnoText("cannot close", path), path};
    // A new file is only found after a power cut once its folder's entry is on the disk; so is an
    // older one whose folder's flush failed when the file (or the folder) was made.
    if (!existed) confirmFolder(folderOf(path), doubt);
    confirmEarlier(earlier, existed ? std::string() : folderOf(path), doubt);
    if (!doubt.empty()) noteUnconfirmed(path, "written", doubt);
    return true;
}

bool RenameFile(const std::string& from, const std::string& to, FolderFlush flush, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        setError(error, "cannot rename " + from + " to", to);
        return false;
    }
    record(FileOp::Kind::Rename, from, to);
    if (flush == FolderFlush::ByCaller) return true;
    const std::string toFolder = folderOf(to), fromFolder = folderOf(from);
    Doubt doubt;
    confirmFolder(toFolder, doubt);
    confirmEarlier(pendingFoldersAbove(toFolder), toFolder, doubt);
    if (fromFolder != toFolder) confirmFolder(fromFolder, doubt);
    if (!doubt.empty()) noteUnconfirmed(from, "moved to " + to, doubt);
    return true;
}

bool RemoveFile(const std::string& path, FolderFlush flush, std::string* error) {
    if (std::remove(path.c_str()) != 0) {
        if (errno == ENOENT) return true;
        setError(error, "cannot delete", path);
        return false;
    }
    record(FileOp::Kind::Remove, path);
    if (flush == FolderFlush::ByCaller) return true;
    Doubt doubt;
    confirmFolder(folderOf(path), doubt);
    if (!doubt.empty()) noteUnconfirmed(path, "removed", doubt);
    return true;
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
    Doubt doubt;
    for (const fs::path& p : missing) {
        if (::mkdir(p.c_str(), 0755) != 0) {
            if (errno == EEXIST && fs::is_directory(p, ec)) continue;
            setError(error, "cannot create folder", p.string());
            if (!doubt.empty()) noteUnconfirmed(folder, "partly made", doubt);
            return false;
        }
        record(FileOp::Kind::MakeFolder, p.string());
        if (flush == FolderFlush::Now) confirmFolder(folderOf(p.string()), doubt);
    }
    if (!doubt.empty()) noteUnconfirmed(folder, "made", doubt);
    if (!fs::is_directory(target, ec)) {  // a file of that name
        errno = ENOTDIR;
        setError(error, "cannot create folder", target.string());
        return false;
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
