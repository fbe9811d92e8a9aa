// The purchase list in the bet window, end to end on 中山11R against the stand-in sites with the
// race's result page switched off, so that the window opens in its composition layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "bet/BetGlobals.h"
#include "core/Options.h"
#include "purchase/IpatVoteRec.h"
#include "purchase/PurchaseFixture.h"
#include "racefiles/PurchaseRecord.h"
#include "selection/GenerationDriver.h"
#include "selection/SelectionEngine.h"
#include "selection/SelectionPanel.h"
#include "support/RaceDayClock.h"
#include "ui/main/MainWindows.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class BetWindowPurchaseTest : public PurchaseWindowTest {
protected:
    // A 三連単 box of the horses, fixed into the purchase list.
    static void trifectaBox(frmKaime* w, std::initializer_list<int> horses) { fixBox(w, siki::kSanrentan, horses); }
};

TEST_F(BetWindowPurchaseTest, Nakayama11TrifectaBoxThroughTheBetWindow) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->RstFlg(), 0);
    // The race's balance preset stays in its box through the purchase list's set-up calls.
    EXPECT_EQ(w->findChild<QLineEdit*>("txtSOUKIN")->text().toStdString(), SOUZAN.toString());
    EXPECT_FALSE(w->findChild<QLineEdit*>("txtSOUKIN")->text().isEmpty());
    SelectionEngine& e = w->engine();
    e.clickOptSiki(siki::kSanrentan);
    e.clickOptHos(hos::kBox);
    SelectionPanel& p = e.panel();
    p.ChkGuard = 1;
    for (int horse : {6, 7, 9, 10, 14}) p.setChk(1, horse - 1, 1);
    p.ChkGuard = 0;
    e.generationDriver().EDIT_CHK(0);
    w->cmdFIX_Click();
    Grid& g = dynamic_cast<BetWindowHost*>(w)->purchaseGrid();
    ASSERT_EQ(g.rows(), 61);
    for (int r = 1; r < g.rows(); ++r) {
        ASSERT_TRUE(IsNumeric(g.text(r, kOdds))) << g.text(r, kKumi);
        ASSERT_FALSE(g.text(r, kNinki).empty()) << g.text(r, kKumi);
    }
    EXPECT_EQ(w->findChild<QLabel*>("lblKONYUSU")->text(), QString::fromUtf8("購入点数：60 "));

    auto* txtKIN = w->findChild<QLineEdit*>("txtKIN");
    txtKIN->setText("1");
    QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
    EXPECT_EQ(w->findChild<QLabel*>("lblKONYUKEI")->text(), QString::fromUtf8("購入額計：6,000 "));
    w->findChild<QRadioButton*>("OptKIN_1")->setChecked(true);
    txtKIN->setText("100");
    QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);
    for (int r = 1; r < g.rows(); ++r) ASSERT_TRUE(IsVotableStake(g.text(r, kStake))) << r;

    // The rows over 500 times go: 8 rows, 512.8 to 917.9.
    std::vector<std::string> over;
    for (int r = 1; r < g.rows(); ++r)
        if (*ParseCurrency(g.text(r, kOdds)) > Currency::fromInt(500)) over.push_back(g.text(r, kOdds));
    std::sort(over.begin(), over.end(), [](auto& a, auto& b) { return *ParseCurrency(a) < *ParseCurrency(b); });
    ASSERT_EQ(over.size(), 8u);
    EXPECT_EQ(over.front(), "512.8");
    EXPECT_EQ(over.back(), "917.9");
    w->findChild<QLabel*>("lblOZF_0")->setText("1");
    w->findChild<QLabel*>("lblOZF_1")->setText("500");
    boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdOZF"), Qt::LeftButton);
    ASSERT_EQ(g.rows(), 53);
    const QString total = w->findChild<QLabel*>("lblKONYUKEI")->text();
    const QString synthetic = w->findChild<QLabel*>("lblGOSEIO")->text();
    EXPECT_EQ(w->findChild<QLabel*>("lblKONYUSU")->text(), QString::fromUtf8("購入点数：52 "));

    // 回収期待値 is the synthetic odds times 100.
    const QString odds = synthetic.mid(synthetic.indexOf(QString::fromUtf8("：")) + 1).trimmed();
    EXPECT_EQ(w->findChild<QLabel*>("lblKAIKITAI")->text(),
              QString::fromUtf8("回収期待値(％)：%1 ").arg(qRound(odds.toDouble() * 100)));

    // The race header copies the summary: its first lines and its total.
    ScriptedClipboard clipboard;
    QTest::mouseDClick(w->findChild<QLabel*>("lblRaceInfo_2"), Qt::LeftButton);
    EXPECT_EQ(clipboard.text.substr(0, clipboard.text.find("\r\n")), "中山 １１");
    EXPECT_NE(clipboard.text.find("\r\n[01]３連単  06→07→10     100円\r\n"), std::string::npos);
    EXPECT_NE(clipboard.text.find("合計                      9900円\r\n"), std::string::npos);
    QTest::mouseDClick(w->findChild<QLabel*>("lblRaceInfo_1"), Qt::LeftButton);
    EXPECT_EQ(clipboard.text.rfind("中山 １１Ｒ Tarsel", 0), 0u);

    boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatSim"), Qt::LeftButton);
    EXPECT_EQ(column(g, kVoteMark), std::vector<std::string>(52, "仮"));
    // 投票済表示 is painted highlighted (red) once the race has a voted list.
    const QIcon face = w->findChild<QPushButton*>("cmdBUYINS")->icon();
    ASSERT_FALSE(face.availableSizes().isEmpty());
    EXPECT_EQ(face.pixmap(face.availableSizes().first()).toImage().pixelColor(1, 1), QColor(255, 0, 0));

    // Reopened: the voted list, its totals and marks are back.
    w->close();
    flush();
    frmKaime* again = open(kRace11);
    ASSERT_NE(again, nullptr);
    Grid& g2 = dynamic_cast<BetWindowHost*>(again)->purchaseGrid();
    ASSERT_EQ(g2.rows(), 53);
    EXPECT_EQ(column(g2, kVoteMark), std::vector<std::string>(52, "仮"));
    EXPECT_EQ(column(g2, kReceipt), std::vector<std::string>(52, "9999"));
    EXPECT_EQ(again->findChild<QLabel*>("lblKONYUKEI")->text(), total);
    EXPECT_EQ(again->findChild<QLabel*>("lblGOSEIO")->text(), synthetic);
}

