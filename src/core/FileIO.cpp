#include "core/FileIO.h"

#include <fcntl.h>
#include <signal.h>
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
#include <limits>
#include <map>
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
// By path: whether the folders' entries changed since the flush failed (always false for a file).
std::map<std::string, bool>& pendingFlushes() {
    static std::map<std::string, bool> s;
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
    pendingFlushes()[normalPath(flushed)] = false;
    anyPending.store(true, std::memory_order_release);
}

void clearPending(const std::string& flushed) {
    if (!anyPending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(pendingMutex());
    pendingFlushes().erase(normalPath(flushed));
    anyPending.store(!pendingFlushes().empty(), std::memory_order_release);
}

// A name was made, renamed or removed in `folder`: a folder whose flush failed is written whole by
// the next flush that follows such a change, not by one before it.
void noteFolderChange(const std::string& folder) {
    if (!anyPending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(pendingMutex());
    const auto it = pendingFlushes().find(normalPath(folder));
    if (it != pendingFlushes().end()) it->second = true;
}

// A folder's flush succeeded: its doubt goes when a change in it followed the flush that failed.
void folderFlushed(const std::string& folder) {
    if (!anyPending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(pendingMutex());
    const auto it = pendingFlushes().find(normalPath(folder));
    if (it == pendingFlushes().end() || !it->second) return;
    pendingFlushes().erase(it);
    anyPending.store(!pendingFlushes().empty(), std::memory_order_release);
}

// Whether a flush of `path` itself failed and nothing has cleared it since.
bool pendingItself(const std::string& path) {
    if (!anyPending.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(pendingMutex());
    return pendingFlushes().count(normalPath(path)) > 0;
}

// The pending flushes of `path` itself or of a folder above it.
std::vector<std::string> pendingFor(const std::string& path) {
    std::vector<std::string> out;
    if (!anyPending.load(std::memory_order_acquire)) return out;
    std::lock_guard<std::mutex> lock(pendingMutex());
    for (const auto& [p, changed] : pendingFlushes())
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
    if (FlushFolder(folder, &why)) {
        // Flushed, but what an earlier failed flush of it lost is still to be written again.
        if (pendingItself(folder) && doubt.empty())
            doubt = {"an earlier flush of " + folder + " failed", folder};
        return;
    }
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

// Whether a name was made, renamed or removed in the pending folder since its flush failed.
bool changedSince(const std::string& folder) {
    std::lock_guard<std::mutex> lock(pendingMutex());
    const auto it = pendingFlushes().find(normalPath(folder));
    return it != pendingFlushes().end() && it->second;
}

// Makes a folder whose flush failed sure: a change in it unless one was made since (a file made
// and removed again), then a flush, after which the folder is written whole.
void renewFolder(const std::string& folder, Doubt& doubt) {
    if (pendingItself(folder) && !changedSince(folder)) {
        static std::atomic<unsigned> counter{0};
        const std::string mark =
            folder + "/.renew" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".tmp";
        const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (doubt.empty()) doubt = {errnoText("cannot create", mark), folder};
            return;
        }
        ::close(fd);
        record(FileOp::Kind::Create, mark);
        noteFolderChange(folder);
        if (::unlink(mark.c_str()) == 0) record(FileOp::Kind::Remove, mark);
    }
    confirmFolder(folder, doubt);
}

// Renews the `earlier` pending folders, but for `flushedNow` (flushed by the change itself): a
// change below a folder is only sure once the folder's own entries are.
void confirmEarlier(const std::vector<std::string>& earlier, const std::string& flushedNow, Doubt& doubt) {
    for (const std::string& folder : earlier)
        if (folder != normalPath(flushedNow)) renewFolder(folder, doubt);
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
        folderFlushed(folder);
    } else {
        record(FileOp::Kind::FlushFolderFailed, folder);
    }
    return ok;
}

bool FlushChangedFolder(const std::string& folder, const std::string& changed) {
    Doubt doubt;
    confirmFolder(folder, doubt);
    if (doubt.empty()) return true;
    noteUnconfirmed(folder, changed, doubt);
    return false;
}

bool RenewFolders(const std::vector<std::string>& paths) {
    std::set<std::string> folders;  // outermost first
    for (const std::string& path : paths)
        for (std::string& f : pendingFor(path)) {
            std::error_code ec;
            if (std::filesystem::is_directory(f, ec)) folders.insert(std::move(f));
        }
    Doubt doubt;
    for (const std::string& folder : folders) renewFolder(folder, doubt);
    if (doubt.empty()) return true;
    noteUnconfirmed(doubt.flushed, "changed", doubt);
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
    // A flush after one that failed says nothing of the bytes the failed one lost: the file stays
    // in doubt until it is written whole again.
    record(ok ? FileOp::Kind::Flush : FileOp::Kind::FlushFailed, path);
    return ok;
}

bool FlushChangedFile(const std::string& path, const std::string& changed) {
    std::string why;
    if (FlushFile(path, &why)) {
        if (!pendingItself(path)) return true;
        why = "an earlier flush of " + path + " failed";
    }
    markPending(path);
    noteUnconfirmed(path, changed, {why, path});
    return false;
}

void NoteInDoubt(const std::string& path, const std::string& why) {
    markPending(path);
    noteUnconfirmed(path, "written before, and not written whole again", {why, path});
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
    noteFolderChange(folderOf(path));
    bool ok = writeAll(fd, bytes);
    if (!ok)
        setError(error, "cannot write", tmp);
    else
        record(FileOp::Kind::Write, tmp, {}, bytes);
    // Until the rename the old file is untouched, so any failure up to there is a plain failure.
    if (ok && flushFd(fd, tmp) != 0) {
        setError(error, "cannot flush", tmp);
        record(FileOp::Kind::FlushFailed, tmp);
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
    // The file is a new one, written and flushed whole: whatever an earlier flush of the old one
    // lost is gone with it. It is sure once the folder holds the new name on the disk (and the
    // folders above hold theirs).
    clearPending(path);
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
    if (!existed) {
        record(FileOp::Kind::Create, path);
        noteFolderChange(folderOf(path));
    }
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
            record(flushFd(fd, path) == 0 ? FileOp::Kind::Flush : FileOp::Kind::FlushFailed, path);
        }
        ::close(fd);
        return false;
    }
    record(FileOp::Kind::Append, path, {}, bytes);
    // What the caller is told was appended is on the disk before anything can depend on it. A
    // flush that fails leaves the lines in the file: they may have reached the disk, and a caller
    // told they were not written would write them twice.
    // A file whose earlier flush failed stays in doubt whatever this flush does (FlushFile).
    Doubt doubt;
    if (flushFd(fd, path) != 0) {
        doubt = {errnoText("cannot flush", path), path};
        record(FileOp::Kind::FlushFailed, path);
        markPending(path);
    } else {
        record(FileOp::Kind::Flush, path);
        if (pendingItself(path)) doubt = {"an earlier flush of " + path + " failed", path};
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
    const std::string toFolder = folderOf(to), fromFolder = folderOf(from);
    noteFolderChange(toFolder);
    noteFolderChange(fromFolder);
    if (flush == FolderFlush::ByCaller) return true;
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
    noteFolderChange(folderOf(path));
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
        noteFolderChange(folderOf(p.string()));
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

namespace {
// The pid of a temporary file the functions above name ("<name>.tmp<pid>_<n>" or
// ".renew<pid>_<n>.tmp"); 0 for any other name. The pid and the counter are spelt as the writers
// spell them (std::to_string of a pid_t above 0 and of an unsigned counter): decimal digits without
// a sign and without a leading zero (the counter's first value is "0"). A name spelt otherwise is
// none of the program's, whatever its digits read as, and stays.
pid_t temporaryPid(const std::string& name) {
    // The value of `digits` written as std::to_string writes a number no greater than `most`; -1
    // for anything else.
    const auto number = [](std::string_view digits, long long most) -> long long {
        if (digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos ||
            (digits.size() > 1 && digits.front() == '0'))
            return -1;
        const long long value = std::stoll(std::string(digits));
        return value <= most ? value : -1;
    };
    // "<pid>_<n>"
    const auto pidOf = [&number](std::string_view mark) -> pid_t {
        const size_t bar = mark.find('_');
        if (bar == std::string_view::npos ||
            number(mark.substr(bar + 1), std::numeric_limits<unsigned>::max()) < 0)
            return 0;
        const long long pid = number(mark.substr(0, bar), std::numeric_limits<pid_t>::max());
        return pid > 0 ? static_cast<pid_t>(pid) : 0;
    };
    const std::string_view n(name);
    if (n.starts_with(".renew") && n.ends_with(".tmp")) return pidOf(n.substr(6, n.size() - 10));
    const size_t tmp = n.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp == 0) return 0;
    return pidOf(n.substr(tmp + 4));
}

// The program a process runs, "" when that cannot be read.
std::string programOf(const std::string& process) {
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/" + process + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    // A program replaced on the disk since the process started (an update) is still the program.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted)) path.erase(path.size() - deleted.size());
    return path;
}

// Whether the process may be writing a temporary file of ours: this process, or a running copy of
// this program (or one that cannot be told apart).
bool mayBeWriting(pid_t pid) {
    if (pid == ::getpid()) return true;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    const std::string program = programOf(std::to_string(pid));
    if (program.empty()) {
        // Gone meanwhile, or not ours to read: kept unless it is gone.
        return ::kill(pid, 0) == 0 || errno != ESRCH;
    }
    return program == programOf("self");
}
}  // namespace

bool IsTemporaryName(const std::string& name) {
    return temporaryPid(name) != 0;
}

std::vector<std::string> RemoveLeftTemporaries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && temporaryPid(e.path().filename().string()) != 0)
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> removed;
    for (const std::string& name : names) {
        if (mayBeWriting(temporaryPid(name))) continue;
        const std::string path = (std::filesystem::path(folder) / name).string();
        std::string why;
        if (RemoveFile(path, FolderFlush::ByCaller, &why))
            removed.push_back(path);
        else
            AppLog.WarnLog("FileIO<<" + why + ">>");
    }
    if (!removed.empty()) FlushChangedFolder(folder, "temporary files removed");
    return removed;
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
