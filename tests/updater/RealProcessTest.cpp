#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"
#include "sites/UpdateDownload.h"
#include "updater/ProcProcessTable.h"
#include "updater/SingleInstanceLock.h"
#include "updater/SpawnLauncher.h"
#include "updater/UpdaterTestSupport.h"
#include "updater/basMain.h"

extern char** environ;

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Waits for the child to exit; true when it did within the time.
bool reaped(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Starts a program; 0 when it cannot be started.
pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// Waits until the process runs the executable (not its starter's image any more).
bool runs(ProcProcessTable& table, pid_t pid, const std::string& exe) {
    for (int i = 0; i < 1500; ++i) {
        if (table.executablePath(pid) == exe) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Ends and reaps a child the test started, if it still runs.
void endChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

class RealProcessTest : public test::Sandbox {
protected:
    // An install folder with a copy of sleep under the program's name; the copy's path.
    std::string installSleep(const fs::path& folder) {
        fs::create_directories(folder / "temp");
        fs::create_directories(folder / "backup");
        const fs::path exe = folder / name;
        fs::copy_file("/bin/sleep", exe);
        return fs::canonical(exe).string();
    }
    // Runs the updater for this install (the sandbox) against the stand-in download.
    UpdateOutcome update(ProcProcessTable& table, const std::string& release) {
        EXPECT_TRUE(WriteIniSetting(path("Kestrova.Ini"), "SYS_ENV", "REVNIW", "10"));
        auto options = sites::StandInSites::defaultOptions();
        options.switches["update_body"] = release;
        sites::StandInSites sites(options);
        EXPECT_TRUE(sites.start({sites::Site::VendorData}));
        ScriptedMessageBox boxes;
        SpawnLauncher launcher;
        UpdateFiles files;
        UpdaterServices services;
        services.processes = &table;
        services.launcher = &launcher;
        services.files = &files;
        services.programExeName = name;
        services.endTimeout = std::chrono::seconds(3);
        const std::string argument = sites.url(sites::Site::VendorData) + sites::kUpdateFolderPath + "," +
                                     sites::kUpdateFileName + "," + name;
        return Main(argument, services);
    }

    const std::string name = "KestrovaDummy" + std::to_string(::getpid());
};

// A copy of sleep runs under the program's name; the updater ends it, replaces the file and starts
// the new release, which leaves a mark.
TEST_F(RealProcessTest, EndsTheRunningProgramAndStartsTheNewOne) {
    const std::string exe = installSleep(dir());
    const std::string mark = path("started.txt");
    const std::string release = "#!/bin/sh\necho started > '" + mark + "'\n";
    const pid_t dummy = spawn({exe, "300"});
    ASSERT_GT(dummy, 0);
    ProcProcessTable table;
    ASSERT_TRUE(runs(table, dummy, exe));
    EXPECT_TRUE(table.isRunning(dummy));

    EXPECT_EQ(update(table, release), UpdateOutcome::Updated);
    const bool ended = reaped(dummy, std::chrono::seconds(30));
    if (!ended) endChild(dummy);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(table.isRunning(dummy));
    EXPECT_EQ(readFile(exe), release);
    EXPECT_TRUE(test::isExecutable(exe));
    // The shell creates the file before it writes the line: wait for the line itself.
    for (int i = 0; i < 1500 && (!fs::exists(mark) || readFile(mark) != "started\n"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readFile(mark), "started\n");
}

// Two installs run their programs, of the same name. Updating the first ends its program only:
// the second install's program keeps running and does not hold the update up, although it
// ignores the polite request (were it ended, it would be forced after the wait).
TEST_F(RealProcessTest, EndsOnlyTheProgramOfItsOwnInstall) {
    const fs::path otherFolder = dir().string() + "-other";
    const std::string own = installSleep(dir());
    const std::string other = installSleep(otherFolder);
    const pid_t ownPid = spawn({own, "300"});
    // Ignored signals stay ignored across exec.
    const pid_t otherPid = spawn({"/bin/sh", "-c", "trap '' TERM; exec '" + other + "' 300"});
    ASSERT_GT(ownPid, 0);
    ASSERT_GT(otherPid, 0);
    ProcProcessTable table;
    ASSERT_TRUE(runs(table, ownPid, own));
    ASSERT_TRUE(runs(table, otherPid, other));

    const std::string release = "#!/bin/sh\nexit 0\n";
    EXPECT_EQ(update(table, release), UpdateOutcome::Updated);
    const bool ended = reaped(ownPid, std::chrono::seconds(30));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(table.isRunning(otherPid));
    EXPECT_EQ(table.executablePath(otherPid), other);
    EXPECT_EQ(readFile(own), release);
    EXPECT_EQ(readFile(other), readFile("/bin/sleep"));
    EXPECT_TRUE(test::filesIn(otherFolder / "backup").empty());

    if (!ended) endChild(ownPid);
    endChild(otherPid);
    std::error_code ec;
    fs::remove_all(otherFolder, ec);
}

TEST(ProcProcessTableTest, SeesItselfAndSkipsWhatIsGone) {
    ProcProcessTable table;
    const auto ids = table.processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), table.selfId()), ids.end());
    EXPECT_TRUE(table.isRunning(table.selfId()));
    EXPECT_EQ(table.executablePath(table.selfId()), fs::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(table.userId(table.selfId()), ::getuid());
    EXPECT_EQ(table.selfUserId(), ::getuid());
    EXPECT_FALSE(table.executablePath(-5).has_value());
    EXPECT_FALSE(table.userId(-5).has_value());
    EXPECT_FALSE(table.isRunning(-5));
}

TEST(SingleInstanceLockTest, ASecondHolderIsRefused) {
    SingleInstanceLock first;
    ASSERT_TRUE(first.acquire());
    {
        SingleInstanceLock second;
        EXPECT_FALSE(second.acquire());
    }
}

}  // namespace
}  // namespace kestrova
