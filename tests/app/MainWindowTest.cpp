#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWiring.h"
#include "app/StartupSequence.h"
#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/ScriptedMessageBox.h"
#include "core/SoundPlayer.h"
#include "racedata/IpatInfoSource.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racefiles/PurchaseRecord.h"
#include "racefiles/RaceFilePaths.h"
#include "sites/SiteServer.h"
#include "support/NestedLoop.h"
#include "ui/bet/BetWindowAhead.h"
#include "ui/common/QtPointerService.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/WallClock.h"
#include "ui/bet/frmKaime.h"
#include "ui/ipat/frmIpatCfg.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmKaisai.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmPnl.h"
#include "ui/main/frmRefundData.h"

namespace kestrova {
namespace {

constexpr const char* kAnalysisQuestion =
    "2026年03月21日\r\n2026年03月22日\r\nの分析データが受信可能です。\r\n受信開始しますか？";

class FakeClock : public WallClock {
public:
    LocalTime now() const override { return t; }
    LocalTime t{2026, 3, 22, 15, 20, 0};
};

class CountingSound : public SoundPlayer {
public:
    std::vector<std::string> played;
    void play(const std::string& path) override { played.push_back(path); }
};

// Grid 50 as the IPAT automation leaves it on Sunday of the sample week: the three meetings on
// sale, 中山 11R closing at 15:25, 阪神 11R at 15:30, 中京 11R at 15:35.
class SampleIpat : public IpatInfoSource {
public:
    int GetIPATInfo(Grid& g) override {
        IpatErrCode = 0;
        IpatInfo = {"購入限度額", "100,000円", "購入可能件数", "30件", "払戻金額", "0円",
                    "購入金額", "0円",       "日付",         "3月22日", "残高",     "100,000円"};
        const std::vector<std::vector<std::string>> rows = {
            {"0", "0", "15:19現在", "100000", "30"},
            {"060208", "0", "第02回  中山競馬  第08日  （日）", "天候：晴  芝：良  ダ：良"},
            {"091010", "0", "第01回  阪神競馬  第10日  （日）", "天候：曇  芝：良  ダ：良"},
            {"070104", "0", "第01回  中京競馬  第04日  （日）", "天候：雨  芝：稍重  ダ：重"},
            {"060208", "1", "レース", "10R", "11R", "12R"},
            {"060208", "2", "締切", "14:45", "15:25", "16:05"},
            {"060208", "3", "発走", "14:50", "15:30", "16:10"},
            {"060208", "4", "発売状況", "締切", "発売", "発売"},
            {"091010", "1", "レース", "10R", "11R", "12R"},
            {"091010", "2", "締切", "14:50", "15:30", "16:10"},
            {"091010", "3", "発走", "14:55", "15:35", "16:15"},
            {"091010", "4", "発売状況", "締切", "発売", "発売"},
            {"070104", "1", "レース", "10R", "11R", "12R"},
            {"070104", "2", "締切", "14:55", "15:35", "16:15"},
            {"070104", "3", "発走", "15:00", "15:40", "16:20"},
            {"070104", "4", "発売状況", "締切", "発売", "発売"},
        };
        g.setRows(0);
        for (const auto& row : rows) {
            std::vector<std::string> cells(15);
            for (size_t c = 0; c < row.size(); ++c) cells[c] = row[c];
            g.addRow(cells);
        }
        return 0;
    }
};

class MainWindowTest : public test::AppSandbox {
protected:
    void SetUp() override {
        AppSandbox::SetUp();
        AppLog.setLogFilePath(path("logs"));
        AppLog.setLoggingLevel(0);
        AppLog.setEnabled(true);
        ASSERT_TRUE(m_sites.start({sites::Site::VendorData, sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(iniPath(), false));
        ASSERT_TRUE(mDir());
        ThisWeekDays = {"20260321", "20260322"};
        WeekMode = "0";
        resetMainGlobals();
        SetWindowRegistry(&registry);
        SetPointerService(&pointer);
        SetSoundPlayer(&sound);
    }
    void TearDown() override {
        if (MainForm) MainForm->close();
        for (QWidget* w : registry.windows()) w->close();
        flush();
        wiring.reset();
        MainLinks().clock = nullptr;
        SetSoundPlayer(nullptr);
        SetPointerService(nullptr);
        SetWindowRegistry(nullptr);
        resetMainGlobals();
        AppSandbox::TearDown();
    }
    static void resetMainGlobals() {
        MosFlag = 0;
        SNDTIM = 0;
        OZCHK = Currency();
        KJN_MODE = 0;
        TFJV_Path.clear();
        TFJV_SGN.fill("000");
        NextRaceA.clear();
        NextRaceB.clear();
        NextRaceC.clear();
        PnlRaceDate.clear();
        AlarmDone.clear();
        KaisaiLst.clear();
        IpatAcctNo.clear();
        IpatAcctName.clear();
        AppClosing = false;
        RefundBusy = false;
        AnalysisDaysText.clear();
        CORVANE = 0;
        AutoRefundGetMode = 0;
    }
    static void flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void setKey(const char* section, const char* key, const std::string& value) {
        ASSERT_TRUE(WriteIniSetting(iniPath(), section, key, value));
    }
    void chooseAccount() {
        ASSERT_NO_FATAL_FAILURE(setKey("IPAT_ENV", "UseIpat", "0"));
        ASSERT_NO_FATAL_FAILURE(setKey("IPAT_ENV", "IpatInetName1", "メイン口座"));
    }
    // Opens the main window as start-up does.
    frmMain* open(IpatInfoSource* ipat = nullptr) {
        wiring = std::make_unique<MainWiring>(measurer, ipat);
        MainLinks().clock = &clock;
        auto* main = new frmMain(registry, &clock);
        // The tests drive the one-second timer themselves: a real tick on a slow machine would
        // make the counts uncertain.
        main->Tim1()->stop();
        main->show();
        flush();
        return main;
    }
    QAction* button(frmMain* main, const char* key) {
        return main->ToBar1()->findChild<QAction*>(QString::fromLatin1(key));
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown()) r.push_back(b.text);
        return r;
    }
    std::string logText() const { return Cp932ToUtf8(readFile(JoinPath(path("logs"), AppLog.fileName()))); }
    std::string ini() const { return Cp932ToUtf8(readFile(iniPath())); }

    sites::StandInSites m_sites;
    QtWindowRegistry registry;
    QtPointerService pointer;
    QtTextMeasurer measurer;
    ScriptedMessageBox boxes;
    CountingSound sound;
    FakeClock clock;
    std::unique_ptr<MainWiring> wiring;
};

TEST_F(MainWindowTest, OpensWithCalendarAndPanelAndClosesWritingItsKeys) {
    ASSERT_NO_FATAL_FAILURE(setKey("SYS_ENV", "M_Top", "1500"));
    ASSERT_NO_FATAL_FAILURE(setKey("SYS_ENV", "M_Left", "3000"));
    ASSERT_NO_FATAL_FAILURE(setKey("SYS_ENV", "M_Width", "18000"));
    ASSERT_NO_FATAL_FAILURE(setKey("SYS_ENV", "M_Height", "12000"));
    ASSERT_NO_FATAL_FAILURE(setKey("SYS_ENV", "MOS", ""));
    ASSERT_NO_FATAL_FAILURE(setKey("USE_ENV", "OZCHK", ""));
    ASSERT_NO_FATAL_FAILURE(setKey("USE_ENV", "KJN_MODE", ""));
    ASSERT_NO_FATAL_FAILURE(setKey("USE_ENV", "SNDTIM", "5"));
    QPointer<frmMain> main = open();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kestrova"));
    // The stored place, grown to hold the bet window; on a screen too small for that (the test
    // screen) the window takes the whole screen, maximised.
    const QRect screen = main->screen()->availableGeometry();
    if (screen.width() >= 1720 && screen.height() >= 980) {
        EXPECT_EQ(main->geometry(), QRect(QPoint(200, 100), QSize(1720, 980)));
    } else {
        EXPECT_TRUE(main->isMaximized());
        EXPECT_EQ(main->geometry().size(), screen.size());
    }
    const QRect normal = main->normalGeometry();
    ASSERT_NE(DataForm, nullptr);
    EXPECT_FALSE(KaisaiLst.empty());
    EXPECT_EQ(KaisaiLst.front().fields[0].substr(0, 8), "20260321");
    EXPECT_TRUE(FormLdChk("frmPnl", 0));
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));
    // The sample week has analysis data: the question (answered No); no IPAT account: the message,
    // then the account dialog.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{kAnalysisQuestion, "IPAT環境を設定して下さい。"}));
    EXPECT_TRUE(FormLdChk("frmIpatCfg", 0));
    EXPECT_EQ(main->StBar1Panel(1)->text(), QStringLiteral("2026年03月22日(日)"));
    EXPECT_EQ(main->StBar1Panel(2)->text(), QStringLiteral("15:20:00"));

