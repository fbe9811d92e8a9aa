#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

class RealProcessTest : public test::Sandbox {};

// A copy of sleep runs under the program's name; the updater ends it by that name, replaces the
// file and starts the new release, which leaves a mark.
TEST_F(RealProcessTest, EndsTheRunningProgramByNameAndStartsTheNewOne) {
    const std::string name = "KestrovaDummy" + std::to_string(::getpid());
    const std::string exe = path(name);
    fs::create_directories(dir() / "temp");
    fs::create_directories(dir() / "backup");
    fs::copy_file("/bin/sleep", exe);
    ASSERT_TRUE(WriteIniSetting(path("Kestrova.Ini"), "SYS_ENV", "REVNIW", "10"));

    const std::string mark = path("started.txt");
    const std::string release = "#!/bin/sh\necho started > '" + mark + "'\n";
    auto options = sites::StandInSites::defaultOptions();
    options.switches["update_body"] = release;
    sites::StandInSites sites(options);
    ASSERT_TRUE(sites.start({sites::Site::VendorData}));

    char arg0[] = "dummy";
    char arg1[] = "300";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t dummy = 0;
    ASSERT_EQ(posix_spawn(&dummy, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    // Wait until the process runs the copy (not the spawner's image any more).
    ProcProcessTable table;
    for (int i = 0; i < 1500 && table.executableFileName(dummy) != name; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(table.executableFileName(dummy), name);
    EXPECT_TRUE(table.isRunning(dummy));

    ScriptedMessageBox boxes;
    SpawnLauncher launcher;
    UpdateFiles files;
    UpdaterServices services;
    services.processes = &table;
    services.launcher = &launcher;
    services.files = &files;
    services.programExeName = name;
    const std::string argument = sites.url(sites::Site::VendorData) + sites::kUpdateFolderPath + "," +
                                 sites::kUpdateFileName + "," + name;
    EXPECT_EQ(Main(argument, services), UpdateOutcome::Updated);

    const bool ended = reaped(dummy, std::chrono::seconds(30));
    if (!ended) ::kill(dummy, SIGKILL), ::waitpid(dummy, nullptr, 0);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(table.isRunning(dummy));
    EXPECT_EQ(readFile(exe), release);
    EXPECT_TRUE(test::isExecutable(exe));
    // The shell creates the file before it writes the line: wait for the line itself.
    for (int i = 0; i < 1500 && (!fs::exists(mark) || readFile(mark) != "started\n"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readFile(mark), "started\n");
}

TEST(ProcProcessTableTest, SeesItselfAndSkipsWhatIsGone) {
    ProcProcessTable table;
    const auto ids = table.processIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), table.selfId()), ids.end());
    EXPECT_TRUE(table.isRunning(table.selfId()));
    EXPECT_EQ(table.executableFileName(table.selfId()),
              fs::read_symlink("/proc/self/exe").filename().string());
    EXPECT_FALSE(table.executableFileName(-5).has_value());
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
