#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FileIO.h"
#include "core/Paths.h"
#include "support/Sandbox.h"
#include "updater/ProcessTable.h"
#include "updater/UpdaterLauncher.h"
#include "updater/UpdateFiles.h"

namespace kestrova::test {

// A process table held in memory.
struct FakeProcess {
    int pid = 0;
    std::string exe;           // file name of the executable
    bool readable = true;      // false: the executable cannot be read
    bool ignoresTerm = false;  // true: only a forced end stops it
    bool running = true;
    int endRequests = 0;
    bool forced = false;
    std::string folder = {};   // the executable's folder; empty: the install folder
    long uid = -1;             // the user it runs as; -1: the updater's user
};

class FakeProcessTable : public ProcessTable {
public:
    std::vector<FakeProcess> processes;
    int self = 4242;
    unsigned selfUser = 1000;
    int pauses = 0;

    FakeProcess& byPid(int pid) {
        for (auto& p : processes)
            if (p.pid == pid) return p;
        throw std::runtime_error("no such process");
    }
    std::vector<int> processIds() override {
        std::vector<int> ids;
        for (const auto& p : processes)
            if (p.running) ids.push_back(p.pid);
        return ids;
    }
    std::optional<std::string> executablePath(int pid) override {
        const auto& p = byPid(pid);
        if (!p.readable) return std::nullopt;
        return JoinPath(p.folder.empty() ? InstallFolder() : p.folder, p.exe);
    }
    std::optional<unsigned> userId(int pid) override {
        const auto& p = byPid(pid);
        return p.uid < 0 ? selfUser : static_cast<unsigned>(p.uid);
    }
    bool requestEnd(int pid) override {
        auto& p = byPid(pid);
        ++p.endRequests;
        if (!p.ignoresTerm) p.running = false;
        return true;
    }
    bool forceEnd(int pid) override {
        auto& p = byPid(pid);
        p.forced = true;
        p.running = false;
        return true;
    }
    bool isRunning(int pid) override { return byPid(pid).running; }
    int selfId() override { return self; }
    unsigned selfUserId() override { return selfUser; }
    void pause(std::chrono::milliseconds) override { ++pauses; }
};

// Records the programs started.
class FakeLauncher : public UpdaterLauncher {
public:
    std::vector<std::string> started;
    std::vector<std::string> contentWhenStarted;
    bool fail = false;
    bool start(const std::string& path, std::string& error) override {
        if (fail) {
            error = "cannot start";
            return false;
        }
        started.push_back(path);
        contentWhenStarted.push_back(ReadFileBytes(path).value_or(""));
        return true;
    }
};

// The real file operations, with single calls made to fail.
class FaultyFiles : public UpdateFiles {
public:
    bool failBackup = false;
    // The replacement call (0-based) that fails; -1: none. With `corruptFirst` the target is
    // overwritten with garbage before the failure is reported.
    int failReplaceCall = -1;
    bool corruptFirst = false;
    int replaceCalls = 0;

    bool copyToNewFile(const std::string& from, const std::string& to, std::string& error) override {
        if (failBackup) {
            error = "disk full";
            return false;
        }
        return UpdateFiles::copyToNewFile(from, to, error);
    }
    bool replaceExecutable(const std::string& source, const std::string& target,
                           std::string& error) override {
        if (replaceCalls++ == failReplaceCall || failReplaceCall == -2) {
            if (corruptFirst) WriteFileAtomic(target, "garbage");
            error = "injected failure";
            return false;
        }
        return UpdateFiles::replaceExecutable(source, target, error);
    }
};

inline bool isExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// The file names in a folder, sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrova::test