    // A minimised window still saves its normal placement.
    main->showMinimized();
    flush();
    EXPECT_TRUE(main->close());
    flush();
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(MainForm, nullptr);
    const std::string text = ini();
    const std::string keys = "[SYS_ENV]\r\nREVNIW=10\r\nM_Top=" + std::to_string(normal.top() * 15) +
                             "\r\nM_Left=" + std::to_string(normal.left() * 15) +
                             "\r\nM_Width=" + std::to_string(normal.width() * 15) +
                             "\r\nM_Height=" + std::to_string(normal.height() * 15) +
                             "\r\nMOS=0\r\n[USE_ENV]\r\nOZCHK=0\r\nKJN_MODE=0\r\nSNDTIM=5\r\n";
    const std::string tfjvKeys =
        "[USE_OPT5]\r\nTFJV_Path=\r\nTFJV_SGN2=000\r\nTFJV_SGN3=000\r\nTFJV_SGN4=000\r\n"
        "TFJV_SGN5=000\r\nTFJV_SGN6=000\r\nTFJV_SGN7=000\r\nTFJV_SGN8=000\r\n";
    for (const std::string& line : std::vector<std::string>{keys, tfjvKeys})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_FALSE(AppClosing);  // the close box does not ask and is not the toolbar's End
}

// No account at start-up: the account dialog is a child window of the main window that waits for
// the main window to be on the screen (shown before it, it would lie under it) and then takes the
// main window's input until it is answered. From the toolbar it opens in front, modeless.
TEST_F(MainWindowTest, StartUpAccountDialogIsAModalChildShownAfterTheMainWindow) {
    wiring = std::make_unique<MainWiring>(measurer);
    MainLinks().clock = &clock;
    auto* main = new frmMain(registry, &clock);
    main->Tim1()->stop();
    QPointer<frmIpatCfg> dialog = IpatCfgForm;
    ASSERT_TRUE(dialog);
    flush();
    EXPECT_FALSE(dialog->isVisible());  // not before the main window
    main->show();
    flush();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->parentWidget(), main);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
    dialog->CmdCan_Click();
    flush();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    button(main, "IpatCfg")->trigger();
    flush();
    dialog = IpatCfgForm;
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), main);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
}

