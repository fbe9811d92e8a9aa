/*
 * Drives the main toolbar's click handler with button keys and checks what it asks the rest of the
 * program to do. The handler reaches windows and downloads through the MainCommands interface,
 * which is replaced here by a recorder, while message boxes and the web page opener are replaced
 * by test doubles. A test sets the globals that steer a click (AnalysisDaysText, TarselDataCount,
 * WeekMode), clicks, and compares the recorded calls, box texts and log. The order of the calls is
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/WebPageOpener.h"
#include "support/RecordingWebPageOpener.h"
#include "racedata/RaceDataGlobals.h"
#include "ui/LoggedUiSandbox.h"
#include "ui/main/MainToolbar.h"

namespace kestrova {
namespace {

// Stands in for the real windows: a command adds its name to calls and does nothing else. The two
// flags decide the answers of the commands that return a value.
class RecordingCommands : public MainCommands {
public:
    std::vector<std::string> calls;
    bool calendarLoaded = false;
    bool kaimeStays = false;  // the bet window refuses to close

    bool unloadKaime() override {
        calls.push_back("unloadKaime");
        return !kaimeStays;
    }
    void unloadMain() override { calls.push_back("unloadMain"); }
    void reopenKaisai() override { calls.push_back("reopenKaisai"); }
    // A question without an effect, so it is left out of calls and the expected lists hold actions
    // alone.
    bool kaisaiLoaded() override { return calendarLoaded; }
    void reopenPanel() override { calls.push_back("reopenPanel"); }
    void showTfLink() override { calls.push_back("showTfLink"); }
    void runPreDataDownload() override { calls.push_back("runPreDataDownload"); }
    void runTrqImport() override { calls.push_back("runTrqImport"); }
    void focusMain() override { calls.push_back("focusMain"); }
    void reopenRefundData() override { calls.push_back("reopenRefundData"); }
    void reopenVoteHist() override { calls.push_back("reopenVoteHist"); }
    void showIpatCfg() override { calls.push_back("showIpatCfg"); }
    void showSysCfg() override { calls.push_back("showSysCfg"); }
    void reopenAbout() override { calls.push_back("reopenAbout"); }
    void showCorvane() override { calls.push_back("showCorvane"); }
    // The grid number goes into the recorded text, so a test can tell grid 81 from grid 82.
    void storeGetGridData(int16_t grid) override { calls.push_back("GetGridData " + std::to_string(grid)); }
};

using RecordingOpener = test::RecordingWebPageOpener;

class MainToolbarTest : public test::LoggedUiSandbox {
protected:
    // The opener is installed as a plain pointer to a member of this fixture. TearDown has to take
    // it out again before the fixture is destroyed, or later code would call a dead object.
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        SetWebPageOpener(&opener);
        reset();
    }
    void TearDown() override {
        SetWebPageOpener(nullptr);
        reset();
        LoggedUiSandbox::TearDown();
    }
    // These globals are shared by the whole test program. The values mean: not closing, no
    // analysis days, no published Tarsel data, and not the past-day mode.
    static void reset() {
        AppClosing = false;
        AnalysisDaysText.clear();
        TarselDataCount = 0;
        WeekMode = "0";
    }
    // Clears the list first, so the result holds the calls of this one click. The shown boxes are
    // not cleared and add up over several clicks.
    std::vector<std::string> click(const std::string& key) {
        commands.calls.clear();
        MainToolbar::ToBar1_ButtonClick(key, commands);
        return commands.calls;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }
    using Calls = std::vector<std::string>;
    RecordingCommands commands;
    RecordingOpener opener;
};

TEST_F(MainToolbarTest, ButtonsInOrderWithTheContestButtonOnlyWhenOn) {
    const auto off = MainToolbar::Buttons(false);
    // The 22 entries are the 14 keys listed below plus 8 separators. The contest button brings two
    // more separators and itself, which makes 25.
    ASSERT_EQ(off.size(), 22u);
    EXPECT_EQ(off.front().key, "End");
    EXPECT_EQ(off.front().image, "I_END");
    EXPECT_EQ(off.front().tooltip, "終了");
    EXPECT_TRUE(off[1].separator());
    EXPECT_EQ(off.back().key, "Help2");
    std::vector<std::string> keys;
    for (const auto& b : off)
        if (!b.separator()) keys.push_back(b.key);
    EXPECT_EQ(keys, (Calls{"End", "PanelShow", "KaisaiInfo", "PreDataDL", "TARSELjkDL", "TRQjkDL", "GAIBUSISU",
                           "RefundData", "VoteJournal", "IpatCfg", "Env", "VarInfo", "Help", "Help2"}));
    const auto on = MainToolbar::Buttons(true);
    ASSERT_EQ(on.size(), 25u);
    EXPECT_TRUE(on[22].separator() && on[23].separator());
    EXPECT_EQ(on[24].key, "Corvane");
    EXPECT_EQ(on[24].image, "I_Corvane");
    EXPECT_EQ(on[24].tooltip, "Corvane参加設定");
}

TEST_F(MainToolbarTest, EveryKeyDispatchesToItsCommand) {
    struct Case {
        const char* key;
        Calls calls;
    };
    // The calendar counts as closed here, so TRQjkDL imports and focuses without reopening it. An
    // unknown or empty key must do nothing, not even show a box.
    const Case cases[] = {
        {"KaisaiInfo", {"reopenKaisai"}},    {"PanelShow", {"reopenPanel"}},   {"GAIBUSISU", {"showTfLink"}},
        {"RefundData", {"reopenRefundData"}}, {"VoteJournal", {"reopenVoteHist"}}, {"IpatCfg", {"showIpatCfg"}},
        {"Env", {"showSysCfg"}},             {"VarInfo", {"reopenAbout"}},     {"Corvane", {"showCorvane"}},
        {"TRQjkDL", {"runTrqImport", "focusMain"}}, {"Unknown", {}},          {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(click(c.key), c.calls) << c.key;
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainToolbarTest, EndAsksAndOnlyYesCloses) {
    boxes.setNextAnswer(mb::kResultNo);
    EXPECT_EQ(click("End"), Calls{});
    EXPECT_FALSE(AppClosing);
    boxes.setNextAnswer(mb::kResultYes);
    // The bet window goes first because it can refuse. AppClosing turns true in this run, where
    // unloadKaime returned true, and stays false after a No.
    EXPECT_EQ(click("End"), (Calls{"unloadKaime", "unloadMain"}));
    EXPECT_TRUE(AppClosing);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "終了してよろしいですか？");
    EXPECT_EQ(boxes.shown()[0].title, "Kestrova");
}

// The bet window stays open (its save question dismissed): the program does not end.
TEST_F(MainToolbarTest, EndStopsWhenTheBetWindowStays) {
    commands.kaimeStays = true;
    boxes.setNextAnswer(mb::kResultYes);
    EXPECT_EQ(click("End"), Calls{"unloadKaime"});
    EXPECT_FALSE(AppClosing);
}

TEST_F(MainToolbarTest, PreDataDownloadAsksOnlyWhenDataIsThere) {
    // The grid call comes before the check for data, so it is recorded even when there is nothing
    // to receive and no question is asked.
    EXPECT_EQ(click("PreDataDL"), Calls{"GetGridData 81"});
    EXPECT_EQ(boxTexts(), Calls{"受信可能な分析データはありません。"});
    boxes.clear();

    AnalysisDaysText = "2026年03月22日\r\n";
    boxes.setNextAnswer(mb::kResultNo);
    EXPECT_EQ(click("PreDataDL"), Calls{"GetGridData 81"});
    boxes.setNextAnswer(mb::kResultYes);
    EXPECT_EQ(click("PreDataDL"), (Calls{"GetGridData 81", "runPreDataDownload"}));
    // Two clicks give three boxes: the question answered No, the question answered Yes, and the
    // completion message after the download. The day text is inserted with its own line break.
    EXPECT_EQ(boxTexts(), (Calls{"2026年03月22日\r\nの分析データが受信可能です。\r\n受信開始しますか？",
                                 "2026年03月22日\r\nの分析データが受信可能です。\r\n受信開始しますか？",
                                 "受信完了しました。"}));
}

TEST_F(MainToolbarTest, StrongestAxisDownloadNeedsPublishedDataAndReopensAnOpenCalendar) {
    // With a data count of 0 the click ends at the message, before the grid call.
    EXPECT_EQ(click("TARSELjkDL"), Calls{});
    EXPECT_EQ(boxTexts(), Calls{"Tarselデータは未発表です。"});
    TarselDataCount = 2;
    EXPECT_EQ(click("TARSELjkDL"), Calls{"GetGridData 82"});
    commands.calendarLoaded = true;
    EXPECT_EQ(click("TARSELjkDL"), (Calls{"GetGridData 82", "reopenKaisai"}));
    // The import also refreshes an open calendar, and the main window is focused last, after the
    // calendar has been reopened.
    EXPECT_EQ(click("TRQjkDL"), (Calls{"runTrqImport", "reopenKaisai", "focusMain"}));
}

TEST_F(MainToolbarTest, RefundWindowIsRefusedForAPastDay) {
    // WeekMode is text that the handler reads as a number: "1" is the past-day mode and is refused
    // with a message.
    WeekMode = "1";
    EXPECT_EQ(click("RefundData"), Calls{});
    EXPECT_EQ(boxTexts(), Calls{"過去の開催モードでは払戻データ取得はできません。"});
    WeekMode = "abc";  // not a number: logged, nothing opens
    EXPECT_EQ(click("RefundData"), Calls{});
    EXPECT_NE(logText().find("frmMain:ToBar1_ButtonClick<<"), std::string::npos);
}

TEST_F(MainToolbarTest, HelpPagesOpenInTheBrowser) {
    // The start of each page address is read from the ini file: Help uses BLOG and Help2 uses
    // VENDOR_DATA. Two different ports show that the keys are not mixed up.
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "BLOG", "http://127.0.0.1:1"));
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", "http://127.0.0.1:2"));
    click("Help");
    click("Help2");
    EXPECT_EQ(opener.urls, (Calls{"http://127.0.0.1:1/archives/10641879.html",
                                  "http://127.0.0.1:2/kestrova/monitor/data_explain.pdf"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainToolbarTest, HelpPagesWithoutABrowserSaySoInABox) {
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "BLOG", "http://127.0.0.1:1"));
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "VENDOR_DATA", "http://127.0.0.1:2"));
    // The opener now reports that there is no browser. The failure must reach the user as a box
    // that names the page's address, once for each click.
    opener.browserInstalled = false;
    EXPECT_EQ(click("Help"), Calls{});
    EXPECT_EQ(click("Help2"), Calls{});
    EXPECT_EQ(boxTexts(), (Calls{"Webブラウザが見つからないため、ページを開けませんでした。\r\n"
                                 "http://127.0.0.1:1/archives/10641879.html",
                                 "Webブラウザが見つからないため、ページを開けませんでした。\r\n"
                                 "http://127.0.0.1:2/kestrova/monitor/data_explain.pdf"}));
    for (const auto& box : boxes.shown()) EXPECT_EQ(box.title, "Kestrova");
}

}  // namespace
}  // namespace kestrova
