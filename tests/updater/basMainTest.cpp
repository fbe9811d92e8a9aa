#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/Encoding.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "core/SsLogging.h"
#include "core/TextHelpers.h"
#include "sites/SiteServer.h"
#include "sites/UpdateDownload.h"
#include "updater/PopUpWindow.h"
#include "updater/UpdaterTestSupport.h"
#include "updater/basMain.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::FakeProcess;

// The two programs have the same length, so only a comparison of their content tells which one is
// installed.
const std::string kOldExe = "#!/bin/sh\necho old release\n";
const std::string kNewExe = "#!/bin/sh\necho new release\n";
// A fixed stamp makes the file names predictable: the backup becomes
// backup/Kestrova.20240315093000 and the download gets the same ending in temp.
constexpr const char* kStamp = "20240315093000";

// The sandbox folder plays the install folder: the program, its settings file, backup and temp all
// sit directly in it.
class UpdaterTest : public test::Sandbox {
protected:
    // The base class goes first because prepare() works inside dir(). A failed ASSERT in a helper
    // returns from that helper alone, so the wrapper is what stops the caller too; the tests wrap
    // their helper calls for the same reason.
    void SetUp() override {
        Sandbox::SetUp();
        ASSERT_NO_FATAL_FAILURE(prepare());
    }
    // A fresh install folder with the old program, and fresh fakes.
    void prepare() {
        // Earlier backups and downloads go as well, so a test that calls prepare() in a loop can
        // use the same stamp each turn without meeting its own files.
        for (const auto& name : test::filesIn(dir())) fs::remove_all(dir() / name);
        boxes.clear();
        launcher = test::FakeLauncher();
        files = test::FaultyFiles();
        table = test::FakeProcessTable();
        // Both folders have to exist before a run; without backup, Main() ends with NotUpdated.
        fs::create_directories(dir() / "temp");
        fs::create_directories(dir() / "backup");
        writeFile(exePath(), kOldExe);
        fs::permissions(exePath(), fs::perms(0755));
        // Of these five, 100 is the one an update is expected to end; the others must still be
        // running afterwards.
        table.processes = {
            {100, "Kestrova"},  {101, "kestrova"},                      // other letter case: left alone
            {102, "bash"},      {103, "Kestrova", /*readable=*/false},  // cannot be examined: left alone
            {4242, "Kestrova"},                                         // the caller itself
        };
        // services holds the addresses of the fixture's own members. Resetting a fake by
        // assignment, as above, keeps the address, so the wiring stays valid. popUp and
        // pollInterval are not reset here; a test that sets them and calls prepare() again keeps
        // its values.
        services.processes = &table;
        services.launcher = &launcher;
        services.files = &files;
        services.stamp = [] { return std::string(kStamp); };
        services.endTimeout = std::chrono::milliseconds(1000);
        services.killTimeout = std::chrono::milliseconds(500);
        // Written last because the folder was emptied above. Tests that don't set REVNIW
        // themselves therefore run the streamed route.
        ASSERT_NO_FATAL_FAILURE(setRevniw("10"));
    }
    void TearDown() override {
        m_sites.reset();
        Sandbox::TearDown();
    }

    // A map passed in replaces the default one as a whole, so a test that adds a switch and still
    // expects kNewExe must repeat update_body. Calling this again drops the previous site, so an
    // argument built earlier may point to an address that is no longer served.
    void startSite(std::map<std::string, std::string> switches = {{"update_body", kNewExe}}) {
        auto options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        m_sites = std::make_unique<sites::StandInSites>(options);
        ASSERT_TRUE(m_sites->start({sites::Site::VendorData}));
    }
    // Builds the three comma-separated fields Main() takes: folder address, file name on the site,
    // and program name. It asks the running site for its address, so it must not be called before
    // startSite() or after m_sites is reset.
    std::string argument(const std::string& exe = "Kestrova") const {
        return m_sites->url(sites::Site::VendorData) + sites::kUpdateFolderPath + "," +
               sites::kUpdateFileName + "," + exe;
    }
    void setRevniw(const std::string& value) {
        ASSERT_TRUE(WriteIniSetting(path("Kestrova.Ini"), "SYS_ENV", "REVNIW", value));
    }
    std::string exePath() const { return path("Kestrova"); }
    // The stamp may carry a suffix, as in "20240315093000-3", the form used when a name is already
    // taken.
    std::string backupPath(const std::string& stamp = kStamp) const {
        return path("backup/Kestrova." + stamp);
    }
    std::string downloadPath(const std::string& stamp = kStamp) const {
        return path("temp/Kestrova." + stamp);
    }
    // The log file is in CP932 while the literals here are UTF-8, so it is converted before
    // searching. A file that can't be read counts as an empty log.
    std::string log() const {
        const auto bytes = ReadFileBytes(AppLog.filePath());
        return bytes ? Cp932ToUtf8(*bytes) : std::string();
    }
    bool processEnded(int pid) { return !table.byPid(pid).running; }

