#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>

#include "bet/HorseTable.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "racedata/PreDataDownload.h"
#include "selection/SelectionEngine.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/bet/SelectionPanelView.h"
#include "ui/common/GridView.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace11 = "2026032206020811";

TEST_F(BetWindowTest, OpensARaceWithItsHeadingTableAndResultLayout) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("買い目作成 ＆ IPAT投票"));
    EXPECT_EQ(w->lblRaceInfo(0)->text(), QStringLiteral(" 中山 １１Ｒ   千葉ステークス"));
    EXPECT_EQ(w->lblRaceInfo(1)->text(), QStringLiteral(" 15:30 ダート 1200m      2026年3月22日(日)"));
    EXPECT_EQ(w->lblRaceInfo(2)->text(), QStringLiteral("最終オッズ "));
    Grid& t = *w->SetGridData();
    EXPECT_EQ(t.rows(), 17);
    EXPECT_EQ(t.cols(), 32);
    EXPECT_EQ(t.text(0, 16), "馬名");
    for (int c : {0, 1, 12, 26, 27, 28}) EXPECT_EQ(t.colWidth(c), 0) << c;
    EXPECT_EQ(t.width(), 9315);
    EXPECT_EQ(w->UmaMaxIdx(), 15);
    EXPECT_EQ(w->engine().panel().runners().Uma1[16], "0");

    Grid* odds = nullptr;
    DataForm->SetGridData(5, odds);
    ASSERT_NE(odds, nullptr);
    for (int r = 1; r < t.rows(); ++r) {
        EXPECT_EQ(t.text(r, sbh::kWinOdds), odds->text(r, 5)) << r;
        EXPECT_EQ(t.text(r, sbh::kPlaceOdds), odds->text(r, 6)) << r;
    }

    // This race has a result: the result layout, and in this week's mode the refund message.
    EXPECT_EQ(w->RstFlg(), 1);
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdIpatGo"))->isHidden());
    EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("cmdIpatSim"))->isHidden());
    EXPECT_TRUE(shownBox("払戻データが未発表か未取込みです。"));
    EXPECT_EQ(purchase.calls.front(), "KaimeCls");
    EXPECT_NE(std::find(purchase.calls.begin(), purchase.calls.end(), "KaimeCls"), purchase.calls.end());
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
    const std::string log = Cp932ToUtf8(readFile(JoinPath(path("logs"), AppLog.fileName())));
    EXPECT_NE(log.find("[INFO] frmKaime:Form_Load"), std::string::npos);
}

TEST_F(BetWindowTest, BaseOddsComeFromTheAnalysisRowOfTheSameHorse) {
    PreDataDownload(*DataForm).PreData_Load();
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    Grid& t = *w->SetGridData();
    Grid* analysis = nullptr;
    DataForm->SetGridData(80, analysis);
    ASSERT_NE(analysis, nullptr);
    int based = 0;
    for (int a = 1; a < analysis->rows(); ++a) {
        if (analysis->text(a, 1) != kRace11) continue;
        const int r = std::stoi(analysis->text(a, 2));
        ASSERT_LT(r, t.rows());
        // The stand-in writes its base odds in the "0.0" form the table shows.
        EXPECT_EQ(t.text(r, sbh::kWinBase), analysis->text(a, 3)) << r;
        EXPECT_EQ(t.text(r, sbh::kPlaceBase), analysis->text(a, 5)) << r;
        EXPECT_FALSE(t.text(r, sbh::kPlaceBase).empty()) << r;
        ++based;
    }
    EXPECT_EQ(based, 16);
}

TEST_F(BetWindowTest, PastDayModeShowsNoRefundMessage) {
    WeekMode = "1";
    ASSERT_NE(open(kRace11), nullptr);
    EXPECT_FALSE(shownBox("払戻データが未発表か未取込みです。"));
    EXPECT_EQ(KaimeForm->RstFlg(), 1);
}

