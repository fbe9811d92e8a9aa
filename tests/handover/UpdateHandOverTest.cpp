// Kestrova and VtUpdater together: what the version page names goes through Kestrova's start-up
// and, when Kestrova hands it over (or if it were handed over all the same), through the updater.
// Whatever happens, the user ends up with a program running.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/StartupSequence.h"
#include "app/StartupWindows.h"
#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"
#include "sites/UpdateDownload.h"
#include "updater/UpdaterTestSupport.h"
#include "updater/basMain.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using sites::Site;

// The two programs differ only in their text, so comparing file contents tells which release is
// installed.
const std::string kOldExe = "#!/bin/sh\necho old release\n";
const std::string kNewExe = "#!/bin/sh\necho new release\n";
constexpr const char* kNotUpdated =
    "アップデートに失敗しました。現在のバージョンのアプリケーションを起動します。";
constexpr const char* kUpdated = "アップデートが完了しました。アプリケーションを起動します。";

// Start-up runs against these empty windows, so it neither draws nor waits.
class NoWindows : public StartupWindows {
public:
    void showSplash() override {}
    void wait(int) override {}
    void killSplash() override {}
    void showMainWindow() override {}
};

class UpdateHandOverTest : public test::AppSandbox {
protected:
    void TearDown() override {
        // The site server goes first, while the sandbox it was started in still stands.
        m_sites.reset();
        AppSandbox::TearDown();
    }

    // A fresh install folder with the old program and REVNIW "10", and the vendor site serving a
    // version page with these switches.
    void prepare(const std::map<std::string, std::string>& page) {
        // One test body calls this for each of its cases, so the server, files and globals left by
        // the previous case are cleared before anything new is set up.
        m_sites.reset();
        for (const auto& name : test::filesIn(dir())) fs::remove_all(dir() / name);
        resetGlobals();
        writeFile(path("Kestrova"), kOldExe);
        fs::permissions(path("Kestrova"), fs::perms(0755));
        ASSERT_TRUE(WriteIniSetting(iniPath(), "SYS_ENV", "REVNIW", "10"));
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches = page;
        // These switches are set after the page map is copied in, because that assignment replaces
        // the whole map; they also win over equal keys in the page.
        options.switches["offer_update"] = "1";
        options.switches["update_body"] = kNewExe;
        m_sites = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_sites->start({Site::VendorData}));
        // Writes the server's address into the settings, so it can only follow a successful start.
        ASSERT_TRUE(m_sites->writeSysHost(iniPath(), false, false));
    }
    std::string base() const { return m_sites->url(Site::VendorData); }
    // A search from the end limited to position 0 matches only at the start of a line, which makes
    // this a prefix test.
    bool logHas(const std::string& prefix) const {
        const auto lines = logLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    }

    std::unique_ptr<sites::StandInSites> m_sites;
};