    // Nothing was changed: the old program in place, no backup, no download, nobody ended or started.
    // A failure before the replacement: the old program stays and is started again, with a message.
    void expectKeptAndRestarted() {
        // Process 100 must still run because these failures come before the step that ends it.
        EXPECT_EQ(readFile(exePath()), kOldExe);
        EXPECT_TRUE(test::isExecutable(exePath()));
        EXPECT_FALSE(processEnded(100));
        ASSERT_EQ(launcher.started.size(), 1u);
        EXPECT_EQ(launcher.started[0], exePath());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "アップデートに失敗しました。現在のバージョンのアプリケーションを起動します。");
        // The missing step 7 marker shows that the run stopped earlier. The whole log is searched,
        // so this helper fits only tests in which no earlier run got that far.
        EXPECT_EQ(log().find("実行中７"), std::string::npos);
        // Emptied so that the next turn of a caller's loop can again expect exactly one launch and
        // one message.
        launcher.started.clear();
        boxes.clear();
    }

    // Members are destroyed in reverse order, so the site and services go before the fakes that
    // services points to.
    test::FakeProcessTable table;
    test::FakeLauncher launcher;
    test::FaultyFiles files;
    ScriptedMessageBox boxes;
    UpdaterServices services;
    std::unique_ptr<sites::StandInSites> m_sites;
};

TEST_F(UpdaterTest, InstallsTheReleaseOnEitherRoute) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    // "10" (blanks around it count as 10) takes the streamed route; anything else the plain one.
    for (const char* revniw : {" 10 ", "9", "010", ""}) {
        SCOPED_TRACE(revniw);
        // Has to come before setRevniw(), since prepare() puts REVNIW back to "10".
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_NO_FATAL_FAILURE(setRevniw(revniw));
        ASSERT_EQ(Main(argument(), services), UpdateOutcome::Updated);

        EXPECT_EQ(readFile(exePath()), kNewExe);
        EXPECT_TRUE(test::isExecutable(exePath()));
        EXPECT_EQ(readFile(backupPath()), kOldExe);    // backup and download share the stamp
        EXPECT_EQ(readFile(downloadPath()), kNewExe);  // the download stays in temp
        // The list is exact, so a working file left beside the program would fail the test.
        EXPECT_EQ(test::filesIn(dir()),
                  (std::vector<std::string>{"Kestrova", "Kestrova.Ini", "backup", "logs", "temp"}));

        EXPECT_TRUE(processEnded(100));
        // The process ended on the polite request, without being forced.
        EXPECT_FALSE(table.byPid(100).forced);
        EXPECT_FALSE(processEnded(101));
        EXPECT_FALSE(processEnded(102));
        EXPECT_FALSE(processEnded(103));
        EXPECT_FALSE(processEnded(4242));

        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "アップデートが完了しました。アプリケーションを起動します。");
        EXPECT_EQ(boxes.shown()[0].title, "VtUpdater");
        EXPECT_EQ(boxes.shown()[0].style, mb::kIconInformation | mb::kOk);
        ASSERT_EQ(launcher.started, std::vector<std::string>{exePath()});
        // The launcher notes the file's content at the moment of the start, which proves that the
        // replacement came first.
        EXPECT_EQ(launcher.contentWhenStarted[0], kNewExe);

        const std::string lines = log();
        // The value is compared as text after trimming: " 10 " gives the streamed message, "010"
        // is not "10" and gives the plain one with REVNIW=010, and an empty setting is logged as
        // 9.
        const std::string want = Trim(revniw) == "10"
                                     ? "ダウンロード方式の設定REVNIW=10：接続を開いて分割して受信します。"
                                     : "ダウンロード方式の設定REVNIW=" + (std::string(revniw).empty() ? "9" : Trim(revniw)) +
                                           "：一括してダウンロードします。";
        for (const std::string& marker : std::vector<std::string>{
                 "VtUpdater起動しました。", "VtUpdater実行中１...", "VtUpdater実行中３...",
                 "VtUpdater" + want, "VtUpdater実行中５...", "VtUpdater実行中８...", "VtUpdater実行中９...",
                 "VtUpdater正常終了しました。"})
            EXPECT_NE(lines.find(marker), std::string::npos) << marker;
        EXPECT_EQ(lines.find("[ERROR]"), std::string::npos) << lines;
    }
}

