#pragma once

// What a disk holds after a power cut, from the file operations the program made (core/FileIO.h),
// after the manner of a database's crash-test file layer:
// - file data reaches the disk only by a flush of that file: bytes written or appended after the
//   file's last flush are lost, and a file created and never flushed is empty;
// - a folder change (a file or folder made, a rename, a removal) is kept for sure only once a
//   flush of its folder follows (for a rename, of either folder). The file system may have
//   written some of the others on its own, each folder's in the order they were made but the
//   folders independently: any leading part of each folder's changes may have survived, from
//   none to all;
// - a flush that fails does as Linux's does after a failed write-back: the bytes of the file that
//   were not on the disk then never get there through that file, though they read back. Every
//   later flush of it writes the rest, and leaves those bytes as they were on the disk (zeros where
//   the file was shorter). Only a new file renamed over it carries them. A folder whose flush
//   failed likewise keeps its changes then unflushed out of every later flush of it until a new
//   change is made in it: the flush after that writes the folder whole;
// - what is in a folder whose making did not survive is lost with it. A folder the program made
//   behind the file layer's back (so no operation names its making) is taken as made, and never
//   flushed, right before the first operation inside it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/FileIO.h"
#include "support/FileOpNames.h"

namespace kestrova::test {

class PowerCutDisk {
public:
    // Takes the files and folders under `root` as they are now as what is on the disk.
    explicit PowerCutDisk(std::filesystem::path root) : m_root(normal(root)) {
        m_folders.insert(m_root);
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_root, ec)) {
            const std::string p = normal(e.path());
            if (e.is_directory()) {
                m_folders.insert(p);
            } else if (e.is_regular_file()) {
                std::ifstream in(p, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
                m_files[p] = static_cast<int>(m_inodes.size());
                m_inodes.push_back({bytes, bytes, {}, {}});
            }
        }
    }

    // Notes an operation; those outside the root are not the disk's concern here.
    void record(const FileOp& op) {
        const std::string path = normal(std::string(op.path));
        if (!under(path)) return;
        const std::string to = op.to.empty() ? std::string() : normal(std::string(op.to));
        const bool folderFlush =
            op.kind == FileOp::Kind::FlushFolder || op.kind == FileOp::Kind::FlushFolderFailed;
        noteUnseenFolders(folderFlush ? path : folderOf(path));
        if (!to.empty()) noteUnseenFolders(folderOf(to));
        m_ops.push_back({op.kind, path, to, std::string(op.bytes), op.size});
        if (op.kind == FileOp::Kind::MakeFolder) m_known.insert(path);
    }
    size_t operations() const { return m_ops.size(); }
    // The `k`-th operation as text, to name where a cut went wrong.
    std::string describe(size_t k) const {
        const Op& op = m_ops[k];
        std::string text =
            std::string(FileOpName(op.kind)) + (op.unseen ? " (unseen)" : "") + " " + relative(op.path);
        if (!op.to.empty()) text += " -> " + relative(op.to);
        return text;
    }

    // How many different disks a cut after the first `count` operations may leave: the folder
    // changes no flush has made sure of may each have survived, as any leading part of those of
    // each folder (a rename counts in the folder it renames into).
    size_t outcomes(size_t count) const {
        size_t n = 1;
        for (const auto& [folder, changes] : unflushedByFolder(replay(count))) n *= changes + 1;
        return n;
    }
    // Which of them `outcome` is (0 to outcomes() - 1), as text: how many changes of each folder
    // survived.
    std::string describeOutcome(size_t count, size_t outcome) const {
        std::string text;
        for (const auto& [folder, kept] : keptByFolder(replay(count), outcome))
            text += (text.empty() ? "" : ", ") + relative(folder) + " kept " + std::to_string(kept.first) +
                    " of " + std::to_string(kept.second);
        return text.empty() ? "every folder change flushed" : "folder changes not flushed: " + text;
    }