TEST_F(BetWindowTest, ARaceWithoutResultOrOddsGetsTheCompositionLayout) {
    // The site lists no odds yet: its odds page names no meeting.
    ASSERT_NO_FATAL_FAILURE(
        restartSites({{"jra_page:accessO.html pw15oli00/6D", "gen_accessS_select_none.html"}}));
    frmKaime* w = open("2026032206020810");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RstFlg(), 0);
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("cmdIpatGo"))->isHidden());
    EXPECT_EQ(w->lblRaceInfo(2)->text(), QStringLiteral("オッズ未発表"));
    EXPECT_EQ(w->SetGridData()->text(1, sbh::kWinOdds), "");
    const std::vector<std::string> tail(purchase.calls.end() - 2, purchase.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"CombiDisp", "cmdBUYINS_Click(silent)"}));
    for (int line = 0; line <= w->UmaMaxIdx(); ++line) EXPECT_TRUE(w->panelView()->chk(1, line)->isVisible() || !w->isVisible());
}

// Odds the site could not serve are said to have failed wherever the window shows odds: the
// heading, the 単勝 column (at the set-up and after a refresh) and the odds button's box; "未発表"
// stays for odds the site does not list yet.
TEST_F(BetWindowTest, OddsThatCouldNotBeFetchedAreSaidToHaveFailed) {
    const struct {
        const char *key, *value, *heading, *cell, *box;
    } cases[] = {
        // Every odds page of 中山's meeting answers 404.
        {"jra_fail_code", "pw15orl00062026020820260322/FD", "オッズ取得失敗", "取得失敗",
         "オッズの取得に失敗しました。"},
        {"jra_page:accessO.html pw15oli00/6D", "gen_accessS_select_none.html", "オッズ未発表", "",
         "オッズは未発表です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NO_FATAL_FAILURE(restartSites({{c.key, c.value}, {"jra_fail_status", "404"}}));
        boxes.clear();
        frmKaime* w = open("2026032206020808");
        ASSERT_NE(w, nullptr);
        const Grid& t = *w->SetGridData();
        const auto expectFailureShown = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(w->lblRaceInfo(2)->text(), QString::fromUtf8(c.heading));
            ASSERT_GT(t.rows(), 8);
            for (int r = 1; r < t.rows(); ++r) {
                EXPECT_EQ(t.text(r, sbh::kWinOdds), c.cell) << r;
                EXPECT_EQ(t.text(r, sbh::kPlaceOdds), "") << r;
            }
        };
        ASSERT_NO_FATAL_FAILURE(expectFailureShown("set-up"));
        w->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
        ASSERT_NO_FATAL_FAILURE(expectFailureShown("refresh"));
        w->ToBar1_ButtonClick(QStringLiteral("ODDS"));
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{c.box}));
        w->close();
        flush();
    }
}

TEST_F(BetWindowTest, EightRunnersDisableTheBracketQuinella) {
    frmKaime* w = open("2026032206020807");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->UmaMaxIdx(), 7);
    EXPECT_FALSE(w->panelView()->optSiki(2)->isEnabled());
    EXPECT_TRUE(w->panelView()->optSiki(3)->isEnabled());
}

TEST_F(BetWindowTest, AnUnknownRaceLeavesNoWindowNorFileAndBringsTheCalendarBack) {
    EXPECT_EQ(open("2026032206020899"), nullptr);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"選択したレースはありません！"}));
    EXPECT_FALSE(FormLdChk("frmKaime", 0));
    EXPECT_TRUE(FormLdChk("frmKaisai", 0));
    for (const auto& e : std::filesystem::recursive_directory_iterator(path("appdata")))
        EXPECT_FALSE(e.is_regular_file()) << e.path();

    AppClosing = true;
    FormLdChk("frmKaisai", 1);
    flush();
    EXPECT_EQ(open("2026032206020899"), nullptr);
    EXPECT_FALSE(FormLdChk("frmKaisai", 0));
}

}  // namespace
}  // namespace kestrova