// Kestrova has ended itself before the updater runs: whatever the updater refuses, it says so and
// starts the installed program again.
TEST_F(UpdaterTest, RefusesBadArgumentsAndStartsTheInstalledProgramAgain) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    // No argument, two fields instead of three, three blank fields, and then program names that
    // differ from the exact "Kestrova" by letter case or by a path. The site is running, so none
    // of these can fail merely for want of a connection.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "Main<<引数なし>>"},
        {"http://127.0.0.1:1/dl/,Kestrova.new", "Main<<異常終了>>"},
        {" , , ", "Main<<引数が不正>>"},
        {argument("kestrova"), "Main<<引数が不正>>"},
        {argument("../Kestrova"), "Main<<引数が不正>>"},
        {argument("/bin/sh"), "Main<<引数が不正>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Main(c.text, services), UpdateOutcome::Refused);
        EXPECT_NE(log().find(c.error), std::string::npos) << log();
        EXPECT_TRUE(test::filesIn(dir() / "backup").empty());
        EXPECT_TRUE(test::filesIn(dir() / "temp").empty());
        ASSERT_NO_FATAL_FAILURE(expectKeptAndRestarted());
    }
    // With no installed program there is nothing to start: only the message.
    fs::remove(exePath());
    EXPECT_EQ(Main(argument("kestrova"), services), UpdateOutcome::Refused);
    EXPECT_TRUE(launcher.started.empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "アップデートに失敗しました。現在のバージョンのアプリケーションを起動します。");
}

TEST_F(UpdaterTest, AFailedDownloadKeepsTheOldProgramAndStartsIt) {
    // The same fault is logged differently on each route: a 404 is a connection error with "10"
    // and a failed file download with "9". Status 300 is the first value above the accepted range.
    // Each map has a single entry, which the trace below relies on to name the case.
    const struct {
        std::map<std::string, std::string> site;
        const char* revniw;
        const char* error;
    } cases[] = {
        {{{"update_status", "404"}}, "10", "Main<<接続エラー：ステータスコード404>>"},
        {{{"update_status", "300"}}, "10", "Main<<接続エラー：ステータスコード300>>"},
        {{{"update_status", "404"}}, "9", "Main<<ファイルDLに失敗：404>>"},
        {{{"update_mode", "partial"}}, "10", "Main<<リクエスト送信に失敗："},
        {{{"update_mode", "partial"}}, "9", "Main<<ファイルDLに失敗：-1>>"},
        {{{"update_mode", "empty"}}, "10", "Main<<ダウンロードが不完全です："},
        {{{"update_mode", "empty"}}, "9", "Main<<ファイルDLに失敗：-2>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.revniw) + " " + c.site.begin()->second);
        // prepare() isn't needed between turns: a failed run leaves the old program and an empty
        // temp folder, and expectKeptAndRestarted() clears the fakes.
        ASSERT_NO_FATAL_FAILURE(startSite(c.site));
        ASSERT_NO_FATAL_FAILURE(setRevniw(c.revniw));
        EXPECT_EQ(Main(argument(), services), UpdateOutcome::NotUpdated);
        EXPECT_NE(log().find(c.error), std::string::npos) << log();
        EXPECT_TRUE(test::filesIn(dir() / "temp").empty());
        ASSERT_NO_FATAL_FAILURE(expectKeptAndRestarted());
    }

    // Nobody listening.
    ASSERT_NO_FATAL_FAILURE(startSite());
    // The argument is built while the site still exists, then the site is stopped, which leaves a
    // well-formed address with nobody behind it.
    const std::string closed = argument();
    m_sites.reset();
    EXPECT_EQ(Main(closed, services), UpdateOutcome::NotUpdated);
    EXPECT_TRUE(test::filesIn(dir() / "temp").empty());
    ASSERT_NO_FATAL_FAILURE(expectKeptAndRestarted());
}

TEST_F(UpdaterTest, AcceptsAnyTwoHundredStatusAndAnUnannouncedLength) {
    // 299 is the last status in the 200 range, the counterpart of the refused 300 above.
    ASSERT_NO_FATAL_FAILURE(startSite({{"update_body", kNewExe}, {"update_status", "299"}}));
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::Updated);
    EXPECT_EQ(readFile(exePath()), kNewExe);

    // A chunked response carries no Content-Length, so there is no announced size to compare with
    // the bytes received.
    ASSERT_NO_FATAL_FAILURE(startSite({{"update_body", kNewExe}, {"update_mode", "chunked"}}));
    // The first run already installed the new program. Without putting the old one back, the last
    // check would pass even if this run replaced nothing.
    writeFile(exePath(), kOldExe);
    services.stamp = [] { return std::string("20240315093001"); };
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::Updated);
    EXPECT_EQ(readFile(exePath()), kNewExe);
}

