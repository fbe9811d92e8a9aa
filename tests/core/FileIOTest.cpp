// Reading whole files: a failure is a result with its reason, never an exception. Changing them:
// what a function reports done is flushed to the disk before it returns, the file's data and the
// folder whose entries changed; a failure leaves the files as they were, and a change made that
// the disk did not confirm is reported made and said to be unconfirmed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/FileIO.h"
#include "support/FailingFlush.h"
#include "support/FileOpNames.h"
#include "support/FileSizeLimit.h"
#include "support/LogSandbox.h"
#include "support/UnreadableFile.h"

namespace kestrova::test {
namespace {

class FileIOTest : public LogSandbox {};

TEST_F(FileIOTest, ReadFileBytesGivesTheBytesOrNothingWithTheReason) {
    writeFile(path("plain.bin"), std::string("a\r\n\0b", 5));
    MakeFailingRead(dir() / "eio.bin");
    struct Case {
        std::string name;
        std::optional<std::string> bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"plain.bin", std::string("a\r\n\0b", 5), ""},
        {"missing.bin", std::nullopt, "cannot open"},
        {"eio.bin", std::nullopt, "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::optional<std::string> bytes;
        EXPECT_NO_THROW(bytes = ReadFileBytes(path(c.name), &error));
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

// Each change as recorded, with the sandbox's path cut off: "rename a.tmp -> a", "flush folder .".
class RecordedOps {
public:
    explicit RecordedOps(std::string root) : m_root(std::move(root)) {
        SetFileOpRecorder([this](const FileOp& op) {
            std::string text = std::string(FileOpName(op.kind)) + " " + local(op.path);
            if (!op.to.empty()) text += " -> " + local(op.to);
            if (!op.bytes.empty()) text += " \"" + std::string(op.bytes) + "\"";
            ops.push_back(text);
        });
    }
    ~RecordedOps() { SetFileOpRecorder({}); }
    std::vector<std::string> ops;

private:
    std::string local(std::string_view path) const {
        std::string p(path);
        if (p == m_root) return ".";
        if (p.rfind(m_root + "/", 0) == 0) p.erase(0, m_root.size() + 1);
        // A temporary name ends in the process id and a counter.
        const size_t tmp = p.find(".tmp");
        if (tmp != std::string::npos) p.erase(tmp + 4);
        return p;
    }
    std::string m_root;
};

// Every change is flushed before the function returns: the data of the file, then the folder
// whose entries changed (both folders of a rename, each folder a new folder was made in); an
// append to a file that exists flushes no folder.
TEST_F(FileIOTest, WhatIsReportedDoneIsOnTheDisk) {
    std::filesystem::create_directories(dir() / "a");
    writeFile(path("old.lst"), "1\r\n");
    writeFile(path("a/gone"), "x");
    writeFile(path("a/move"), "y");
    writeFile(path("a/later"), "z");
    const std::string root = dir().string();
    struct Case {
        const char* name;
        std::function<bool()> act;
        std::vector<std::string> ops;
    };
    const std::vector<Case> cases = {
        {"replacing a file",
         [&] { return WriteFileAtomic(path("a/list"), "new"); },
         {"create a/list.tmp", "write a/list.tmp \"new\"", "flush a/list.tmp", "rename a/list.tmp -> a/list",
          "flush folder a"}},
        {"appending to a new file",
         [&] { return AppendFileWhole(path("new.lst"), "2\r\n"); },
         {"create new.lst", "append new.lst \"2\r\n\"", "flush new.lst", "flush folder ."}},
        {"appending to a file",
         [&] { return AppendFileWhole(path("old.lst"), "3\r\n"); },
         {"append old.lst \"3\r\n\"", "flush old.lst"}},
        {"moving a file into another folder",
         [&] { return RenameFile(path("a/move"), path("moved"), FolderFlush::Now); },
         {"rename a/move -> moved", "flush folder .", "flush folder a"}},
        {"moving a file whose folders the caller flushes",
         [&] { return RenameFile(path("a/later"), path("later"), FolderFlush::ByCaller); },
         {"rename a/later -> later"}},
        {"removing a file",
         [&] { return RemoveFile(path("a/gone"), FolderFlush::Now); },
         {"remove a/gone", "flush folder a"}},
        {"removing a file that is not there",
         [&] { return RemoveFile(path("a/none"), FolderFlush::Now); },
         {}},
        {"making folders",
         [&] { return MakeFolders(path("a/b/c"), FolderFlush::Now); },
         {"make folder a/b", "flush folder a", "make folder a/b/c", "flush folder a/b"}},
        {"making a folder that is there", [&] { return MakeFolders(path("a/b"), FolderFlush::Now); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedOps recorded(root);
        EXPECT_TRUE(c.act());
        EXPECT_EQ(recorded.ops, c.ops);
    }
    EXPECT_EQ(readFile(path("a/list")), "new");
    EXPECT_EQ(readFile(path("old.lst")), "1\r\n3\r\n");
    EXPECT_EQ(readFile(path("moved")), "y");
    EXPECT_FALSE(std::filesystem::exists(path("a/gone")));
    EXPECT_TRUE(std::filesystem::is_directory(path("a/b/c")));
}

// A change that fails is reported with its reason and leaves nothing half done behind.
TEST_F(FileIOTest, AFailedChangeSaysWhyAndLeavesTheFilesAsTheyWere) {
    std::filesystem::create_directories(dir() / "folder");
    writeFile(path("folder/inside"), "in");
    writeFile(path("file"), "kept");
    struct Case {
        const char* name;
        std::function<bool(std::string*)> act;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"appending to a folder", [&](std::string* e) { return AppendFileWhole(path("folder"), "x", e); },
         "cannot open"},
        {"renaming a missing file",
         [&](std::string* e) { return RenameFile(path("none"), path("file"), FolderFlush::Now, e); },
         "cannot rename"},
        {"removing a folder that holds a file",
         [&](std::string* e) { return RemoveFile(path("folder"), FolderFlush::Now, e); }, "cannot delete"},
        {"making a folder where a file is",
         [&](std::string* e) { return MakeFolders(path("file/sub"), FolderFlush::Now, e); },
         "cannot create folder"},
        {"making a folder named as a file",
         [&](std::string* e) { return MakeFolders(path("file"), FolderFlush::Now, e); },
         "cannot create folder"},
        {"flushing a missing folder", [&](std::string* e) { return FlushFolder(path("none"), e); },
         "cannot open folder"},
        {"replacing a file whose new text cannot be flushed",
         [&](std::string* e) {
             FailingFlush failing(
                 [](const std::string& p, int) { return p.find(".tmp") != std::string::npos; });
             return WriteFileAtomic(path("file"), "new", false, e);
         },
         "cannot flush"},
        {"appending on a full disk",
         [&](std::string* e) {
             FileSizeLimit full(4);
             return AppendFileWhole(path("file"), "more\r\n", e);
         },
         "cannot write"},
        {"appending to a new file on a full disk",
         [&](std::string* e) {
             FileSizeLimit full(0);
             return AppendFileWhole(path("new.lst"), "x\r\n", e);
         },
         "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UnconfirmedChanges unconfirmed;
        std::string error;
        EXPECT_FALSE(c.act(&error));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        EXPECT_FALSE(unconfirmed.any());
    }
    EXPECT_EQ(readFile(path("file")), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
    EXPECT_FALSE(std::filesystem::exists(path("new.lst")));
    for (const auto& e : std::filesystem::directory_iterator(dir()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// When a flush after the change fails, the change is in the file: it is reported made (a caller
// that made it again would make it twice), named as unconfirmed to the caller that watches, and
// logged as such.
TEST_F(FileIOTest, AChangeTheDiskDidNotConfirmIsReportedMadeAndSaidSo) {
    std::filesystem::create_directories(dir() / "a");
    std::filesystem::create_directories(dir() / "b");
    writeFile(path("a/list"), "old");
    writeFile(path("a/old.lst"), "1\r\n");
    writeFile(path("a/move"), "y");
    writeFile(path("a/gone"), "x");
    struct Case {
        const char* name;
        std::function<bool()> act;
        std::string failingFlush;  // the path whose flush fails
        std::string changed;       // the path the change is named by
        std::string done;          // what the log says was done to it
    };
    const std::vector<Case> cases = {
        {"replacing a file whose folder cannot be flushed",
         [&] { return WriteFileAtomic(path("a/list"), "new"); }, path("a"), path("a/list"), "written"},
        {"appending to a new file whose folder cannot be flushed",
         [&] { return AppendFileWhole(path("a/new.lst"), "2\r\n"); }, path("a"), path("a/new.lst"),
         "written"},
        {"appending lines that cannot be flushed",
         [&] { return AppendFileWhole(path("a/old.lst"), "3\r\n"); }, path("a/old.lst"), path("a/old.lst"),
         "written"},
        {"moving a file out of a folder that cannot be flushed",
         [&] { return RenameFile(path("a/move"), path("b/moved"), FolderFlush::Now); }, path("a"),
         path("a/move"), "moved to " + path("b/moved")},
        {"removing a file from a folder that cannot be flushed",
         [&] { return RemoveFile(path("a/gone"), FolderFlush::Now); }, path("a"), path("a/gone"), "removed"},
        {"making folders in a folder that cannot be flushed",
         [&] { return MakeFolders(path("a/m/n"), FolderFlush::Now); }, path("a"), path("a/m/n"), "made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        takeLog();
        const UnconfirmedChanges unconfirmed;
        {
            FailingFlush failing(FailingFlush::Of(c.failingFlush));
            EXPECT_TRUE(c.act());
        }
        const std::vector<UnconfirmedChange> named = unconfirmed.list();
        ASSERT_EQ(named.size(), 1u);
        EXPECT_EQ(named[0].path, c.changed);
        EXPECT_NE(named[0].reason.find("Input/output error"), std::string::npos) << named[0].reason;
        EXPECT_EQ(takeLog(),
                  std::vector<std::string>{"[ERROR] FileIO<<" + c.changed + ": " + c.done +
                                           ", but the disk did not confirm it: " + named[0].reason + ">>"});
    }
    EXPECT_EQ(readFile(path("a/list")), "new");
    EXPECT_EQ(readFile(path("a/new.lst")), "2\r\n");
    EXPECT_EQ(readFile(path("a/old.lst")), "1\r\n3\r\n");
    EXPECT_EQ(readFile(path("b/moved")), "y");
    EXPECT_FALSE(std::filesystem::exists(path("a/gone")));
    EXPECT_TRUE(std::filesystem::is_directory(path("a/m/n")));
    const UnconfirmedChanges later;
    EXPECT_FALSE(later.any());
}

// A flush that failed is not made good by a later flush of the same file (a failed write-back
// loses its bytes, and the next flush succeeds without them): the file stays in doubt, and every
// later change of it is said unconfirmed, until it is written whole again through a new file. A
// folder stays in doubt until a flush of it follows a new change in it (RenewFolders makes one).
TEST_F(FileIOTest, AFlushThatFailedStaysInDoubtUntilTheFileIsWrittenWholeAgain) {
    std::filesystem::create_directories(dir() / "a");
    std::filesystem::create_directories(dir() / "b");
    const std::string list = path("a/new.lst"), other = path("b/other.lst");
    {
        const FailingFlush failing(FailingFlush::Of(path("a")));
        ASSERT_TRUE(AppendFileWhole(list, "1\r\n"));
    }
    EXPECT_TRUE(IsUnconfirmed({list}));
    EXPECT_FALSE(IsUnconfirmed({other}));
    std::vector<std::string> ops;
    SetFileOpRecorder([&](const FileOp& op) {
        ops.push_back(std::string(FileOpName(op.kind)) + " " +
                      std::filesystem::path(op.path).lexically_relative(dir()).string());
    });
    ASSERT_TRUE(AppendFileWhole(other, "x\r\n"));  // another folder's file leaves it in doubt
    EXPECT_TRUE(IsUnconfirmed({list}));
    // A plain flush of the folder confirms nothing (nothing changed in it since the failure); the
    // next append below it renews it: a change in it, then the flush that writes it whole.
    EXPECT_TRUE(FlushFolder(path("a")));
    EXPECT_TRUE(IsUnconfirmed({list}));
    ops.clear();
    {
        const UnconfirmedChanges again;
        ASSERT_TRUE(AppendFileWhole(list, "2\r\n"));
        ASSERT_EQ(ops.size(), 5u);
        EXPECT_EQ(ops[0], "append a/new.lst");
        EXPECT_EQ(ops[1], "flush a/new.lst");
        EXPECT_EQ(ops[2].rfind("create a/", 0), 0u);
        EXPECT_EQ(ops[3].rfind("remove a/", 0), 0u);
        EXPECT_EQ(ops[4], "flush folder a");
        EXPECT_FALSE(again.any());
    }
    EXPECT_FALSE(IsUnconfirmed({list}));

    // The lines' own flush failed: neither a flush nor an append that flushes fine clears it.
    {
        const FailingFlush failing(FailingFlush::Of(list));
        ASSERT_TRUE(AppendFileWhole(list, "3\r\n"));
    }
    EXPECT_TRUE(IsUnconfirmed({list}));
    EXPECT_TRUE(FlushFile(list));
    EXPECT_TRUE(IsUnconfirmed({list}));
    {
        const UnconfirmedChanges again;
        ASSERT_TRUE(AppendFileWhole(list, "4\r\n"));
        EXPECT_TRUE(again.any());
        EXPECT_FALSE(FlushChangedFile(list, "written"));
    }
    EXPECT_TRUE(IsUnconfirmed({list}));
    EXPECT_FALSE(IsUnconfirmed({other}));
    EXPECT_EQ(readFile(list), "1\r\n2\r\n3\r\n4\r\n");
    ASSERT_TRUE(WriteFileAtomic(list, "1\r\n2\r\n3\r\n4\r\n"));
    EXPECT_FALSE(IsUnconfirmed({list}));

    // A folder whose flush failed at a removal: its next plain flush leaves it in doubt, a renewal
    // makes a change in it and flushes it.
    ASSERT_TRUE(WriteFileAtomic(path("b/gone"), "g"));
    {
        const FailingFlush failing(FailingFlush::Of(path("b")));
        ASSERT_TRUE(RemoveFile(path("b/gone"), FolderFlush::Now));
    }
    EXPECT_TRUE(FlushFolder(path("b")));
    EXPECT_TRUE(IsUnconfirmed({other}));
    ops.clear();
    EXPECT_TRUE(RenewFolders({other}));
    EXPECT_FALSE(IsUnconfirmed({other}));
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].rfind("create b/", 0), 0u);
    EXPECT_EQ(ops[1].rfind("remove b/", 0), 0u);
    EXPECT_EQ(ops[2], "flush folder b");
    SetFileOpRecorder({});
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir() / "b")) ++files;
    EXPECT_EQ(files, 1u);  // other.lst alone: the renewal leaves nothing behind
}

// Which files a folder's failed flush puts in doubt, and which files a box counts as a folder's.
TEST(PathWithinTest, AFolderHoldsItselfAndWhatLiesBelowIt) {
    const struct {
        const char* path;
        const char* folder;
        bool within;
    } cases[] = {
        {"/home/u/IpatLst/202603/x.lst", "/home/u/IpatLst", true},
        {"/home/u/IpatLst", "/home/u/IpatLst/", true},
        {"/home/u/IpatLst/./202603/../x.lst", "/home/u/IpatLst", true},
        {"/home/u/IpatLst2/x.lst", "/home/u/IpatLst", false},
        {"/home/u", "/home/u/IpatLst", false},
        {"/x.lst", "/", true},
    };
    for (const auto& c : cases) EXPECT_EQ(PathWithin(c.path, c.folder), c.within) << c.path << " in " << c.folder;
}

namespace fs = std::filesystem;

// Processes a temporary file may name: one that ended, a running copy of this program (a fork of
// the test, which runs the same program) and a running other program.
class Processes {
public:
    Processes() {
        m_ended = ::fork();
        if (m_ended == 0) ::_exit(0);
        ::waitpid(m_ended, nullptr, 0);
        m_copy = ::fork();
        if (m_copy == 0) {
            for (;;) ::pause();
        }
        char sleep[] = "sleep", seconds[] = "600";
        char* argv[] = {sleep, seconds, nullptr};
        if (::posix_spawnp(&m_other, "sleep", nullptr, nullptr, argv, environ) != 0) m_other = 0;
    }
    ~Processes() {
        for (pid_t pid : {m_copy, m_other})
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
    }
    pid_t ended() const { return m_ended; }
    pid_t copy() const { return m_copy; }
    pid_t other() const { return m_other; }
    // Whether the other program's process runs it yet (its exec is done).
    bool otherStarted() const {
        char buffer[256];
        const ssize_t n =
            ::readlink(("/proc/" + std::to_string(m_other) + "/exe").c_str(), buffer, sizeof buffer);
        return n > 0 && std::string(buffer, static_cast<size_t>(n)).find("sleep") != std::string::npos;
    }

private:
    pid_t m_ended = 0, m_copy = 0, m_other = 0;
};

// Left temporaries are removed by their names alone, and only those no running copy of the program
// can be writing: this process's and a running copy's stay, as does every other file.
TEST_F(FileIOTest, LeftTemporariesOfNoRunningCopyAreRemoved) {
    const Processes processes;
    ASSERT_GT(processes.other(), 0);
    for (int k = 0; k < 3000 && !processes.otherStarted(); ++k) ::usleep(10000);  // its exec, at most 30 s
    ASSERT_TRUE(processes.otherStarted());
    const auto pid = [](pid_t p) { return std::to_string(p); };
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"2026032206020811.lst.tmp" + pid(processes.ended()) + "_3", true},
        {"2026032206020811.lst.voted.tmp" + pid(processes.ended()) + "_0", true},
        {".renew" + pid(processes.ended()) + "_12.tmp", true},
        {"Kestrova.Ini.tmp" + pid(processes.other()) + "_1", true},
        {"2026032206020812.lst.tmp" + pid(processes.copy()) + "_4", false},
        {".renew" + pid(::getpid()) + "_0.tmp", false},
        {"2026032206020813.lst.tmp" + pid(::getpid()) + "_7", false},
        {"notes.tmp", false},
        {"2026032206020811.lst", false},
        {"a.tmp12x_3", false},
        {".tmp1_2", false},
    };
    const fs::path folder = dir() / "lists";
    fs::create_directories(folder);
    for (const auto& c : cases) std::ofstream(folder / c.name) << "x";
    std::vector<std::string> expected;
    for (const auto& c : cases)
        if (c.removed) expected.push_back((folder / c.name).string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RemoveLeftTemporaries(folder.string()), expected);
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(RemoveLeftTemporaries(folder.string()).empty());
}

}  // namespace
}  // namespace kestrova::test
