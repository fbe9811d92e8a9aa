#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "bet/HorseTable.h"
#include "bet/HorseTableRules.h"
#include "selection/SelectionEngine.h"
#include "ui/bet/BetWindowFixture.h"
#include "ui/bet/SelectionPanelView.h"

namespace kestrova {
namespace {

using test::BetWindowTest;

constexpr const char* kRace11 = "2026032206020811";

std::string Column(const Grid& t, int col) {
    std::string out;
    for (int r = 1; r < t.rows(); ++r) out += (r > 1 ? "," : "") + t.text(r, col);
    return out;
}

TEST_F(BetWindowTest, NavigationSavesTheRaceLeftAndBringsItsTicksBack) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    Grid& t = *w->SetGridData();
    w->GridSBH_Click(3, sbh::kTick1);
    ASSERT_EQ(t.text(3, sbh::kTick1), "ν");
    const auto next = w->raceIndex().nextByTime(kRace11);
    ASSERT_TRUE(next);
    w->ToBar1_ButtonClick(QStringLiteral("NextRace"));
    EXPECT_EQ(w->raceKey(), *next);
    EXPECT_EQ(CurRaceKey, *next);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(t.text(3, sbh::kTick1), "");
    w->ToBar1_ButtonClick(QStringLiteral("PreRace"));
    EXPECT_EQ(w->raceKey(), kRace11);
    EXPECT_EQ(t.text(3, sbh::kTick1), "ν");

    w->ToBar1_ButtonMenuClick(QStringLiteral("RaceSel"), QStringLiteral("03R"));
    EXPECT_EQ(w->raceKey(), "2026032206020803");
    w->ToBar1_ButtonMenuClick(QStringLiteral("JyoSel"), QStringLiteral("20260321060207R"));
    EXPECT_EQ(w->raceKey(), "2026032106020703");

    // The same racecourse across the two days, and wrapping at the ends of the post-time list.
    std::string lastOfFirstDay;
    for (const std::string& k : w->raceIndex().byCourse())
        if (k.compare(0, 8, "20260321") == 0 && k.compare(8, 2, "06") == 0) lastOfFirstDay = k;
    ASSERT_FALSE(lastOfFirstDay.empty());
    w->ToBar1_ButtonMenuClick(QStringLiteral("RaceSel"), QString::fromStdString(lastOfFirstDay.substr(14) + "R"));
    ASSERT_EQ(w->raceKey(), lastOfFirstDay);
    w->ToBar1_ButtonClick(QStringLiteral("Next2Race"));
    EXPECT_EQ(w->raceKey().substr(0, 10), "2026032206");
    EXPECT_EQ(w->raceKey(), w->raceIndex().nextAtCourse(lastOfFirstDay).value_or(""));

    const std::string first = w->raceIndex().byTime().front().raceKey;
    w->ToBar1_ButtonMenuClick(QStringLiteral("JyoSel"), QString::fromStdString(first.substr(0, 14) + "R"));
    w->ToBar1_ButtonMenuClick(QStringLiteral("RaceSel"), QString::fromStdString(first.substr(14) + "R"));
    ASSERT_EQ(w->raceKey(), first);
    w->ToBar1_ButtonClick(QStringLiteral("PreRace"));
    EXPECT_EQ(w->raceKey(), w->raceIndex().byTime().back().raceKey);
    EXPECT_EQ(w->raceIndex().byTime().front().postTime, "09:55");
}

TEST_F(BetWindowTest, HorseTableClicks) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    Grid& t = *w->SetGridData();