TEST_F(MainWindowTest, SidePanelShowsTheNextRacesAndTheStatusBarFollows) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    SampleIpat ipat;
    frmMain* main = open(&ipat);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kAnalysisQuestion});
    ASSERT_NE(PnlForm, nullptr);
    EXPECT_EQ(PnlForm->lblKaisai(0, 2)->text(), QStringLiteral("中山11R 締切 5分前"));
    EXPECT_EQ(PnlForm->lblKaisai(1, 2)->text(), QStringLiteral("阪神11R 締切 10分前"));
    EXPECT_EQ(PnlForm->lblKaisai(2, 2)->text(), QStringLiteral("中京11R 締切 15分前"));
    EXPECT_EQ(PnlRaceDate, "2026/03/22");
    main->Tim1_Timer();
    EXPECT_EQ(main->StBar1Panel(3)->text(), QStringLiteral("中山11R 15:25"));
    EXPECT_EQ(main->StBar1Panel(4)->text(), QStringLiteral("阪神11R 15:30"));
    EXPECT_EQ(main->StBar1Panel(5)->text(), QStringLiteral("中京11R 15:35"));
    EXPECT_EQ(main->StBar1Panel(6)->text(), QStringLiteral("メイン口座選択中"));

    // A picture of the program for the documentation, when asked for.
    if (const char* shot = std::getenv("KESTROVA_SCREENSHOT")) {
        main->resize(1280, 800);
        flush();
        EXPECT_TRUE(main->grab().save(QString::fromLocal8Bit(shot)));
    }
}