TEST_F(UpdaterTest, NeverOverwritesAnEarlierBackupOrDownload) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    // The plain stamp is taken in backup and "-2" is taken in temp. Since both files share one
    // stamp, a name has to be free in both folders, so both end up with "-3".
    writeFile(backupPath(), "earlier backup");
    writeFile(path("temp/Kestrova.20240315093000-2"), "earlier download");
    ASSERT_EQ(Main(argument(), services), UpdateOutcome::Updated);
    EXPECT_EQ(readFile(backupPath()), "earlier backup");
    EXPECT_EQ(readFile(path("temp/Kestrova.20240315093000-2")), "earlier download");
    EXPECT_EQ(readFile(backupPath("20240315093000-3")), kOldExe);
    EXPECT_EQ(readFile(downloadPath("20240315093000-3")), kNewExe);
    EXPECT_EQ(readFile(exePath()), kNewExe);
}

TEST_F(UpdaterTest, AFailedBackupEndsBeforeTheProgramIsTouched) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    // The download has already succeeded at this point, yet the program may not be replaced
    // without a backup to return to.
    files.failBackup = true;
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::NotUpdated);
    EXPECT_NE(log().find("Main<<異常終了>>"), std::string::npos);
    EXPECT_NE(log().find("Main<<disk full>>"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(expectKeptAndRestarted());

    // The same for a missing backup folder.
    files.failBackup = false;
    fs::remove_all(dir() / "backup");
    services.stamp = [] { return std::string("20240315093001"); };
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::NotUpdated);
    ASSERT_NO_FATAL_FAILURE(expectKeptAndRestarted());
}

TEST_F(UpdaterTest, AFailedReplacementPutsTheOldProgramBackAndStartsIt) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    // Failing cleanly, and failing after the executable was damaged.
    for (const bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        ASSERT_NO_FATAL_FAILURE(prepare());
        // Calls are counted from 0, so the first replacement, the one installing the new program,
        // fails and a second one would succeed.
        files.failReplaceCall = 0;
        files.corruptFirst = corrupt;
        EXPECT_EQ(Main(argument(), services), UpdateOutcome::Restored);
        EXPECT_EQ(readFile(exePath()), kOldExe);
        EXPECT_TRUE(test::isExecutable(exePath()));
        // After a clean failure the old program is still intact and one call is enough. After
        // damage a second call puts the old content back, which makes two.
        EXPECT_EQ(files.replaceCalls, corrupt ? 2 : 1);  // restored only when needed
        // Replacing comes after ending the running program, so here 100 is gone, unlike in the
        // failures that expectKeptAndRestarted() checks.
        EXPECT_TRUE(processEnded(100));
        ASSERT_EQ(launcher.started, std::vector<std::string>{exePath()});
        EXPECT_EQ(launcher.contentWhenStarted[0], kOldExe);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "アップデートに失敗しました。元のバージョンのアプリケーションを起動します。");
        EXPECT_NE(log().find("Main<<injected failure>>"), std::string::npos);
        EXPECT_EQ(readFile(backupPath()), kOldExe);
    }
}

TEST_F(UpdaterTest, ARestoreThatFailsKeepsTheBackupAndSaysWhere) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    files.failReplaceCall = -2;  // every replacement fails
    // The damage is needed to get a restore at all: with an intact program no second replacement
    // would be tried.
    files.corruptFirst = true;
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::RestoreFailed);
    EXPECT_EQ(readFile(backupPath()), kOldExe);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The backup now holds the good copy of the old program, so the message has to name its path.
    EXPECT_NE(boxes.shown()[0].text.find(backupPath()), std::string::npos);
    EXPECT_EQ(boxes.shown()[0].style, mb::kIconStop | mb::kOk);
}

TEST_F(UpdaterTest, AProgramThatCannotBeStartedIsReported) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    launcher.fail = true;
    // The outcome describes the installation, not the launch, so it stays Updated. The completion
    // message comes first and the launch failure second.
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::Updated);
    EXPECT_EQ(readFile(exePath()), kNewExe);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "アプリケーションを起動できませんでした。\n" + exePath());
    EXPECT_NE(log().find("Main<<起動に失敗しました：cannot start>>"), std::string::npos);
}

