#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "core/Encoding.h"
#include "core/Globals.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "core/WebPageOpener.h"
#include "racedata/StoreFixture.h"
#include "support/RecordingWebPageOpener.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/LabelPainter.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmKaisai.h"
#include "ui/main/frmPnl.h"

namespace kestrova {
namespace {

class FakeClock : public WallClock {
public:
    LocalTime now() const override { return t; }
    LocalTime t{2026, 3, 21, 10, 0, 0};
};

// The IPAT automation's stand-in: fills grid 50 with the sample Sunday's Nakayama and Hanshin
// meetings (11R closing 15:40 and 9R closing 15:50 on sale) and the balance table.
class FakeIpat : public IpatInfoSource {
public:
    int GetIPATInfo(Grid& g) override {
        ++calls;
        if (during) during();
        g.setText(0, 0, "0");
        g.setText(0, 1, "0");
        g.setText(0, 2, "15時35分現在");
        g.addRow({"060208", "0", "第02回  中山競馬  第08日  （日）", "天候：晴  芝：良 ダ：良"});
        g.addRow({"090110", "0", "第01回  阪神競馬  第10日  （日）", "天候：曇  芝：稍重 ダ：重"});
        for (const auto& [code, label, time] :
             std::vector<std::array<std::string, 3>>{{"060208", "11R", "15:40"}, {"090110", "9R", "15:50"}}) {
            g.addRow({code, "1", "レース", "10R", label});
            g.addRow({code, "2", "締切時刻", "15:00", time});
            g.addRow({code, "3", "発走時刻", "15:05", "16:00"});
            g.addRow({code, "4", "発売状況", "締切", "発売"});
        }
        for (size_t k = 0; k < IpatInfo.size(); ++k)
            IpatInfo[k] = k < balance.size() ? balance[k] : k % 2 ? "1,000円" : "残高";
        return 0;
    }
    int calls = 0;
    std::vector<std::string> balance;  // the balance table's cells, when given
    std::function<void()> during;
};

class CalendarWindowsTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startVendor());
        m_savedAcct = {IpatAcctNo, IpatAcctName, SelKaisaiDate, PnlRaceDate, NextRaceA, NextRaceB, NextRaceC};
        IpatAcctNo = "0";
        IpatAcctName = "口座A";
        IpatErrCode = 0;
        SelKaisaiDate.clear();
        RefundBusy = false;
        SetWindowRegistry(&registry);
        MainWindows::setContext(&registry, nullptr);
        MainLinks().clock = &clock;
        m_ipat = &ipat;
        DataFormLoader::setFactory([this] {
            return std::make_unique<frmDG>(
                [this](JraEvents& events) { return std::make_unique<test::FakeJraClient>(events, m_jra); },
                m_measurer, m_ipat);
        });
        ASSERT_NE(DataFormLoader::Load(), nullptr);
        // The bet window's stand-in: it records the race it was opened for and, as the bet
        // window does, closes the calendar.
        MainWindows::setBetWindowFactory([this](QtWindowRegistry& windows) -> QWidget* {
            auto* w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            windows.add(w, QStringLiteral("frmKaime"));
            FormLdChk("frmKaisai", 1);
            openedRaces.push_back(CurRaceKey);
            return w;
        });
    }
    void TearDown() override {
        for (QWidget* w : registry.windows()) w->close();
        flushDeletes();
        DataFormLoader::Unload();
        DataFormLoader::setFactory({});
        MainWindows::setBetWindowFactory({});
        MainLinks() = CalendarLinks{};
        MainWindows::setContext(nullptr, nullptr);
        SetWindowRegistry(nullptr);
        RefundBusy = false;
        IpatAcctNo = m_savedAcct[0];
        IpatAcctName = m_savedAcct[1];
        SelKaisaiDate = m_savedAcct[2];
        PnlRaceDate = m_savedAcct[3];
        NextRaceA = m_savedAcct[4];
        NextRaceB = m_savedAcct[5];
        NextRaceC = m_savedAcct[6];
        KaisaiLst.clear();
        StoreTest::TearDown();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QColor back(QLabel* l) { return l->palette().color(QPalette::Window); }
    static QColor fore(QLabel* l) { return l->palette().color(QPalette::WindowText); }
    static QColor rgb(uint32_t c) { return LabelPainter::toQColor(c); }

    QtWindowRegistry registry;
    std::vector<std::string> openedRaces;
    FakeClock clock;
    FakeIpat ipat;

private:
    std::vector<std::string> m_savedAcct;
};