// 中山11R's 馬連 page fails (the site's clock before the race): the heading names the bet type
// beside the odds time, at the set-up and after 更新, and the 馬連 rows say 取得失敗 while the
// 単勝 rows have their odds; the figures say how many rows they leave out.
TEST_F(BetWindowPurchaseTest, ABetTypeWhoseOddsFailedIsNamedInTheHeadingAndItsRows) {
    restartSites({{"jra_fail_code", "pw154ouS306202602081120260322Z/21"},
                  {"jra_fail_status", "404"},
                  {"clock", "2026-03-22T11:00"}});
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->RstFlg(), 0);
    const auto expectHeading = [&](const char* when) {
        const std::string heading = w->lblRaceInfo(2)->text().toStdString();
        EXPECT_NE(heading.find("現在 馬連オッズ取得失敗"), std::string::npos) << when << ": " << heading;
    };
    expectHeading("set-up");
    fixBox(w, siki::kUmaren, {1, 2, 3});
    w->engine().clickOptSiki(siki::kTansho);
    w->engine().clickOptHos(hos::kNormal);
    fixBox(w, siki::kTansho, {1});
    const Grid& g = w->purchaseGrid();
    const std::vector<std::string> odds = column(g, kOdds);
    ASSERT_EQ(odds.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(odds.begin(), odds.begin() + 3),
              (std::vector<std::string>{"取得失敗", "取得失敗", "取得失敗"}));
    EXPECT_TRUE(IsNumeric(odds[3])) << odds[3];
    const std::string caption = w->findChild<QLabel*>("lblGOSEIO")->text().toStdString();
    EXPECT_EQ(caption, "合成オッズ：" + odds[3] + "（3点除く） ");
    w->ToBar1_ButtonClick(QStringLiteral("InfoUpDt"));
    expectHeading("更新");
    EXPECT_EQ(column(g, kOdds), odds);
}