    // Rewrites the root as the disk holds it in that outcome of a cut after the first `count`
    // operations.
    void cut(size_t count, size_t outcome) const {
        const State s = replay(count);
        std::map<std::string, std::pair<size_t, size_t>> kept = keptByFolder(s, outcome);
        std::map<std::string, int> files = m_files;
        std::set<std::string> folders = m_folders;
        for (const Change& c : s.changes) {
            if (!c.flushed) {
                auto& k = kept[c.folder()];
                if (k.first == 0) continue;
                --k.first;
            }
            switch (c.kind) {
                case FileOp::Kind::Create:
                    files[c.path] = c.inode;
                    break;
                case FileOp::Kind::Rename:
                    if (files.count(c.path)) {
                        files[c.to] = files[c.path];
                        files.erase(c.path);
                    }
                    break;
                case FileOp::Kind::Remove:
                    files.erase(c.path);
                    break;
                case FileOp::Kind::MakeFolder:
                    folders.insert(c.path);
                    break;
                default:
                    break;
            }
        }
        // A folder or file whose folder was not kept is gone with it.
        const auto reachable = [&](const std::string& p) {
            for (std::string f = folderOf(p); f != m_root; f = folderOf(f))
                if (!under(f) || !folders.count(f)) return false;
            return true;
        };
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        for (const auto& f : folders)
            if (f != m_root && reachable(f)) std::filesystem::create_directories(f);
        for (const auto& [path, inode] : files)
            if (reachable(path))
                std::ofstream(path, std::ios::binary | std::ios::trunc) << s.inodes[inode].synced;
    }

private:
    struct Op {
        FileOp::Kind kind;
        std::string path, to, bytes;
        long long size;
        bool unseen = false;  // a folder made behind the file layer
    };
    struct Inode {
        std::string data;    // as the program sees it
        std::string synced;  // as the disk holds it
        // The bytes a failed flush lost (nonzero where lost) and what the disk holds there.
        std::string lost, lostSynced;

        // A flush failed: the bytes not on the disk now stay off it.
        void flushFailed() {
            lost.resize(std::max(lost.size(), data.size()), '\0');
            lostSynced.resize(lost.size(), '\0');
            for (size_t k = 0; k < data.size(); ++k)
                if (!lost[k] && (k >= synced.size() || synced[k] != data[k])) {
                    lost[k] = 1;
                    lostSynced[k] = k < synced.size() ? synced[k] : '\0';
                }
        }
        void flushed() {
            synced = data;
            for (size_t k = 0; k < synced.size() && k < lost.size(); ++k)
                if (lost[k]) synced[k] = lostSynced[k];
        }
    };
    struct Change {
        FileOp::Kind kind;
        std::string path, to;
        int inode = -1;
        bool flushed = false;
        bool stuck = false;  // unflushed when a flush of its folder failed
        std::string folder() const { return folderOf(to.empty() ? path : to); }
        bool in(const std::string& f) const {
            return folderOf(path) == f || (!to.empty() && folderOf(to) == f);
        }
    };
    struct State {
        std::vector<Inode> inodes;
        std::vector<Change> changes;
        // The folders whose flush failed, with the number of changes made when it did.
        std::map<std::string, size_t> failedFolders;
    };