TEST_F(CalendarWindowsTest, CalendarShowsTheSampleWeekAndOpensARace) {
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    calendar->show();
    EXPECT_EQ(calendar->windowTitle(), QStringLiteral("開催日情報：2026年3月21日(土)"));
    EXPECT_EQ(SelKaisaiDate, "20260321");
    EXPECT_EQ(calendar->lblWeekMode()->text(), QStringLiteral("最新の開催モード"));
    const QStringList headers = {"2回中山7日", "1回阪神9日", "1回中京3日"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(calendar->header(c)->text(), headers[c]);
        EXPECT_FALSE(calendar->header(c)->isHidden());
        EXPECT_EQ(back(calendar->header(c)), rgb(label_color::kBlue));
        EXPECT_EQ(fore(calendar->header(c)), rgb(label_color::kYellow));
    }
    QLabel* first = calendar->lblKM(0, 3, 0);
    EXPECT_EQ(first->text(), QStringLiteral("01R"));
    EXPECT_EQ(first->property("Tag").toString(), QStringLiteral("2026032106020701"));
    EXPECT_EQ(back(first), rgb(label_color::kLightYellow));
    EXPECT_EQ(calendar->lblKM(0, 1, 0)->text(), QStringLiteral(" 3歳未勝利"));
    EXPECT_EQ(calendar->lblKM(0, 2, 0)->text(), QStringLiteral(" 9:55 芝1800m 13頭"));
    EXPECT_EQ(calendar->lblKM(0, 1, 0)->toolTip(), QString::fromUtf8(kOpenRaceTip));
    EXPECT_TRUE(calendar->lblKM(0, 4, 0)->isHidden());

    // The drop-down holds the two meeting days; choosing one redraws the board without a reload.
    const QList<QAction*> days = calendar->dayMenu()->actions();
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[1]->objectName(), QStringLiteral("20260322R"));
    const int created = m_jra.created;
    days[1]->trigger();
    EXPECT_EQ(calendar->windowTitle(), QStringLiteral("開催日情報：2026年3月22日(日)"));
    EXPECT_EQ(SelKaisaiDate, "20260322");
    EXPECT_EQ(calendar->header(0)->text(), QStringLiteral("2回中山8日"));
    EXPECT_EQ(m_jra.created, created);

    // A double-click on a race opens it in the bet window and closes the calendar.
    QTest::mouseDClick(calendar->lblKM(1, 3, 10), Qt::LeftButton);
    EXPECT_EQ(CurRaceKey, "2026032209011011");
    ASSERT_EQ(openedRaces.size(), 1u);
    EXPECT_EQ(openedRaces.back(), "2026032209011011");
    flushDeletes();
    EXPECT_TRUE(calendar.isNull());
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
}

TEST_F(CalendarWindowsTest, TheEveningShowsTheNextMeetingDayAndARememberedDayWins) {
    clock.t = {2026, 3, 21, 19, 30, 0};
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    EXPECT_EQ(calendar->ShownKaisaiDate(), "20260322");
    calendar->close();
    SelKaisaiDate = "20260321";
    calendar = new frmKaisai(registry);
    EXPECT_EQ(calendar->ShownKaisaiDate(), "20260321");
    calendar->close();
    // A remembered day outside the drop-down is still taken: its caption and an empty board.
    SelKaisaiDate = "20260328";
    calendar = new frmKaisai(registry);
    EXPECT_EQ(calendar->windowTitle(), QStringLiteral("開催日情報：2026年3月28日(土)"));
    EXPECT_TRUE(calendar->lblKM(0, 3, 0)->isHidden());
    // A double-click on an empty row opens nothing and the calendar stays.
    CurRaceKey = "before";
    calendar->lblKM_DblClick(0, 3, 0);
    EXPECT_EQ(CurRaceKey, "");
    flushDeletes();
    EXPECT_FALSE(calendar.isNull());
    EXPECT_TRUE(openedRaces.empty());
}

