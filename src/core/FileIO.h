#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Files the program keeps are never left half-written. Each function that changes the disk
// returns true when the change is made (every reader of the file sees it from then on) and false
// only when the files are as they were. A change is flushed to the disk before the function
// returns: the file's data (fsync) and the folder whose entries changed, so a power cut right
// after cannot take it back. When such a flush fails (a failing disk's EIO) the change is made but
// not confirmed: the function still returns true, since the change is in the file and a caller
// that made it again would make it twice (a row appended twice, a saved line taken twice); it
// logs "<file>: written, but the disk did not confirm it" with the reason at error level, and a
// caller that has more to tell learns of it through UnconfirmedChanges below.
// A file or folder whose flush failed stays in doubt for the rest of the process (IsUnconfirmed
// tells), whatever later flushes of it do: a failed write-back loses the bytes it could not write,
// and the next flush of the same file succeeds without them. A file leaves the doubt only when it
// is written whole again (WriteFileAtomic: a new file flushed and renamed over it, its folder
// flushed); a folder when a flush of it that follows a new change in it (a name made, renamed or
// removed) succeeds, which RenewFolders makes on demand (and each change below it by itself).
// `error` is set only when false is returned.

// Replaces the file with `bytes`: writes a temporary file in the same folder, flushes it to disk,
// renames it over the old one and flushes the folder. False (with the reason in `error` when
// given) when the file could not be replaced: the old file is untouched and the temporary file
// removed. True once the rename is made, unconfirmed when the folder's flush then fails.
// `ownerOnly` creates the file readable and writable by its owner only.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly = false,
                     std::string* error = nullptr);

// Appends complete lines with one write and flushes them; the file is created when missing (and
// its folder flushed), and a folder above it whose flush failed earlier in this process is flushed
// again. A failed or short write is cut back to the old length (a file it created is
// removed again) and gives false. True once the lines are in the file, unconfirmed when a flush
// after the write fails: the lines stay, since they may be on the disk already.
bool AppendFileWhole(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// When a change to a folder's entries is flushed: before the function returns, or by the caller's
// own FlushFolder once it has made many changes in the same folders.
enum class FolderFlush { Now, ByCaller };

// Renames `from` to `to` (replacing `to`); `Now` flushes the folders of both names. False when
// nothing was renamed; true once it is, unconfirmed when a flush then fails.
bool RenameFile(const std::string& from, const std::string& to, FolderFlush flush,
                std::string* error = nullptr);

// Removes the file (or empty folder); `Now` flushes its folder. A missing file is not an error.
// False when the file is still there; true once it is gone, unconfirmed when the flush then fails.
bool RemoveFile(const std::string& path, FolderFlush flush, std::string* error = nullptr);

// Creates the folder and any missing folder above it, outermost first; `Now` flushes the folder
// each one is made in before the next is made. True when the folder exists afterwards (unconfirmed
// when a flush failed); false when a level could not be made (the levels made before it stay).
bool MakeFolders(const std::string& folder, FolderFlush flush, std::string* error = nullptr);

// Flushes a folder's entries (names created, renamed or removed in it). A file system that cannot
// flush folders is not an error. It changes nothing, so a failure is the caller's to report.
bool FlushFolder(const std::string& folder, std::string* error = nullptr);

// Flushes a folder after changes made in it with FolderFlush::ByCaller (`changed` tells what
// they were, for the log). When that fails, or the folder stays in doubt, the changes are
// unconfirmed (see above) and false is returned.
bool FlushChangedFolder(const std::string& folder, const std::string& changed);

// Makes every folder in doubt that is one of `paths` or holds one sure on the disk, outermost
// first: a change in it (a file made and removed again) unless one was made since, then a flush of
// it. True when none is left in doubt. Every write, append or move below a folder in doubt does
// the same for it first.
bool RenewFolders(const std::vector<std::string>& paths);

// True when `path` is `folder` or lies in it (both taken lexically, without the file system).
bool PathWithin(const std::string& path, const std::string& folder);

// Flushes a file's data to the disk. False (with `error`) when it cannot; it changes nothing, and
// clears no doubt.
bool FlushFile(const std::string& path, std::string* error = nullptr);
// As FlushChangedFolder, for a file written before.
bool FlushChangedFile(const std::string& path, const std::string& changed);

// True while a flush that failed earlier in this process (and was not made good since, see above)
// is one of `paths` or of a folder above one of them: a change made there may still be lost.
bool IsUnconfirmed(const std::vector<std::string>& paths);

// A file that was to be written whole again to leave a doubt (an earlier run may have left part of
// it off the disk) and could not be (`why`): it is in doubt from now on, as after a failed flush of
// it, and is named among the changes the disk did not confirm.
void NoteInDoubt(const std::string& path, const std::string& why);

// Tests: forgets the flushes that failed, as a new process knows nothing of them.
void ForgetUnconfirmedFlushes();

// A change made but not confirmed by the disk: the file (or folder), why, and what failed.
struct UnconfirmedChange {
    std::string path;
    std::string reason;
    std::string flushed;  // the file or folder whose flush failed
};
// The changes the functions above made on this thread, while it lives, that the disk did not
// confirm (the most recent 64 of them when there were more).
class UnconfirmedChanges {
public:
    UnconfirmedChanges();
    bool any() const;
    std::vector<UnconfirmedChange> list() const;

private:
    unsigned long long m_from;
};

// Removes from `folder` the temporary files the functions above leave when a write is cut short
// (a crash, a power cut): a new file's text before its rename ("<name>.tmp<pid>_<n>") and a
// folder's renewal mark (".renew<pid>_<n>.tmp"). Only files so named go, and only when the process
// of that pid cannot be writing them: it is no longer running, or it runs another program. The
// files removed, in name order; a file that cannot be removed is left.
std::vector<std::string> RemoveLeftTemporaries(const std::string& folder);
// True when `name` (without its folder) is named as such a temporary file.
bool IsTemporaryName(const std::string& name);

// The whole file, or nothing when it cannot be read (missing included).
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr);

// Every change the functions above make to the disk, in the order made, as a test watching them
// sees it; the file system does the work either way.
struct FileOp {
    enum class Kind {
        Create,             // `path` made, empty
        Write,              // `bytes` written to the new file `path`
        Append,             // `bytes` added at the end of `path`
        Truncate,           // `path` cut back to `size` bytes
        Flush,              // the data of `path` is on the disk
        FlushFolder,        // the entries of the folder `path` are on the disk
        Rename,             // `path` renamed to `to`
        Remove,             // `path` removed
        MakeFolder,         // the folder `path` made
        FlushFailed,        // a flush of the data of `path` failed
        FlushFolderFailed,  // a flush of the entries of the folder `path` failed
    };
    Kind kind;
    std::string_view path;
    std::string_view to;
    std::string_view bytes;
    long long size = 0;
};
// Called after each change that succeeded, and after each flush that failed. Only one recorder
// at a time; empty removes it.
using FileOpRecorder = std::function<void(const FileOp&)>;
void SetFileOpRecorder(FileOpRecorder recorder);

// Tests: asked before each flush (of a file's data or of a folder's entries) with the path to be
// flushed; when it answers true that flush fails as a failing disk's does (EIO). Only one at a
// time; empty removes it.
using FlushFault = std::function<bool(const std::string& path)>;
void SetFlushFault(FlushFault fault);
// Tests whose disk is a model of the recorded operations: each flush succeeds (or fails as the
// fault says) without waiting for the disk.
void SetFlushesSkipped(bool skipped);

}  // namespace kestrova