TEST_F(UpdaterTest, AProcessThatIgnoresTheRequestIsForcedAfterTheTimeOut) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    table.byPid(100).ignoresTerm = true;
    // The fourth value makes this process ignore the polite request, like 100.
    table.processes.push_back({200, "Kestrova", true, true});
    services.endTimeout = std::chrono::milliseconds(1000);
    services.pollInterval = std::chrono::milliseconds(100);
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::Updated);
    EXPECT_TRUE(table.byPid(100).forced);
    EXPECT_TRUE(table.byPid(200).forced);
    // 1000 ms in steps of 100 ms gives 10 pauses. Both processes share that one wait; waiting for
    // each in turn would give 20.
    EXPECT_EQ(table.pauses, 10);  // the whole polite wait, then the forced end took at once
    EXPECT_EQ(readFile(exePath()), kNewExe);
}

// Only the program of the install being updated is ended: the same name in another folder or run
// by another user is neither ended nor waited for, although each of them ignores the request
// (ending one would force it after the whole polite wait).
TEST_F(UpdaterTest, EndsOnlyThisInstallsProgramOfThisUser) {
    ASSERT_NO_FATAL_FAILURE(startSite());
    // This path begins with the install folder's own path, so a mere comparison of beginnings
    // would wrongly match it.
    const std::string otherInstall = dir().string() + "-other";
    // 300 runs from another install, 301 from a subfolder of this one, and 302 belongs to another
    // user. 303 is given as temp/.., which resolves to the install folder itself, so paths must be
    // compared by the place they lead to and not by their spelling.
    const struct {
        FakeProcess process;
        bool ended;
    } cases[] = {
        {{100, "Kestrova"}, true},
        {{300, "Kestrova", true, true, true, 0, false, otherInstall}, false},
        {{301, "Kestrova", true, true, true, 0, false, (dir() / "backup").string()}, false},
        {{302, "Kestrova", true, true, true, 0, false, "", 0}, false},                   // another user
        {{303, "Kestrova", true, false, true, 0, false, (dir() / "temp" / "..").string()}, true},
    };
    table.processes.clear();
    for (const auto& c : cases) table.processes.push_back(c.process);
    services.endTimeout = std::chrono::milliseconds(1000);
    EXPECT_EQ(Main(argument(), services), UpdateOutcome::Updated);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.process.pid);
        const FakeProcess& p = table.byPid(c.process.pid);
        EXPECT_EQ(!p.running, c.ended);
        EXPECT_EQ(p.endRequests, c.ended ? 1 : 0);
        EXPECT_FALSE(p.forced);
    }
    // The two matching processes end at the first request, so no pause is needed. Waiting for one
    // of the others would show up here, as they don't react to a request.
    EXPECT_EQ(table.pauses, 0);
    EXPECT_EQ(readFile(exePath()), kNewExe);
    EXPECT_EQ(log().find("[ERROR]"), std::string::npos) << log();
}

// The busy window's events run all through a slow download, on either route: the window is
// drawn and its bar moves while the bytes come in.
TEST_F(UpdaterTest, TheWindowsEventsRunWhileTheDownloadIsSlow) {
    // Showing and closing do nothing, so no real window is needed. The counter is atomic, so the
    // count holds whichever thread calls doEvents().
    struct CountingPopUp : PopUpWindow {
        std::atomic<int> events{0};
        void showBusy() override {}
        void kill() override {}
        void doEvents() override { ++events; }
    };
    // 20 pieces 100 ms apart.
    const std::string release = kNewExe + "# " + std::string(200, 'x') + "\n";
    ASSERT_NO_FATAL_FAILURE(startSite({{"update_body", release}, {"update_slow", "2000"}}));
    for (const char* revniw : {"10", "9"}) {
        SCOPED_TRACE(revniw);
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_NO_FATAL_FAILURE(setRevniw(revniw));
        CountingPopUp popUp;
        services.popUp = &popUp;
        ASSERT_EQ(Main(argument(), services), UpdateOutcome::Updated);
        // popUp lives for one turn of the loop and prepare() doesn't clear the pointer, so it is
        // taken out before the object goes.
        services.popUp = nullptr;
        EXPECT_EQ(readFile(exePath()), release);
        // 2 s of transfer in slices of 40 ms: some 50 turns (a blocked loop would run a handful).
        EXPECT_GE(popUp.events.load(), 10);
    }
}

}  // namespace
}  // namespace kestrova