TEST_F(MainWindowTest, PostTimeAlarmSoundsOncePerRace) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    ASSERT_NO_FATAL_FAILURE(setKey("USE_ENV", "SNDTIM", "5"));
    SampleIpat ipat;
    frmMain* main = open(&ipat);
    for (int i = 0; i < 5; ++i) main->Tim1_Timer();
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played[0], AlarmSoundPath());
    EXPECT_EQ(AlarmDone, "2026/03/22中山11R");
    clock.t.minute = 25;  // 中山 moves on in the next refresh; 阪神 11R is now the earliest
    NextRaceA = "中山12R 16:05";
    for (int i = 0; i < 5; ++i) main->Tim1_Timer();
    EXPECT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(AlarmDone, "2026/03/22中山11R2026/03/22阪神11R");
}

// The IPAT information of SampleIpat, with one tick of the main window's timer coming while the
// load still runs (right after the side panel has shown the next races), as the one-second timer
// does during a slow log-in.
class TickDuringLoadIpat : public SampleIpat {
public:
    int GetIPATInfo(Grid& g) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { if (MainForm) MainForm->Tim1_Timer(); }, Qt::QueuedConnection);
        return SampleIpat::GetIPATInfo(g);
    }
};

TEST_F(MainWindowTest, AnAlarmSoundedDuringTheLoadIsNotSoundedAgain) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    ASSERT_NO_FATAL_FAILURE(setKey("USE_ENV", "SNDTIM", "5"));
    TickDuringLoadIpat ipat;
    frmMain* main = open(&ipat);
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(AlarmDone, "2026/03/22中山11R");
    for (int i = 0; i < 3; ++i) main->Tim1_Timer();
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(AlarmDone, "2026/03/22中山11R");
}

TEST_F(MainWindowTest, RefundFetchAt601TicksWritesTheRacesThatHaveResults) {
    ASSERT_NO_FATAL_FAILURE(setKey("USE_OPT1", "AutoRefundGetMode", "1"));
    frmMain* main = open();
    AutoRefundGetMode = 1;
    main->timer().RefundTickCount = 0;  // a tick that came during a slow load does not count here
    const std::string resulted = RaceFilePaths::Dividend("2026032206020811");
    for (int i = 0; i < 600; ++i) main->Tim1_Timer();
    flush();
    EXPECT_FALSE(std::filesystem::exists(resulted));
    main->Tim1_Timer();
    EXPECT_TRUE(RefundBusy || !std::filesystem::exists(resulted));
    flush();  // the fetch runs right after the tick
    EXPECT_FALSE(RefundBusy);
    ASSERT_TRUE(std::filesystem::exists(resulted));
    const std::string lines = Cp932ToUtf8(readFile(resulted));
    EXPECT_EQ(lines.substr(0, lines.find("\r\n")), "\"20260322060208\",\"11\",\"0\",\"単勝\",\"10\",\"400\",\"2\"");
    // Every race of the finished Saturday and, of the Sunday, that race have results (refund
    // lists; their runners lie beside them).
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(RaceFilePaths::AppDataFolder("DividendLst")))
        files += e.is_regular_file() && e.path().extension() == ".lst";
    EXPECT_EQ(files, 37u);
    EXPECT_EQ(main->timer().RefundTickCount, 0);
}

TEST_F(MainWindowTest, CalendarOpensARaceAndTheBetWindowReopensTheCalendar) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    open();
    ASSERT_NE(KaisaiForm, nullptr);
    // The first race line of column A, race 11 of the day shown.
    const auto& rows = KaisaiForm->board().state()[0].rows;
    int index = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[i].number.tag.size() == 16 && rows[i].number.tag.substr(14) == "11") index = i;
    ASSERT_GE(index, 0);
    const std::string key = rows[index].number.tag;
    KaisaiForm->lblKM_DblClick(0, 3, index);
    flush();
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
    ASSERT_NE(KaimeForm, nullptr);
    EXPECT_EQ(KaimeForm->raceKey(), key);
    EXPECT_EQ(KaimeForm->windowTitle(), QStringLiteral("買い目作成 ＆ IPAT投票"));
    KaimeForm->close();
    flush();
    EXPECT_EQ(KaimeForm, nullptr);
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));
}