    w->GridSBH_HeaderClick(sbh::kWinOdds);
    EXPECT_EQ(w->sortFlags()[0], 1);
    for (int r = 2; r < t.rows(); ++r)
        EXPECT_LE(ParseCurrency(t.text(r - 1, sbh::kWinOdds)).value_or(Currency::fromInt(9999)),
                  ParseCurrency(t.text(r, sbh::kWinOdds)).value_or(Currency::fromInt(9999)));
    w->GridSBH_HeaderClick(sbh::kWinOdds);
    EXPECT_EQ(w->sortFlags()[0], 2);
    w->GridSBH_HeaderClick(sbh::kPlaceOdds);
    EXPECT_EQ(w->sortFlags()[2], 1);
    w->GridSBH_HeaderClick(sbh::kSystemMark);
    EXPECT_EQ(w->sortFlags(), (SortFlags{0, 0, 0, 0, 0}));
    EXPECT_EQ(Column(t, sbh::kOrder), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");

    w->GridSBH_Click(2, sbh::kTick2);
    EXPECT_EQ(t.text(2, sbh::kTick2), "ν");
    w->GridSBH_Click(2, sbh::kTick2);
    EXPECT_EQ(t.text(2, sbh::kTick2), "");

    // A comment typed with a half-width comma checks the horse; unchecking asks first.
    inputs.setNextAnswer(std::string(" a,b "));
    w->GridSBH_MouseDown(1, sbh::kName, {});
    ASSERT_EQ(inputs.asked().size(), 1u);
    EXPECT_EQ(inputs.asked()[0].title, "馬チェックコメント入力");
    EXPECT_EQ(inputs.asked()[0].prompt, CommentPrompt(1, t.text(1, sbh::kName)));
    EXPECT_EQ(t.text(1, sbh::kComment), "a，b");
    EXPECT_TRUE(IsChecked(t, 1));
    boxes.setNextAnswer(mb::kResultYes);
    w->GridSBH_Click(1, sbh::kName);
    EXPECT_EQ(boxes.shown().back().text, UncheckQuestion("a，b"));
    EXPECT_FALSE(IsChecked(t, 1));
    EXPECT_EQ(t.text(1, sbh::kComment), "");
    w->GridSBH_Click(1, sbh::kName);
    EXPECT_TRUE(IsChecked(t, 1));

    // The mark menu: 全てクリア empties its column; 単勝買い目セット hands the horse over.
    t.setText(4, sbh::kTick3, "ν");
    t.setText(9, sbh::kTick3, "ν");
    t.setText(7, sbh::kTick2, "ν");
    menus.setNextChoice(0);
    w->GridSBH_MouseDown(4, sbh::kTick3, {});
    EXPECT_EQ(menus.shown().back().title, "印メニュー");
    EXPECT_EQ(menus.shown().back().items,
              (std::vector<std::string>{"全てクリア", "単勝買い目セット", "複勝買い目セット"}));
    EXPECT_EQ(Column(t, sbh::kTick3), ",,,,,,,,,,,,,,,");
    EXPECT_EQ(t.text(7, sbh::kTick2), "ν");
    menus.setNextChoice(1);
    w->GridSBH_MouseDown(7, sbh::kTick2, {});
    ASSERT_FALSE(purchase.fixTexts.empty());
    EXPECT_EQ(purchase.fixTexts.back(), "07");
    EXPECT_EQ(purchase.fixTypes.back(), 0);  // ForceSiki 1: 単勝
    EXPECT_EQ(w->TxtKUMI2(), "");
    EXPECT_EQ(t.text(7, sbh::kTick2), "ν");
}

TEST_F(BetWindowTest, SelectionPanelWidgetsDriveTheEngine) {
    frmKaime* w = open("2026032206020810");
    ASSERT_NE(w, nullptr);
    SelectionPanelView* p = w->panelView();
    int actions = 0;
    p->setAfterAction([&actions] { ++actions; });
    p->optSiki(3)->click();  // 馬 連
    p->optHos(3)->click();   // フォーメーション
    EXPECT_EQ(p->rowFrame(1)->title(), QStringLiteral("馬番１"));
    EXPECT_EQ(p->rowFrame(2)->title(), QStringLiteral("馬番２"));
    for (int row : {1, 2})
        for (int line : {0, 1, 2}) p->chk(row, line)->click();
    EXPECT_EQ(actions, 8);
    EXPECT_EQ(p->lblTensu()->text(), QString::fromStdString(w->engine().panel().lblTensu));
    EXPECT_EQ(p->lblTensu()->text(), QStringLiteral("3"));
    std::string kumi = w->engine().panel().TxtKUMI;
    std::erase(kumi, '\r');
    EXPECT_EQ(p->txtKumi()->toPlainText().toStdString(), kumi);
    EXPECT_EQ(w->combinationText(), w->engine().panel().TxtKUMI);
    EXPECT_TRUE(p->txtKumi()->isHidden());

    // A line without a runner cannot be ticked: its box is not shown, and the engine ignores it.
    const int beyond = w->UmaMaxIdx() + 1;
    ASSERT_LT(beyond, 18);
    EXPECT_TRUE(p->chk(1, beyond)->isHidden() || !p->chk(1, beyond)->isEnabled());
    p->chk(1, beyond)->click();
    EXPECT_EQ(actions, 9);
    EXPECT_EQ(w->engine().panel().chk(1, beyond), 0);
    EXPECT_FALSE(p->chk(1, beyond)->isChecked());
    EXPECT_EQ(p->lblTensu()->text(), QStringLiteral("3"));
}

TEST_F(BetWindowTest, UserMarksExpandFromTheHorseTable) {
    frmKaime* w = open("2026032206020810");
    ASSERT_NE(w, nullptr);
    Grid& t = *w->SetGridData();
    SelectionPanelView* p = w->panelView();
    t.setText(1, sbh::kTick1, "ν");
    p->optUser(0)->click();  // 馬連: marks only in ① are not enough
    p->cmdUser(0)->click();
    EXPECT_TRUE(shownBox("ユーザー印が未設定です。"));

    t.setText(2, sbh::kTick2, "ν");
    t.setText(3, sbh::kTick3, "ν");
    p->optUser(3)->click();  // ３連単
    p->cmdUser(0)->click();
    EXPECT_EQ(w->engine().panel().chk(1, 0), 1);
    EXPECT_EQ(w->engine().panel().chk(2, 1), 1);
    EXPECT_EQ(w->engine().panel().chk(3, 2), 1);
    EXPECT_TRUE(p->chk(1, 0)->isChecked());
    EXPECT_TRUE(p->chk(3, 2)->isChecked());
}

TEST_F(BetWindowTest, CompactAndExtendedLayouts) {
    frmKaime* w = open("2026032206020810");
    ASSERT_NE(w, nullptr);
    w->show();
    Grid& t = *w->SetGridData();
    const int height = t.height();
    w->chkSBH()->click();
    EXPECT_EQ(t.width(), 17355);
    EXPECT_EQ(t.height(), height);
    for (const char* name : {"GridKaimeLst", "cmdBUYINS", "cmdBUYCLS", "cmdCombiSave", "cmdCombiDisp", "cmdDEL", "cmdAllCls"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))->isHidden()) << name;
    w->chkSBH()->click();
    EXPECT_EQ(t.width(), 9315);
    EXPECT_EQ(t.height(), height);
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("GridKaimeLst"))->isHidden());
    w->compactHorseTable();
    EXPECT_FALSE(w->chkSBH()->isChecked());
}

TEST_F(BetWindowTest, ServicesToOtherWindows) {
    frmKaime* w = open(kRace11);
    ASSERT_NE(w, nullptr);
    Grid& t = *w->SetGridData();
    w->GridSBH_HeaderClick(sbh::kWinOdds);
    ASSERT_TRUE(w->SetCHAKUK("3,7", "", "", "◎,,○"));
    EXPECT_EQ(Column(t, sbh::kOrder), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
    EXPECT_EQ(t.text(3, sbh::kTick1), "ν");
    EXPECT_EQ(t.text(7, sbh::kTick1), "ν");
    EXPECT_EQ(t.text(3, sbh::kUserMark), "○");
    EXPECT_FALSE(w->SetCHAKUK("0", "", "", ""));
    EXPECT_EQ(t.text(3, sbh::kTick1), "ν");
    const size_t calls = purchase.calls.size();
    OddsKaimeCnt = 0;
    w->SetRaceOZ();
    EXPECT_EQ(purchase.calls.size(), calls);
}

}  // namespace
}  // namespace kestrova