    static std::string normal(const std::filesystem::path& p) {
        std::string s = p.lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    static std::string folderOf(const std::string& p) {
        return std::filesystem::path(p).parent_path().string();
    }
    bool under(const std::string& p) const { return p == m_root || p.rfind(m_root + "/", 0) == 0; }
    // Notes the making of `folder` and of each folder above it under the root that neither was
    // there when recording began nor was made through the file layer.
    void noteUnseenFolders(const std::string& folder) {
        std::vector<std::string> unseen;
        for (std::string f = folder; under(f) && f != m_root && !m_folders.count(f) && !m_known.count(f);
             f = folderOf(f))
            unseen.insert(unseen.begin(), f);
        for (const std::string& f : unseen) {
            m_ops.push_back({FileOp::Kind::MakeFolder, f, {}, {}, 0, true});
            m_known.insert(f);
        }
    }
    std::string relative(const std::string& p) const {
        return p == m_root ? "." : p.size() > m_root.size() ? p.substr(m_root.size() + 1) : p;
    }

    static std::map<std::string, size_t> unflushedByFolder(const State& s) {
        std::map<std::string, size_t> n;
        for (const Change& c : s.changes)
            if (!c.flushed) ++n[c.folder()];
        return n;
    }
    // For each folder with unflushed changes, how many of them survive in `outcome`, and of how many.
    static std::map<std::string, std::pair<size_t, size_t>> keptByFolder(const State& s, size_t outcome) {
        std::map<std::string, std::pair<size_t, size_t>> kept;
        for (const auto& [folder, changes] : unflushedByFolder(s)) {
            kept[folder] = {outcome % (changes + 1), changes};
            outcome /= changes + 1;
        }
        return kept;
    }

    State replay(size_t count) const {
        State s;
        s.inodes = m_inodes;
        std::map<std::string, int> names = m_files;
        auto inodeOf = [&](const std::string& p) -> Inode* {
            const auto it = names.find(p);
            return it == names.end() ? nullptr : &s.inodes[it->second];
        };
        for (size_t k = 0; k < count && k < m_ops.size(); ++k) {
            const Op& op = m_ops[k];
            switch (op.kind) {
                case FileOp::Kind::Create:
                    names[op.path] = static_cast<int>(s.inodes.size());
                    s.inodes.push_back({});
                    s.changes.push_back({op.kind, op.path, {}, names[op.path], false});
                    break;
                case FileOp::Kind::Write:
                    if (Inode* i = inodeOf(op.path)) i->data = op.bytes;
                    break;
                case FileOp::Kind::Append:
                    if (Inode* i = inodeOf(op.path)) i->data += op.bytes;
                    break;
                case FileOp::Kind::Truncate:
                    if (Inode* i = inodeOf(op.path)) i->data.resize(static_cast<size_t>(op.size));
                    break;
                case FileOp::Kind::Flush:
                    if (Inode* i = inodeOf(op.path)) i->flushed();
                    break;
                case FileOp::Kind::FlushFailed:
                    if (Inode* i = inodeOf(op.path)) i->flushFailed();
                    break;
                case FileOp::Kind::FlushFolder: {
                    // After a failed flush, only a flush that follows a new change writes it whole.
                    const auto failed = s.failedFolders.find(op.path);
                    bool whole = failed == s.failedFolders.end();
                    if (!whole)
                        for (size_t c = failed->second; c < s.changes.size() && !whole; ++c)
                            whole = s.changes[c].in(op.path);
                    if (whole && failed != s.failedFolders.end()) s.failedFolders.erase(failed);
                    for (Change& c : s.changes)
                        if (c.in(op.path) && (whole || !c.stuck)) c.flushed = true;
                    break;
                }
                case FileOp::Kind::FlushFolderFailed:
                    for (Change& c : s.changes)
                        if (c.in(op.path) && !c.flushed) c.stuck = true;
                    s.failedFolders[op.path] = s.changes.size();
                    break;
                case FileOp::Kind::Rename:
                    if (names.count(op.path)) {
                        names[op.to] = names[op.path];
                        names.erase(op.path);
                    }
                    s.changes.push_back({op.kind, op.path, op.to, -1, false});
                    break;
                case FileOp::Kind::Remove:
                    names.erase(op.path);
                    s.changes.push_back({op.kind, op.path, {}, -1, false});
                    break;
                case FileOp::Kind::MakeFolder:
                    s.changes.push_back({op.kind, op.path, {}, -1, false});
                    break;
            }
        }
        return s;
    }

    std::string m_root;
    std::vector<Inode> m_inodes;
    std::map<std::string, int> m_files;  // on the disk when recording began
    std::set<std::string> m_folders;
    std::set<std::string> m_known;  // folders made while recording
    std::vector<Op> m_ops;
};

// Records the program's file operations into `disk` while it lives.
class RecordingFileOps {
public:
    explicit RecordingFileOps(PowerCutDisk& disk) {
        SetFileOpRecorder([&disk](const FileOp& op) { disk.record(op); });
    }
    ~RecordingFileOps() { SetFileOpRecorder({}); }
    RecordingFileOps(const RecordingFileOps&) = delete;
    RecordingFileOps& operator=(const RecordingFileOps&) = delete;
};

}  // namespace kestrova::test