TEST_F(MainWindowTest, EndAsksAndClosesTheBetWindowWithoutANewCalendar) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    QPointer<frmMain> main = open();
    CurRaceKey = "2026032206020811";
    ASSERT_NE(OpenBetWindow(registry), nullptr);
    KaimeForm->show();
    flush();
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));

    boxes.setNextAnswer(mb::kResultNo);
    button(main, "End")->trigger();
    flush();
    ASSERT_TRUE(main);
    EXPECT_TRUE(FormLdChk("frmKaime", 0));

    boxes.setNextAnswer(mb::kResultYes);
    button(main, "End")->trigger();
    flush();
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{kAnalysisQuestion, "払戻データが未発表か未取込みです。", "終了してよろしいですか？",
                                        "終了してよろしいですか？"}));
    EXPECT_TRUE(AppClosing);
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(FormLdChk("frmKaime", 0));
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
    EXPECT_NE(ini().find("M_Top="), std::string::npos);
}

// Ending the program, by 終了 or by the main window's close box, with the bet window holding a
// saved unvoted row: the bet window saves its race first; its save question dismissed keeps the
// list file, the bet window and the program. Then キャンセル deletes the list and the program ends.
TEST_F(MainWindowTest, EndingStopsWhenTheSaveQuestionIsDismissed) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    const std::string race = "2026032206020810";  // no result: the saved list is shown
    PurchaseRecord::Fields f(kaime::kColumns);
    f[kaime::kRaceKey1] = race.substr(0, 14);
    f[kaime::kRaceKey2] = race.substr(14, 2);
    f[kaime::kVoteState] = "0";
    f[kaime::kSikiCd] = "3";
    f[kaime::kNo] = "1";
    f[kaime::kSikiName] = "馬連";
    f[kaime::kKumi] = "06－07";
    const std::string file = path("appdata/CombiLst/" + race + ".lst");
    std::filesystem::create_directories(path("appdata/CombiLst"));
    const std::string bytes = Utf8ToCp932(PurchaseRecord::Line(f));
    writeFile(file, bytes);

    QPointer<frmMain> main = open();
    CurRaceKey = race;
    MainWindows::OpenKaimeForm();
    QPointer<frmKaime> bet = KaimeForm;
    ASSERT_TRUE(bet);
    flush();
    ASSERT_EQ(bet->purchaseGrid().text(1, kaime::kKumi), "06－07");

    const struct {
        const char* how;
        std::function<void()> end;
    } routes[] = {
        {"終了",
         [&] {
             boxes.setNextAnswer(mb::kResultYes);
             boxes.setNextAnswer(mb::kResultDismissed);
             button(main, "End")->trigger();
         }},
        {"the close box",
         [&] {
             boxes.setNextAnswer(mb::kResultDismissed);
             main->close();
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.how);
        boxes.clear();
        route.end();
        flush();
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().style & mb::kReportDismissal, mb::kReportDismissal);
        EXPECT_EQ(readFile(file), bytes);
        ASSERT_TRUE(main);
        ASSERT_TRUE(bet);
        EXPECT_EQ(KaimeForm, bet.data());
        EXPECT_TRUE(bet->isVisible());
        EXPECT_FALSE(AppClosing);
        EXPECT_FALSE(FormLdChk("frmKaisai", 0));
    }

    boxes.setNextAnswer(mb::kResultCancel);
    main->close();
    flush();
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(MainWindowTest, ToolbarButtonsOpenTheirWindows) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    frmMain* main = open();
    QPointer<QWidget> calendar = KaisaiForm;
    button(main, "KaisaiInfo")->trigger();
    flush();
    EXPECT_TRUE(calendar.isNull());
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));

    button(main, "RefundData")->trigger();
    button(main, "VarInfo")->trigger();
    button(main, "Env")->trigger();
    button(main, "Env")->trigger();
    flush();
    for (const char* name : {"frmRefundData", "frmAbout", "frmSysCfg"}) EXPECT_TRUE(FormLdChk(name, 0)) << name;
    int settings = 0;
    for (QWidget* w : registry.windows()) settings += w->objectName() == QStringLiteral("frmSysCfg");
    EXPECT_EQ(settings, 1);

    MosFlag = 1;
    button(main, "PanelShow")->trigger();
    flush();
    EXPECT_FALSE(FormLdChk("frmPnl", 0));
    EXPECT_EQ(button(main, "Corvane"), nullptr);  // the contest option is off
}