TEST_F(CalendarWindowsTest, AWeekSwitchWaitsForTheRefundFetch) {
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    frmDG* before = DataForm;
    RefundBusy = true;
    WeekMode = "1";
    calendar->Cmd_ThisWeek()->click();
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "払戻しデータの自動実行中です。しばらくして再実行して下さい。");
    EXPECT_EQ(DataForm, before);
    EXPECT_EQ(WeekMode, "1");

    // A past day chosen while refunds are fetched is not taken either.
    PrevKaisaiDate = "";
    WeekMode = "0";
    RefundBusy = false;
    int pickerCalls = 0;
    MainLinks().showPrevPicker = [&] {
        ++pickerCalls;
        WeekMode = "1";
        PrevKaisaiDate = "20260321";
        RefundBusy = true;  // the timer started a fetch while the picker was open
        return true;
    };
    calendar->Cmd_Prev()->click();
    EXPECT_EQ(pickerCalls, 1);
    EXPECT_EQ(DataForm, before);
    EXPECT_EQ(WeekMode, "0");
    EXPECT_EQ(PrevKaisaiDate, "");

    // Once the fetch is over the switch replaces the store and the meeting list.
    RefundBusy = false;
    KaisaiLst.clear();
    calendar->Cmd_ThisWeek()->click();
    EXPECT_EQ(WeekMode, "0");
    EXPECT_NE(DataForm, nullptr);
    EXPECT_FALSE(KaisaiLst.empty());
    EXPECT_EQ(SelKaisaiDate, "20260321");
    EXPECT_EQ(calendar->lblWeekMode()->text(), QStringLiteral("最新の開催モード"));
    EXPECT_TRUE(calendar->isEnabled());
    EXPECT_FALSE(calendar->switching());

    // A past day: the store holds that day only.
    MainLinks().showPrevPicker = [] {
        WeekMode = "1";
        PrevKaisaiDate = "20260322";
        return true;
    };
    calendar->Cmd_Prev()->click();
    EXPECT_EQ(calendar->lblWeekMode()->text(), QStringLiteral("過去の開催モード"));
    EXPECT_EQ(calendar->ShownKaisaiDate(), "20260322");
    EXPECT_EQ(SelKaisaiDate, "20260322");
    EXPECT_EQ(calendar->dayMenu()->actions().size(), 1);
    EXPECT_EQ(calendar->header(0)->text(), QStringLiteral("2回中山8日"));
}

// A past day the vendor serves no race cards for: a message, and the calendar keeps the day it
// showed (here the earlier meeting week's Sunday), its mode and its board.
TEST_F(CalendarWindowsTest, APastDayWithoutDataIsToldAndTheCalendarStaysAsItWas) {
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    MainLinks().showPrevPicker = [] {
        WeekMode = "1";
        PrevKaisaiDate = "20260315";
        return true;
    };
    calendar->Cmd_Prev()->click();
    ASSERT_EQ(calendar->ShownKaisaiDate(), "20260315");
    EXPECT_EQ(calendar->header(0)->text(), QStringLiteral("2回中山6日"));
    EXPECT_TRUE(m_boxes.shown().empty());

    MainLinks().showPrevPicker = [] {
        WeekMode = "1";
        PrevKaisaiDate = "20260308";
        return true;
    };
    // The log of the switch: the day without data is a handled case, told in words, not an error.
    struct LogHere {
        std::string folder = AppLog.logFilePath();
        int level = AppLog.loggingLevel();
        bool enabled = AppLog.enabled();
        ~LogHere() {
            AppLog.setLogFilePath(folder);
            AppLog.setLoggingLevel(level);
            AppLog.setEnabled(enabled);
        }
    } restoreLog;
    AppLog.setLogFilePath(path("logs"));
    AppLog.setLoggingLevel(0);
    AppLog.setEnabled(true);
    calendar->Cmd_Prev()->click();
    const std::string log = Cp932ToUtf8(readFile(AppLog.filePath()));
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    EXPECT_NE(log.find("[INFO] frmKaisai:InitF: no meeting day to show"), std::string::npos) << log;
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text,
              "2026年3月8日(日)の開催データがありません。\r\n表示中の開催日はそのままです。");
    EXPECT_EQ(PrevKaisaiDate, "20260315");
    EXPECT_EQ(WeekMode, "1");
    EXPECT_EQ(calendar->ShownKaisaiDate(), "20260315");
    EXPECT_EQ(calendar->windowTitle(), QStringLiteral("開催日情報：2026年3月15日(日)"));
    EXPECT_EQ(calendar->header(0)->text(), QStringLiteral("2回中山6日"));
    EXPECT_FALSE(KaisaiLst.empty());
    EXPECT_TRUE(calendar->isEnabled());
}

