/*
 * Drives StartupSequence::Main() from the instance lock to the main window, with fake windows,
 * scripted message boxes, a recording launcher and a local vendor data site. A test sets up the
 * site and the ini file, runs Main through runMain(), and then reads the recorded calls, the
 * boxes, the log and the globals that the start fills in. Main returns true only when the program
 * should go on running; a second instance, a started update and a fatal failure all give false.
 * Other tests call single steps such as mDir(), UpdateQuestion() and StartUpdater() directly. The
 * globals outlive a run, so tests that run Main repeatedly reset what they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/AppTestSupport.h"
#include "app/InstanceLock.h"
#include "app/StartupSequence.h"
#include "app/StartupWindows.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/ScriptedMessageBox.h"
#include "sites/SiteServer.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using sites::Site;

// Records window calls as text in the order they arrive, so that a test can compare a whole start
// with one list. Nothing is drawn and wait() returns at once.
class FakeWindows : public StartupWindows {
public:
    void showSplash() override { calls.push_back("splash"); }
    void wait(int ms) override { calls.push_back("wait " + std::to_string(ms)); }
    void killSplash() override { calls.push_back("kill"); }
    void showMainWindow() override {
        // Thrown before the call is recorded, so a failed main window leaves no "main" in the
        // list.
        if (failMainWindow) throw std::runtime_error("main window failed");
        calls.push_back("main");
    }
    bool failMainWindow = false;
    std::vector<std::string> calls;
};

class StartupSequenceTest : public test::AppSandbox {
protected:
    // Starts the stand-in vendor data server with these switches and points the settings at it.
    void startSites(std::map<std::string, std::string> switches = {}) {
        sites::SiteOptions options = sites::StandInSites::defaultOptions();
        options.switches = std::move(switches);
        // Replaces the site of an earlier call, which lets a test start again with other switches.
        // The settings are written after the start, when the new server is already up.
        m_sites = std::make_unique<sites::StandInSites>(options);
        // A fatal assertion leaves only this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would run on without a
        // server.
        ASSERT_TRUE(m_sites->start({Site::VendorData}));
        ASSERT_TRUE(m_sites->writeSysHost(iniPath(), false, false));
    }
    bool runMain() {
        // A fresh sequence for each call, gone again on return, so one test can go through several
        // starts. The zero delay shows up in the recorded calls as "wait 0".
        StartupSequence startup(windows);
        startup.setSplashDelayMs(0);
        return startup.Main();
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : boxes.shown()) texts.push_back(b.text);
        return texts;
    }
    bool logHas(const std::string& line) const {
        // The log is read anew on each call, so the answer covers what was written up to now.
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    FakeWindows windows;
    ScriptedMessageBox boxes;
    test::RecordingLauncher launcher;
    std::unique_ptr<sites::StandInSites> m_sites;
};

TEST_F(StartupSequenceTest, NormalStartReadsEverythingAndShowsTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(startSites());
    WriteIniSetting(iniPath(), "USE_ENV", "UD", "member@example.jp");
    // A password of blanks only is trimmed to nothing, which the check on MemberPass below relies
    // on.
    WriteIniSetting(iniPath(), "USE_ENV", "PD", "   ");
    EXPECT_TRUE(runMain());
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"splash", "wait 0", "kill", "main"}));
    // The streamed text is evaluated only when the check fails, that is when there is a box, so
    // front() is not called on an empty list.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
    // The whole log is compared, not just searched, so an extra line or a changed order fails as
    // well. The version and release stamp come after the folders are made and before the settings
    // are read.
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"[INFO] アプリケーションが起動しました。", "[INFO] Main:mDir",
                                        "[INFO] 1.3.2", "[INFO] 2016052701", "[INFO] Main:GetIniSetting"}));
    for (const char* folder : kInstallSubfolders) EXPECT_TRUE(fs::is_directory(path(folder))) << folder;
    EXPECT_EQ(AppVersion, "1.3.2");
    EXPECT_EQ(Revniw, "9");
    EXPECT_EQ(UpdateAvailable, 0);
    EXPECT_EQ(MemberMail, "member@example.jp");
    EXPECT_EQ(MemberPass, "");
    EXPECT_EQ(NewspaperPathKey, "kn2603");
    EXPECT_FALSE(TRQSilent);
    EXPECT_EQ(ThisWeekDays, (std::vector<std::string>{"20260321", "20260322"}));
    ASSERT_EQ(PrevWeekDays.size(), 8u);
    EXPECT_EQ(PrevWeekDays.front(), "20260315");
    EXPECT_EQ(NoticeFlag, "0");
    EXPECT_FALSE(NoticeText.empty());
    EXPECT_EQ(WeekMode, "0");
    EXPECT_TRUE(launcher.programs.empty());
}

TEST_F(StartupSequenceTest, SecondInstanceEndsSilently) {
    ASSERT_NO_FATAL_FAILURE(startSites());
    InstanceLock running;
    // Takes the lock for this sandbox folder, as a running program would. Main must then give up
    // before it does anything visible: no splash, no box, and not even the logs folder.
    ASSERT_TRUE(running.acquire(dir().string()));
    ASSERT_TRUE(running.held());
    EXPECT_FALSE(runMain());
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(fs::exists(path("logs")));

    running.release();
    // With the lock released the same start succeeds, which shows that the lock alone had stopped
    // it.
    EXPECT_TRUE(runMain());
}

TEST_F(StartupSequenceTest, RevniwIsTrimmedAndBlankMeansNine) {
    ASSERT_NO_FATAL_FAILURE(startSites());
    const struct {
        const char* value;  // nullptr: key missing
        const char* revniw;
    } cases[] = {{nullptr, "9"}, {"", "9"}, {"   ", "9"}, {" 10 ", "10"}, {"10", "10"}, {"11", "11"}};
    for (const auto& c : cases) {
        std::string ini = readFile(iniPath());
        if (c.value) {
            ASSERT_TRUE(WriteIniSetting(iniPath(), "SYS_ENV", "REVNIW", c.value));
        } else {
            // Remove the key by rewriting the file without it.
            std::string kept;
            size_t start = 0;
            while (start < ini.size()) {
                size_t end = ini.find('\n', start);
                // Keeps the newline with its line. The last line may have none, and adding 1 to
                // npos would wrap to 0 and send the loop back to the beginning.
                end = end == std::string::npos ? ini.size() : end + 1;
                const std::string line = ini.substr(start, end - start);
                // Drops each line that begins with REVNIW and copies the others unchanged.
                if (line.rfind("REVNIW", 0) != 0) kept += line;
                start = end;
            }
            writeFile(iniPath(), kept);
        }
        // Several cases expect "9", so a value left from the round before could pass for a result.
        // The marker proves that this run set it.
        Revniw = "unset";
        EXPECT_TRUE(runMain()) << (c.value ? c.value : "(missing)");
        EXPECT_EQ(Revniw, c.revniw) << (c.value ? c.value : "(missing)");
    }
}

TEST_F(StartupSequenceTest, UpdateQuestionHasItsSixLines) {
    AppVersion = "1.3.2";
    LatestVersion = "1.3.3";
    ReleaseStamp = "2016052702";
    // The date is cut from the stamp by position: "2016052702" gives 2016, 05 and 27, and the last
    // two digits are not shown.
    EXPECT_EQ(UpdateQuestion(),
              "Kestrovaの最新バージョンにアップデートが可能です。\r\n"
              "現在のバージョン：1.3.2\r\n"
              "最新のバージョン：1.3.3\r\n"
              "リリース日：2016年05月27日\r\n"
              "\r\n"
              "いますぐアップデートを行いますか？\r\n");
    // A stamp too short for a month and a day leaves those places empty; it must not throw.
    ReleaseStamp = "2017";
    EXPECT_NE(UpdateQuestion().find("リリース日：2017年月日\r\n"), std::string::npos);
}

TEST_F(StartupSequenceTest, YesStartsTheUpdaterWithOneArgumentAndEnds) {
    ASSERT_NO_FATAL_FAILURE(startSites({{"offer_update", "1"}}));
    // The answer has to be set before the run, because the question is asked and answered inside
    // Main.
    boxes.setNextAnswer(mb::kResultYes);
    EXPECT_FALSE(runMain());
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The globals still hold what Main read from the version page, so building the question again
    // must give the same text.
    EXPECT_EQ(boxes.shown()[0].text, UpdateQuestion());
    EXPECT_EQ(boxes.shown()[0].style, mb::kIconQuestion | mb::kYesNo);
    EXPECT_EQ(boxes.shown()[0].title, "Kestrova");
    EXPECT_NE(boxes.shown()[0].text.find("最新のバージョン：1.3.3\r\n"), std::string::npos);
    // The stand-in's release is dated in the sample's time: the Friday before its first week.
    EXPECT_NE(boxes.shown()[0].text.find("リリース日：2026年03月13日\r\n"), std::string::npos);

    ASSERT_EQ(launcher.programs.size(), 1u);
    EXPECT_EQ(launcher.programs[0], path("VtUpdater"));
    const std::string vendor = m_sites->url(Site::VendorData);
    // The updater gets a single argument with three fields joined by commas: the base address, the
    // file to fetch and the program name.
    EXPECT_EQ(launcher.argumentLists[0],
              std::vector<std::string>{vendor + "/kestrova/verchk/update/,Kestrova.new,Kestrova"});
    EXPECT_TRUE(logHas("[INFO] 自動アップデートを開始しました。"));
    // Main stops once the updater is started, so the settings are not read and no main window
    // follows the splash.
    EXPECT_FALSE(logHas("[INFO] Main:GetIniSetting"));
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"splash", "wait 0", "kill"}));
}

TEST_F(StartupSequenceTest, NoGoesOnStarting) {
    ASSERT_NO_FATAL_FAILURE(startSites({{"offer_update", "1"}}));
    boxes.setNextAnswer(mb::kResultNo);
    // Declining leads back to the normal path: the one question, no program launched, and the
    // start runs through to the main window.
    EXPECT_TRUE(runMain());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(launcher.programs.empty());
    EXPECT_TRUE(logHas("[INFO] Main:GetIniSetting"));
    EXPECT_EQ(windows.calls.back(), "main");
}

TEST_F(StartupSequenceTest, UpdaterThatCannotStartIsReportedAndStartingGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startSites({{"offer_update", "1"}}));
    // The launcher refuses, so Yes does not end the program. The user sees the question and then a
    // warning, the log gets an error in place of the line for a started update, and the main
    // window still opens.
    launcher.succeed = false;
    boxes.setNextAnswer(mb::kResultYes);
    EXPECT_TRUE(runMain());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].style, mb::kIconExclamation | mb::kOk);
    EXPECT_EQ(boxes.shown()[1].text.rfind("自動アップデートを開始できませんでした。", 0), 0u);
    EXPECT_FALSE(logHas("[INFO] 自動アップデートを開始しました。"));
    EXPECT_TRUE(logHas("[ERROR] Main<<VtUpdater: not found>>"));
    EXPECT_EQ(windows.calls.back(), "main");
}

TEST_F(StartupSequenceTest, UpdaterFieldsThatCannotBeHandedOverAreRefused) {
    // The fields come from a page on the server, so they are checked before a program is launched
    // with them. A comma inside a field would shift the fields after it, and a program name may
    // hold no blank, path separator or "..". "Kestrova.EXE" passes, but "kestrova" in lower case
    // and the updater's own name do not. The base address needs http, a host and a "/" after the
    // host.
    const struct {
        const char* base;
        const char* file;
        const char* exe;
        bool started;
    } cases[] = {
        {"http://d/bin/", "Kestrova", "Kestrova", true},
        {"http://d/bin", "Kestrova.new", "Kestrova.EXE", true},  // the updater adds the "/"
        {"http://d/bin/", "Kestrova", "Kestrova; rm -rf ~", false},
        {"http://d/bin/", "Kestrova", "kestrova", false},
        {"http://d/bin/", "Kestrova", "VtUpdater", false},
        {"d/bin/", "Kestrova", "Kestrova", false},
        {"ftp://d/bin/", "Kestrova", "Kestrova", false},
        {"bin", "http://d", "Kestrova", false},  // "bin/http://d": no "/" after the host
        {"http://d/bin/", "Kestrova new", "Kestrova", false},
        {"http://d/bin/", "Kestrova", "../Kestrova", false},
        {"http://d/bin/", "Kestrova", "bin/Kestrova", false},
        {"http://d/bin/", "Kestrova", "bin\\Kestrova", false},
        {"http://d/bin/", "Kestrova", "..", false},
        {"http://d/bin/", "Kestrova", "", false},
        {"", "Kestrova", "Kestrova", false},
        {"http://d/bin/", "Kes,trova", "Kestrova", false},
    };
    for (const auto& c : cases) {
        UpdateBaseUrl = c.base;
        UpdateFileName = c.file;
        UpdateExeName = c.exe;
        // Only the list of programs is emptied. The argument lists pile up over the cases, which
        // the check after the loop uses.
        launcher.programs.clear();
        std::string why;
        EXPECT_EQ(StartUpdater(why), c.started) << c.exe;
        EXPECT_EQ(launcher.programs.size(), c.started ? 1u : 0u) << c.exe;
        if (!c.started) {
            // A refusal must come with a reason, since the caller has nothing else to show or log.
            EXPECT_FALSE(why.empty());
        }
    }
    // Only the first two cases launch, so the last entry belongs to the second. Its base address
    // is handed over as it was, without a "/" added.
    EXPECT_EQ(launcher.argumentLists.back(),
              std::vector<std::string>{"http://d/bin,Kestrova.new,Kestrova.EXE"});
}

TEST_F(StartupSequenceTest, WeekPageFailureEndsWithItsMessage) {
    const struct {
        const char* failing;
        size_t thisWeek, prevWeek;                           // entries read before the end
    } cases[] = {{"/kestrova/bgmdata/thisweek.html", 0, 0},  // the second list is not read
                 {"/kestrova/bgmdata/prevweek.html", 2, 0}};
    for (const auto& c : cases) {
        // The switch "status:" plus a path makes the site answer that one page with the given
        // status. The site is started anew for each case, so the failure of the first case is gone
        // in the second.
        ASSERT_NO_FATAL_FAILURE(startSites({{std::string("status:") + c.failing, "500"}}));
        boxes.clear();
        windows.calls.clear();
        // The lists would otherwise still hold the days of the round before, and the counts below
        // would say nothing about this run.
        ThisWeekDays.clear();
        PrevWeekDays.clear();
        EXPECT_FALSE(runMain()) << c.failing;
        const auto texts = boxTexts();
        // Two boxes in a fixed order: the reader's own warning with the cause, then Main's message
        // that the program ends.
        ASSERT_EQ(texts.size(), 2u) << c.failing;
        EXPECT_EQ(texts[0].rfind("Get_WeekInfo<<", 0), 0u) << texts[0];
        EXPECT_EQ(boxes.shown()[0].style, mb::kIconExclamation | mb::kOk);
        EXPECT_EQ(texts[1], "開催日マスタの取得に失敗しました。プログラムを終了します。");
        EXPECT_EQ(boxes.shown()[1].style, mb::kIconStop | mb::kOk);
        EXPECT_EQ(boxes.shown()[1].title, "Kestrova");
        // The splash is taken down on the failing path too, and no main window follows it.
        EXPECT_EQ(windows.calls.back(), "kill");
        // When the first page fails both lists stay empty. When the second fails, the two days of
        // this week have already been read.
        EXPECT_EQ(ThisWeekDays.size(), c.thisWeek);
        EXPECT_EQ(PrevWeekDays.size(), c.prevWeek);
    }
}

TEST_F(StartupSequenceTest, NoticeFailureEndsWithItsMessage) {
    ASSERT_NO_FATAL_FAILURE(startSites({{"status:/kestrova/data/msg/msg.html", "404"}}));
    // A missing notice page is as fatal as a missing week page, unlike the master page in the next
    // test, whose failure only warns.
    EXPECT_FALSE(runMain());
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Get_MsgInfo<<", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1], "重要なお知らせデータの取得に失敗しました。プログラムを終了します。");
    EXPECT_EQ(boxes.shown()[1].style, mb::kIconStop | mb::kOk);
    EXPECT_EQ(windows.calls.back(), "kill");
}

TEST_F(StartupSequenceTest, MasterFailureWarnsAndGoesOn) {
    // A copy of the sample data whose master page has a row without its value cell.
    const fs::path data = dir() / "data";
    fs::copy(sites::DefaultDataFolder(), data, fs::copy_options::recursive);
    writeFile((data / "vendor/kestrova/data/MAST.html").string(), "<table><tr><td>1</td></tr></table>");
    sites::SiteOptions options = sites::StandInSites::defaultOptions();
    options.dataFolder = data.string();
    // Built by hand because startSites() knows only the default data folder, and the changed page
    // lies in the copy.
    m_sites = std::make_unique<sites::StandInSites>(options);
    ASSERT_TRUE(m_sites->start({Site::VendorData}));
    ASSERT_TRUE(m_sites->writeSysHost(iniPath(), false, true));
    EXPECT_TRUE(runMain());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("GetMast<<", 0), 0u);
    // The key is left empty, and the start still goes through with this single warning.
    EXPECT_EQ(NewspaperPathKey, "");
    EXPECT_EQ(Revniw, "10");
}

TEST_F(StartupSequenceTest, FoldersAreMadeInOrderAndAFailureStopsThere) {
    ASSERT_NO_FATAL_FAILURE(startSites());
    // A plain file with the folder's name makes its creation fail. The four folders checked below
    // come earlier in the order and are made; ZaREroz must not be, because the work stops at the
    // first failure.
    writeFile(path("appdata"), "a file where a folder belongs");
    EXPECT_FALSE(runMain());
    for (const char* made : {"logs", "temp", "backup", "icons"})
        EXPECT_TRUE(fs::is_directory(path(made))) << made;
    EXPECT_FALSE(fs::exists(path("ZaREroz")));
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("mDir<<", 0), 0u) << texts[0];
    EXPECT_EQ(boxes.shown()[0].style, mb::kIconExclamation | mb::kOk);
    EXPECT_EQ(texts[1], "フォルダの作成に失敗しました。プログラムを終了します。");
    EXPECT_EQ(boxes.shown()[1].style, mb::kIconStop | mb::kOk);
    // The failure is told in the two boxes and not in the log, whose last line is the one for the
    // folder step. The log can be written at all because its folder was made before.
    EXPECT_EQ(logLines().back(), "[INFO] Main:mDir");
}

TEST_F(StartupSequenceTest, ExistingFoldersAreLeftAlone) {
    for (const char* folder : kInstallSubfolders) fs::create_directories(path(folder));
    writeFile(path("appdata/CombiLst/2026032206021111.lst"), "kept");
    // A folder's time changes when an entry is added to it or removed, so an equal time shows that
    // nothing in it was touched. The file's text is checked separately.
    const auto before = fs::last_write_time(path("appdata/CombiLst"));
    EXPECT_TRUE(mDir());
    EXPECT_EQ(fs::last_write_time(path("appdata/CombiLst")), before);
    EXPECT_EQ(readFile(path("appdata/CombiLst/2026032206021111.lst")), "kept");
    EXPECT_TRUE(boxes.shown().empty());
}

// A folder made at start is on the disk, its name flushed in the folder above it, before the next
// is made and before anything is kept in it: a list in appdata/IpatLst cannot outlive its folder.
TEST_F(StartupSequenceTest, EachFolderMadeIsFlushedInTheFolderAboveIt) {
    // Starts from a complete set and removes two folders, one directly in the home folder and one
    // a level deeper, so that the record holds just their creation.
    for (const char* folder : kInstallSubfolders) fs::create_directories(path(folder));
    fs::remove_all(path("appdata/IpatLst"));
    fs::remove_all(path("logs"));
    std::vector<std::string> ops;
    const std::string home = dir().string();
    SetFileOpRecorder([&](const FileOp& op) {
        std::string p(op.path);
        // Shortens paths to start below the home folder, with the home folder itself as ".". That
        // case needs its own branch, since substr() from one past the end would throw.
        p = p == home ? "." : p.substr(home.size() + 1);
        if (op.kind == FileOp::Kind::MakeFolder) ops.push_back("make " + p);
        if (op.kind == FileOp::Kind::FlushFolder) ops.push_back("flush " + p);
    });
    const bool made = mDir();
    // The recorder holds references to locals of this test and is removed before they go. The
    // result is kept in a variable, so that this happens ahead of the checks.
    SetFileOpRecorder({});
    EXPECT_TRUE(made);
    // Each "make" is followed at once by the "flush" of its parent. Making both folders first and
    // flushing later would fail here, as would a flush of the new folder itself.
    EXPECT_EQ(ops,
              (std::vector<std::string>{"make logs", "flush .", "make appdata/IpatLst", "flush appdata"}));
}

TEST_F(StartupSequenceTest, AnyOtherErrorIsLoggedAndShown) {
    ASSERT_NO_FATAL_FAILURE(startSites());
    // Stands for an exception that no step handles itself. Main catches it, so runMain() returns
    // false and the exception does not reach the test.
    windows.failMainWindow = true;
    EXPECT_FALSE(runMain());
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The box shows the bare text between "<<" and ">>", while the log line puts the level and
    // "Main" in front of it.
    EXPECT_EQ(boxes.shown()[0].text, "<<main window failed>>");
    EXPECT_EQ(boxes.shown()[0].style, mb::kIconStop | mb::kOk);
    EXPECT_EQ(logLines().back(), "[ERROR] Main<<main window failed>>");
}

}  // namespace
}  // namespace kestrova