// The export key opens the export window modally, through the application's wiring.
TEST_F(MainWindowTest, TheExportKeyOpensTheExportWindowModally) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    frmMain* main = open();
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    button(main, "GAIBUSISU")->trigger();
    EXPECT_EQ(opened, QStringLiteral("frmTFLink"));
    EXPECT_FALSE(FormLdChk("frmTFLink", 0));
}

// Opened from the toolbar, the refund window sits beside the side panel inside the main window,
// the second time as the first.
TEST_F(MainWindowTest, TheRefundWindowOpensBesideTheSidePanel) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    frmMain* main = open();
    ASSERT_TRUE(FormLdChk("frmPnl", 0));
    QWidget* panel = nullptr;
    for (QWidget* w : registry.windows())
        if (w->objectName() == QStringLiteral("frmPnl")) panel = w;
    ASSERT_NE(panel, nullptr);
    const QRect panelFrame = panel->parentWidget()->geometry();
    EXPECT_EQ(PnlWidth, panelFrame.width() * 15);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        button(main, "RefundData")->trigger();
        flush();
        ASSERT_NE(RefundDataForm, nullptr);
        QWidget* frame = RefundDataForm->parentWidget();
        ASSERT_NE(qobject_cast<QMdiSubWindow*>(frame), nullptr);
        EXPECT_EQ(frame->pos(), QPoint((PnlLeft + PnlWidth) / 15, PnlTop / 15));
        EXPECT_EQ(frame->x(), panelFrame.right() + 1);  // beside the panel, not over it
        EXPECT_TRUE(main->centralWidget()->rect().contains(frame->geometry().topLeft()));
    }
}

TEST_F(MainWindowTest, MosClosesThePanelAtOnceButTheCalendarOpens) {
    ASSERT_NO_FATAL_FAILURE(chooseAccount());
    ASSERT_NO_FATAL_FAILURE(setKey("SYS_ENV", "MOS", "1"));
    open();
    EXPECT_FALSE(FormLdChk("frmPnl", 0));
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));
}

using test::SpinWhile;

// The IPAT information, with `during` run once while the side panel waits for it.
class WaitingIpat : public SampleIpat {
public:
    int GetIPATInfo(Grid& g) override {
        if (during) {
            const std::function<void()> d = std::move(during);
            during = nullptr;
            d();
        }
        return SampleIpat::GetIPATInfo(g);
    }
    std::function<void()> during;
};

// The program's end (the main window's close box, 終了) while the side panel's refresh waits for
// IPAT: nothing is closed under the wait; the program ends once it has ended.
class MainWindowEndTest : public MainWindowTest {
protected:
    void endDuringThePanelsWait(const std::function<void(frmMain*)>& end) {
        ASSERT_NO_FATAL_FAILURE(chooseAccount());
        WaitingIpat ipat;
        QPointer<frmMain> main = open(&ipat);
        ASSERT_NE(PnlForm, nullptr);
        QPointer<frmPnl> panel = PnlForm;
        bool openAfterWait = false;
        ipat.during = [&] {
            SpinWhile([&] { end(main); });
            openAfterWait = !main.isNull() && main->isVisible() && !panel.isNull();
        };
        panel->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
        EXPECT_TRUE(openAfterWait);
        ASSERT_FALSE(panel.isNull());
        EXPECT_FALSE(panel->refreshing());
        flush();
        EXPECT_TRUE(main.isNull());
    }
};

TEST_F(MainWindowEndTest, TheCloseBoxDuringAWindowsWaitEndsTheProgramOnceTheWaitHasEnded) {
    ASSERT_NO_FATAL_FAILURE(endDuringThePanelsWait([](frmMain* main) { main->close(); }));
}