// The notice line opens the vendor's notice page; without a browser to take it the user is told
// so, with the address, as the help buttons do.
TEST_F(CalendarWindowsTest, TheNoticeLineWithoutABrowserSaysSoWithTheAddress) {
    const std::string flag = NoticeFlag;
    ASSERT_TRUE(WriteIniSetting(IniFilePath(), "SYS_HOST", "BLOG", "http://127.0.0.1:1"));
    test::RecordingWebPageOpener opener;
    opener.browserInstalled = false;
    SetWebPageOpener(&opener);
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    calendar->show();
    m_boxes.clear();
    NoticeFlag = "1";
    calendar->lblMsg_Click();
    NoticeFlag = flag;
    SetWebPageOpener(nullptr);
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0], WebPageUrl(11, ""));
    ASSERT_EQ(m_boxes.shown().size(), 1u);
    EXPECT_EQ(m_boxes.shown()[0].text, "Webブラウザが見つからないため、ページを開けませんでした。\r\n" + opener.urls[0]);
}

TEST_F(CalendarWindowsTest, SidePanelShowsTheNextRacesAndTheirCountdown) {
    clock.t = {2026, 3, 22, 15, 35, 0};
    QPointer<frmPnl> panel = new frmPnl(registry);
    panel->show();
    EXPECT_EQ(ipat.calls, 1);
    EXPECT_EQ(panel->lblPATInfo()->text(), QStringLiteral("口座A"));
    EXPECT_EQ(panel->lblNowStat(0)->text(), QStringLiteral("15時35分現在"));
    EXPECT_EQ(panel->lblKaisai(0, 2)->text(), QStringLiteral("中山11R 締切 5分前"));
    EXPECT_FALSE(panel->lblKaisai(0, 2)->isHidden());
    EXPECT_EQ(back(panel->lblKaisai(0, 2)), rgb(label_color::kYellow));
    EXPECT_EQ(fore(panel->lblKaisai(0, 2)), rgb(label_color::kRed));
    EXPECT_EQ(panel->lblKaisai(1, 2)->text(), QStringLiteral("阪神9R 締切 15分前"));
    EXPECT_EQ(back(panel->lblKaisai(1, 2)), rgb(label_color::kBlue));
    EXPECT_TRUE(panel->lblKaisai(2, 0)->isHidden());
    EXPECT_EQ(panel->lblZandaka(1)->text(), QStringLiteral("1,000円"));
    EXPECT_EQ(NextRaceA, "中山11R 15:40");
    EXPECT_EQ(NextRaceB, "阪神9R 15:50");
    EXPECT_EQ(PnlRaceDate, "2026/03/22");
    EXPECT_EQ(PnlWidth, panel->frameGeometry().width() * 15);
    ASSERT_NE(panel->button(QStringLiteral("InfoUpDt")), nullptr);
    EXPECT_EQ(panel->button(QStringLiteral("InfoUpDt"))->toolTip(), QStringLiteral("情報の更新"));

    // The calendar opens beside the panel.
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    EXPECT_EQ(calendar->pos().x(), LabelPainter::px(PnlLeft + PnlWidth));

    // A double-click on the weather of slot A opens its race; the panel refreshes again.
    QTest::mouseDClick(panel->lblKaisai(0, 1), Qt::LeftButton);
    ASSERT_FALSE(openedRaces.empty());
    EXPECT_EQ(openedRaces.back(), "2026032206020811");
    EXPECT_EQ(ipat.calls, 2);

    panel->kill();
    flushDeletes();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(PnlTop + PnlLeft + PnlWidth + PnlHeight, 0);
    EXPECT_EQ(NextRaceA, "中山11R 15:40");  // kept after the panel unloads
}

