#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Files the program keeps are never left half-written, and what a function here reports done is
// on the disk when it returns: file data is flushed (fsync) and so is the folder whose entries
// changed, so a power cut right after cannot take it back.

// Replaces the file with `bytes`: writes a temporary file in the same folder, flushes it to disk,
// renames it over the old one and flushes the folder. On failure the old file is untouched, the
// temporary file is removed and false is returned (with the reason in `error` when given).
// `ownerOnly` creates the file readable and writable by its owner only.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool ownerOnly = false,
                     std::string* error = nullptr);

// Appends complete lines with one write and flushes them; the file is created when missing (and
// its folder flushed). A short write or a failed flush is cut back to the old length, so a failed
// append leaves the file as it was.
bool AppendFileWhole(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// When a change to a folder's entries is flushed: before the function returns, or by the caller's
// own FlushFolder once it has made many changes in the same folders.
enum class FolderFlush { Now, ByCaller };

// Renames `from` to `to` (replacing `to`); `Now` flushes the folders of both names.
bool RenameFile(const std::string& from, const std::string& to, FolderFlush flush,
                std::string* error = nullptr);

// Removes the file (or empty folder); `Now` flushes its folder. A missing file is not an error.
bool RemoveFile(const std::string& path, FolderFlush flush, std::string* error = nullptr);

// Creates the folder and any missing folder above it; `Now` flushes the folder each one is made in.
// True when the folder exists afterwards.
bool MakeFolders(const std::string& folder, FolderFlush flush, std::string* error = nullptr);

// Flushes a folder's entries (names created, renamed or removed in it). A file system that cannot
// flush folders is not an error.
bool FlushFolder(const std::string& folder, std::string* error = nullptr);

// The whole file, or nothing when it cannot be read (missing included).
std::optional<std::string> ReadFileBytes(const std::string& path, std::string* error = nullptr);

// Every change the functions above make to the disk, in the order made, as a test watching them
// sees it; the file system does the work either way.
struct FileOp {
    enum class Kind {
        Create,       // `path` made, empty
        Write,        // `bytes` written to the new file `path`
        Append,       // `bytes` added at the end of `path`
        Truncate,     // `path` cut back to `size` bytes
        Flush,        // the data of `path` is on the disk
        FlushFolder,  // the entries of the folder `path` are on the disk
        Rename,       // `path` renamed to `to`
        Remove,       // `path` removed
        MakeFolder,   // the folder `path` made
    };
    Kind kind;
    std::string_view path;
    std::string_view to;
    std::string_view bytes;
    long long size = 0;
};
// Called after each change that succeeded. Only one recorder at a time; empty removes it.
using FileOpRecorder = std::function<void(const FileOp&)>;
void SetFileOpRecorder(FileOpRecorder recorder);

}  // namespace kestrova