// Each case runs twice over: first through start-up, which must either hand over or carry on, then
// through the updater with the same argument. The second half also runs for cases that start-up
// refuses, so the updater's own refusal is covered separately.
TEST_F(UpdateHandOverTest, EveryNameAndAddressEndsWithAProgramRunning) {
    // The server's address is known only after it starts, so the table carries a placeholder. The
    // page gets it as it stands, while the test fills it in for the argument it expects.
    const std::string folder = "{{BASE}}/kestrova/verchk/update/";
    const struct {
        const char* exe;
        std::string folder;
        std::string name;
        // The name must be Kestrova with exact case, optionally followed by one .exe in either
        // case: Kestrova.EXE passes, while kestrova and Kestrova.exe.exe do not.
        bool handedOver;  // Kestrova asks and starts the updater; the updater installs the release
    } cases[] = {
        {"Kestrova", folder, "Kestrova.new", true},
        {"Kestrova.exe", folder, "Kestrova.new", true},
        {"Kestrova.EXE", folder, "Kestrova.new", true},
        {"kestrova", folder, "Kestrova.new", false},
        {"Kestrova.exe.exe", folder, "Kestrova.new", false},
        {"VtUpdater", folder, "Kestrova.new", false},
        {"../Kestrova", folder, "Kestrova.new", false},
        {"Kestrova", "127.0.0.1/kestrova/verchk/update/", "Kestrova.new", false},  // no "://"
        {"Kestrova", "kestrova", "{{BASE}}", false},  // "kestrova/http://…": no "/" after the host
        {"Kestrova.exe", "ftp://127.0.0.1/kestrova/", "Kestrova.new", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " " + c.folder + " " + c.name);
        // A failed ASSERT inside prepare leaves only prepare, so this wrapper is what ends the
        // test as well.
        ASSERT_NO_FATAL_FAILURE(
            prepare({{"update_exe", c.exe}, {"update_folder", c.folder}, {"update_name", c.name}}));
        auto rendered = [&](std::string text) {
            const size_t at = text.find("{{BASE}}");
            // 8 is the length of the placeholder; only its first occurrence is replaced, and no
            // text in the table has more than one.
            if (at != std::string::npos) text.replace(at, 8, base());
            return text;
        };

        // Kestrova's start-up: the question only for an update the updater will take.
        std::string argument = rendered(c.folder) + "," + rendered(c.name) + "," + c.exe;
        {
            ScriptedMessageBox boxes;
            // Yes is queued in every case, so a question asked by mistake would be answered and
            // then show up in the recorded boxes.
            boxes.setNextAnswer(mb::kResultYes);
            test::RecordingLauncher launcher;
            NoWindows windows;
            StartupSequence startup(windows);
            startup.setSplashDelayMs(0);
            const bool goesOn = startup.Main();
            if (c.handedOver) {
                EXPECT_FALSE(goesOn);
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_EQ(boxes.shown()[0].text, UpdateQuestion());
                ASSERT_EQ(launcher.argumentLists.size(), 1u);
                // Folder, file name and program travel as one comma-separated argument, not as
                // three.
                EXPECT_EQ(launcher.argumentLists[0], std::vector<std::string>{argument});
            } else {
                EXPECT_TRUE(goesOn);  // logged, not asked, and start-up goes on
                EXPECT_TRUE(boxes.shown().empty());
                EXPECT_TRUE(launcher.programs.empty());
                EXPECT_TRUE(logHas("[ERROR] Main<<VtUpdater: ")) << ::testing::PrintToString(logLines());
            }
        }

        // The updater, with the argument Kestrova hands over (or would have).
        ScriptedMessageBox boxes;
        test::FakeProcessTable table;
        // Stands for the Kestrova that is still running when the updater starts; it must be gone
        // after an update and left alone after a refusal.
        table.processes = {{100, "Kestrova"}};
        test::FakeLauncher started;
        test::FaultyFiles files;
        UpdaterServices services;
        services.processes = &table;
        services.launcher = &started;
        services.files = &files;
        // A fixed time stamp keeps the run independent of the clock.
        services.stamp = [] { return std::string("20240315093000"); };
        const UpdateOutcome outcome = Main(argument, services);
        EXPECT_EQ(outcome == UpdateOutcome::Updated, c.handedOver);
        EXPECT_EQ(readFile(path("Kestrova")), c.handedOver ? kNewExe : kOldExe);
        EXPECT_EQ(!table.byPid(100).running, c.handedOver);
        // Exactly one program is started in either outcome, and it is the installed one, whatever
        // name the version page gave.
        ASSERT_EQ(started.started, std::vector<std::string>{path("Kestrova")});
        // The content is taken at the moment of starting, which proves that the new release was in
        // place before the launch and not just at the end.
        EXPECT_EQ(started.contentWhenStarted[0], c.handedOver ? kNewExe : kOldExe);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.handedOver ? kUpdated : kNotUpdated);
    }
}

}  // namespace
}  // namespace kestrova