TEST_F(CalendarWindowsTest, ARefreshNeverStartsInsideOneAndHoldsTheClosingOfItsPanelUntilItEnds) {
    clock.t = {2026, 3, 22, 15, 35, 0};
    QPointer<frmPnl> panel = new frmPnl(registry);
    bool disabled = false;
    ipat.during = [&] {
        disabled = !panel->button(QStringLiteral("InfoUpDt"))->isEnabled();
        panel->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));  // a second click while the IPAT site answers
    };
    panel->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    EXPECT_EQ(ipat.calls, 2);  // the open and the first click; the nested click was refused
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(panel->button(QStringLiteral("InfoUpDt"))->isEnabled());
    EXPECT_FALSE(panel->refreshing());

    // The panel is closed while its refresh waits, by its own button and by an unload: neither
    // deletes it under the refresh, which ends; the panel closes after it.
    for (const char* way : {"Close", "unload"}) {
        SCOPED_TRACE(way);
        if (!panel) panel = new frmPnl(registry);
        NextRaceA = "before";
        bool kept = false;
        ipat.during = [&] {
            if (std::string(way) == "Close")
                panel->ToBar1_ButtonClick(QStringLiteral("Close"));
            else
                FormLdChk("frmPnl", 1);
            flushDeletes();
            kept = !panel.isNull();
        };
        panel->DispPatInfo();
        EXPECT_TRUE(kept);
        ASSERT_FALSE(panel.isNull());
        EXPECT_FALSE(panel->refreshing());
        EXPECT_EQ(NextRaceA, "中山11R 15:40");
        EXPECT_EQ(IpatSilent, 0);
        ipat.during = nullptr;
        QCoreApplication::sendPostedEvents();
        flushDeletes();
        EXPECT_TRUE(panel.isNull());
        EXPECT_EQ(registry.find("frmPnl"), -1);
    }
}

TEST_F(CalendarWindowsTest, ASecondOpenWhileThePanelLoadsLeavesTheLoadingPanelAlone) {
    clock.t = {2026, 3, 22, 15, 35, 0};
    auto panels = [&] {
        std::vector<QWidget*> r;
        for (QWidget* w : registry.windows())
            if (w->objectName() == QStringLiteral("frmPnl")) r.push_back(w);
        return r;
    };
    bool clickedAgain = false;
    ipat.during = [&] {
        if (clickedAgain) return;
        clickedAgain = true;
        // The panel button is clicked again while the IPAT site answers for the new panel.
        MainWindows::OpenPnlForm();
        flushDeletes();
    };
    MainWindows::OpenPnlForm();
    flushDeletes();
    ASSERT_NE(PnlForm, nullptr);
    ASSERT_EQ(panels().size(), 1u);
    EXPECT_EQ(panels().front(), PnlForm);
    EXPECT_TRUE(PnlForm->isVisible());
    EXPECT_EQ(ipat.calls, 1);
    EXPECT_EQ(PnlForm->lblKaisai(0, 2)->text(), QStringLiteral("中山11R 締切 5分前"));

    // Once the panel is open, the button replaces it as usual.
    QPointer<frmPnl> first = PnlForm;
    MainWindows::OpenPnlForm();
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(PnlForm, nullptr);
    EXPECT_EQ(panels().size(), 1u);
    EXPECT_EQ(ipat.calls, 2);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Whether a label's text fits inside its frame at the label's own font (indent included), with
// a message naming the label when it does not.
::testing::AssertionResult TextFits(const QLabel* label, int coveredAtRight = 0) {
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect().adjusted(0, 0, -coveredAtRight, 0);
    const int indent = label->indent() > 0 ? label->indent() : 0;
    const int width = metrics.horizontalAdvance(label->text()) + indent;
    // The ink can reach past the advance (bold glyphs): the bounding box counts too.
    const int ink = metrics.boundingRect(label->text()).right() + 1 + indent;
    if (std::max(width, ink) <= room.width() && metrics.height() <= room.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" needs "
           << std::max(width, ink) << "x" << metrics.height() << ", has " << room.width() << "x"
           << room.height();
}

// Every race text of both sample days fits its cell, the second line never lies over the first,
// and the "My" mark leaves the race title whole.
TEST_F(CalendarWindowsTest, EveryCalendarTextFitsItsCellAtTheProgramsFont) {
    QPointer<frmKaisai> calendar = new frmKaisai(registry);
    calendar->show();
    const QList<QAction*> days = calendar->dayMenu()->actions();
    ASSERT_EQ(days.size(), 2);
    int checked = 0;
    bool sawLongCourse = false;
    for (QAction* day : days) {
        day->trigger();
        for (int c = 0; c < 3; ++c) {
            if (!calendar->header(c)->isHidden()) {
                EXPECT_TRUE(TextFits(calendar->header(c)));
            }
            for (int i = 0; i < 12; ++i) {
                QLabel* line1 = calendar->lblKM(c, 1, i);
                QLabel* line2 = calendar->lblKM(c, 2, i);
                if (line1->isHidden()) continue;
                ++checked;
                sawLongCourse = sawLongCourse || line2->text().contains(QStringLiteral("芝→ダート"));
                EXPECT_TRUE(TextFits(line1, calendar->lblMy(c, i)->width()));
                EXPECT_TRUE(TextFits(line2));
                EXPECT_TRUE(TextFits(calendar->lblKM(c, 3, i)));
                // Line 2's frame starts at the earliest on line 1's bottom border: its top border is
                // never drawn through line 1's text.
                const QRect text1(line1->mapTo(calendar, line1->contentsRect().topLeft()),
                                  line1->contentsRect().size());
                EXPECT_FALSE(text1.intersects(line2->geometry())) << "row " << i << " of column " << c;
                EXPECT_TRUE(calendar->rect().contains(line2->geometry()));
            }
        }
    }
    EXPECT_EQ(checked, 72);
    EXPECT_TRUE(sawLongCourse);
    // The notice line lies under the last row.
    EXPECT_GT(calendar->lblMsg()->geometry().top(), calendar->lblKM(0, 2, 11)->geometry().bottom());
}

// The side panel's values keep their units whole (件, 円, 回), also at the widest amounts.
TEST_F(CalendarWindowsTest, EverySidePanelTextFitsItsLabel) {
    clock.t = {2026, 3, 22, 15, 35, 0};
    const std::vector<std::string> wide = {"銀行預金残高", "99,999,999円", "購入限度額",     "99,999,999円",
                                           "購入件数",     "9,999件",      "当日購入金額",   "99,999,999円",
                                           "当日払戻金額", "99,999,999円", "入金指示残回数", "99回"};
    QPointer<frmPnl> panel = new frmPnl(registry);
    panel->show();
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            ipat.balance = wide;
            panel->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
            ASSERT_EQ(panel->lblZandaka(1)->text(), QStringLiteral("99,999,999円"));
        }
        for (int k = 0; k < 12; ++k)
            if (!panel->lblZandaka(k)->isHidden()) {
                EXPECT_TRUE(TextFits(panel->lblZandaka(k))) << "round " << round;
            }
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 3; ++i)
                if (!panel->lblKaisai(s, i)->isHidden()) {
                    EXPECT_TRUE(TextFits(panel->lblKaisai(s, i)));
                }
        EXPECT_TRUE(TextFits(panel->lblPATInfo()));
        EXPECT_TRUE(TextFits(panel->lblNowStat(0)));
    }
    panel->kill();
    flushDeletes();
}