TEST_F(MainWindowEndTest, EndDuringAWindowsWaitEndsTheProgramOnceTheWaitHasEnded) {
    ASSERT_NO_FATAL_FAILURE(endDuringThePanelsWait([this](frmMain* main) {
        boxes.setNextAnswer(mb::kResultYes);
        button(main, "End")->trigger();
    }));
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// 終了 answered Yes while the bet window waits (its refresh of the race): the end is carried out
// once the wait is over, through the bet window's save question, never dropped; kept open by that
// question, the bet window stops the end. Also when the bet window's own close was asked for in
// the same wait, before or after the end. The question is asked once.
class MainWindowEndDuringBetWaitTest : public MainWindowTest {
protected:
    const std::string race = "2026032206020810";  // no result: the saved list is shown
    std::string file, bytes;
    QPointer<frmMain> main;
    QPointer<frmKaime> bet;

    void openWithSavedList() {
        ASSERT_NO_FATAL_FAILURE(chooseAccount());
        PurchaseRecord::Fields f(kaime::kColumns);
        f[kaime::kRaceKey1] = race.substr(0, 14);
        f[kaime::kRaceKey2] = race.substr(14, 2);
        f[kaime::kVoteState] = "0";
        f[kaime::kSikiCd] = "3";
        f[kaime::kNo] = "1";
        f[kaime::kSikiName] = "馬連";
        f[kaime::kKumi] = "06－07";
        file = path("appdata/CombiLst/" + race + ".lst");
        std::filesystem::create_directories(path("appdata/CombiLst"));
        bytes = Utf8ToCp932(PurchaseRecord::Line(f));
        writeFile(file, bytes);
        main = open();
        CurRaceKey = race;
        MainWindows::OpenKaimeForm();
        bet = KaimeForm;
        ASSERT_TRUE(bet);
        flush();
        ASSERT_EQ(bet->purchaseGrid().text(1, kaime::kKumi), "06－07");
    }
    // Runs `during` while the bet window's refresh waits for the data store; true when the bet
    // window and the main window were both still there when the refresh ended.
    bool duringARefresh(const std::function<void()>& during) {
        bool sent = false;
        DataForm->setEventPump([&] {
            if (sent) return;
            sent = true;
            SpinWhile(during);
        });
        bet->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
        DataForm->setEventPump([] { DoEvents(); });
        EXPECT_TRUE(sent);
        return !bet.isNull() && !main.isNull() && bet->isVisible();
    }
    void endAnsweredYes() {
        boxes.setNextAnswer(mb::kResultYes);
        button(main, "End")->trigger();
    }
    int saveQuestions() const {
        int n = 0;
        for (const auto& b : boxes.shown()) n += (b.style & mb::kReportDismissal) == mb::kReportDismissal;
        return n;
    }
};

TEST_F(MainWindowEndDuringBetWaitTest, TheEndIsCarriedOutAfterTheWaitOrStoppedByTheSaveQuestion) {
    ASSERT_NO_FATAL_FAILURE(openWithSavedList());
    const struct {
        const char* how;
        std::function<void()> during;
    } routes[] = {
        {"終了", [&] { endAnsweredYes(); }},
        {"the bet window's close, then 終了",
         [&] {
             bet->close();
             endAnsweredYes();
         }},
        {"終了, then the bet window's close",
         [&] {
             endAnsweredYes();
             bet->close();
         }},
    };
    // Kept open by the save question: the end stops there, the program goes on.
    for (const auto& route : routes) {
        SCOPED_TRACE(route.how);
        boxes.clear();
        EXPECT_TRUE(duringARefresh(route.during));
        EXPECT_EQ(saveQuestions(), 0);  // nothing closed under the wait
        boxes.setNextAnswer(mb::kResultDismissed);
        flush();
        EXPECT_EQ(saveQuestions(), 1) << ::testing::PrintToString(boxTexts());
        ASSERT_TRUE(main);
        ASSERT_TRUE(bet);
        EXPECT_TRUE(bet->isVisible());
        EXPECT_FALSE(AppClosing);
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_FALSE(FormLdChk("frmKaisai", 0));
    }

    // Answered, the save question lets the end go on: the bet window closes without bringing the
    // calendar back, then the program ends.
    boxes.clear();
    EXPECT_TRUE(duringARefresh([&] { endAnsweredYes(); }));
    boxes.setNextAnswer(mb::kResultYes);
    flush();
    EXPECT_EQ(saveQuestions(), 1) << ::testing::PrintToString(boxTexts());
    EXPECT_TRUE(bet.isNull());
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
    EXPECT_NE(ini().find("M_Top="), std::string::npos);
}

}  // namespace
}  // namespace kestrova