TEST_F(BetWindowPurchaseTest, UnvotedRowsAreSavedWhenTheRaceIsLeftAndComeBack) {
    const std::string file = "appdata/CombiLst/2026032206020811.lst";
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    trifectaBox(w, {6, 7, 9});
    ASSERT_EQ(dynamic_cast<BetWindowHost*>(w)->purchaseGrid().rows(), 7);

    // Closing asks; Yes replaces the saved list.
    boxes.setNextAnswer(mb::kResultYes);
    w->close();
    flush();
    const std::string saved = readFile(path(file));
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 6);

    // Reopened: the list is back; closed again with Yes, the file keeps the same bytes.
    frmKaime* again = open(kRace11);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dynamic_cast<BetWindowHost*>(again)->purchaseGrid().rows(), 7);
    boxes.setNextAnswer(mb::kResultYes);
    again->close();
    flush();
    EXPECT_EQ(readFile(path(file)), saved);

    // No appends, Cancel deletes.
    frmKaime* third = open(kRace11);
    ASSERT_NE(third, nullptr);
    boxes.setNextAnswer(mb::kResultNo);
    third->close();
    flush();
    const std::string twice = readFile(path(file));
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), 12);
    frmKaime* fourth = open(kRace11);
    ASSERT_NE(fourth, nullptr);
    boxes.setNextAnswer(mb::kResultCancel);
    fourth->close();
    flush();
    EXPECT_FALSE(std::filesystem::exists(path(file)));
}

TEST_F(BetWindowPurchaseTest, RaceChangeIsRefusedWhileTheVoteRuns) {
    RaceDayClock raceDay(kRace11);
    WaitingRunner runner;
    InstallKaimeListPort(&odds, &measurer, &runner);
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    trifectaBox(w, {6, 7, 9});
    Grid& g = dynamic_cast<BetWindowHost*>(w)->purchaseGrid();
    ASSERT_EQ(g.rows(), 7);
    w->findChild<QLineEdit*>("txtKIN")->setText("100");
    w->findChild<QRadioButton*>("OptKIN_1")->setChecked(true);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdKIN"), Qt::LeftButton);

    bool tried = false;
    runner.during = [&] {
        tried = true;
        w->ToBar1_ButtonClick("NextRace");
        EXPECT_EQ(w->raceKey(), kRace11);
        EXPECT_TRUE(w->isEnabled());
    };
    const int16_t mode = IpatVoteMode;
    IpatVoteMode = 0;
    boxes.setNextAnswer(mb::kResultYes);
    QTest::mouseClick(w->findChild<QPushButton*>("cmdIpatGo"), Qt::LeftButton);
    IpatVoteMode = mode;
    ASSERT_TRUE(tried);
    EXPECT_TRUE(shownBox("投票処理中です。終了するまでお待ち下さい。"));
    EXPECT_EQ(w->raceKey(), kRace11);
    EXPECT_EQ(column(g, kVoteMark), std::vector<std::string>(6, "済"));
    EXPECT_EQ(column(g, kReceipt), std::vector<std::string>(6, "0123"));

    // With the vote over, the same change leaves the race.
    w->ToBar1_ButtonClick("NextRace");
    flush();
    ASSERT_EQ(KaimeForm, w);
    EXPECT_NE(w->raceKey(), kRace11);
    InstallKaimeListPort(&odds, &measurer);
}

// Inside the main window's area the odds button keeps the place of the child window that holds the
// bet window: the odds, result and IPAT confirmation windows open beside it.
TEST_F(BetWindowPurchaseTest, OddsButtonKeepsThePlaceOfTheWindowInTheMainArea) {
    QMdiArea mdi;
    mdi.resize(1400, 900);
    MainWindows::setContext(&registry, &mdi);
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->move(40, 30);
    w->ToBar1_ButtonClick("ODDS");
    EXPECT_EQ(KaimeLeft, 40 * 15);
    EXPECT_EQ(KaimeTop, 30 * 15);
    w->close();
    flush();
    MainWindows::setContext(&registry, nullptr);
}

}  // namespace
}  // namespace kestrova::test