// Inside the main window's area: a refresh of the side panel and a panel made anew never come in
// front of the window the user works in (the bet window beside and partly over the panel).
TEST_F(CalendarWindowsTest, APanelRefreshOrANewPanelStaysBehindTheWindowInUse) {
    clock.t = {2026, 3, 22, 15, 35, 0};
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    MainWindows::setContext(&registry, &area);
    MainWindows::OpenPnlForm();
    ASSERT_NE(PnlForm, nullptr);
    auto* bet = new QWidget;
    bet->setAttribute(Qt::WA_DeleteOnClose);
    bet->setMinimumSize(900, 600);
    registry.add(bet, QStringLiteral("frmKaime"));
    bet->move(200, 0);  // over the panel's right part
    MainWindows::ShowInArea(bet);
    auto* betFrame = qobject_cast<QMdiSubWindow*>(bet->parentWidget());
    ASSERT_NE(betFrame, nullptr);
    area.setActiveSubWindow(betFrame);
    const auto inFront = [&] {
        const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
        return !order.isEmpty() && order.last() == betFrame && area.activeSubWindow() == betFrame;
    };
    ASSERT_TRUE(inFront());

    // The IPAT pages coming and going activate the panel meanwhile, as they do on the screen.
    ipat.during = [&] {
        if (auto* panelFrame = qobject_cast<QMdiSubWindow*>(PnlForm->parentWidget()))
            area.setActiveSubWindow(panelFrame);
    };
    const int before = ipat.calls;
    PnlForm->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    EXPECT_EQ(ipat.calls, before + 1);
    EXPECT_TRUE(inFront()) << "after a refresh";

    // The panel made anew (after a vote, after the account dialog).
    ipat.during = nullptr;
    MainWindows::OpenPnlForm();
    flushDeletes();
    ASSERT_NE(PnlForm, nullptr);
    EXPECT_TRUE(PnlForm->isVisible());
    EXPECT_TRUE(inFront()) << "after a new panel";

    for (QWidget* w : registry.windows()) w->close();
    flushDeletes();
    MainWindows::setContext(&registry, nullptr);
}

}  // namespace
}  // namespace kestrova
