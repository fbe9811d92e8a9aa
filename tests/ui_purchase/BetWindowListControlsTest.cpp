// The purchase-list area of the bet window as the program shows it: its figures and their colour,
// the amount box, the header sorts and where the window starts them over, the keypad from a stake
// cell, the race drop-downs and the user-mark set button.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "bet/HorseTable.h"
#include "core/Options.h"
#include "purchase/CalcPad.h"
#include "purchase/PurchaseFixture.h"
#include "ui_purchase/PurchaseWindowFixture.h"
#include "ui/purchase/frmCalc.h"

namespace kestrova::test {
namespace {

using namespace kaime;

using BetWindowListControlsTest = PurchaseWindowTest;

bool ascending(const std::vector<std::string>& cells, bool numeric) {
    return std::is_sorted(cells.begin(), cells.end(), [numeric](const std::string& a, const std::string& b) {
        return numeric ? std::stod(a) < std::stod(b) : a < b;
    });
}

TEST_F(BetWindowListControlsTest, TheListAreaHoldsEveryFigureAndControlOnce) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    QWidget* area = control<QWidget>(w, "PurchaseArea");
    ASSERT_NE(area, nullptr);
    for (const char* name :
         {"lblGOSEIO", "lblKAIKITAI", "lblKONYUSU", "lblKONYUKEI", "lblHARAIKEI", "lblSYUSHI", "lblFTENSU",
          "lblOZFLBL", "txtKIN", "cmdKIN", "cmdOZF", "cmdOZFSKBT"}) {
        const QList<QWidget*> found = w->findChildren<QWidget*>(QString::fromUtf8(name));
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_TRUE(area->isAncestorOf(found[0])) << name;
        EXPECT_TRUE(found[0]->isVisible()) << name;
    }
    EXPECT_EQ(control<QLabel>(w, "lblKAIKITAI")->text(), QString::fromUtf8("回収期待値(％)：0 "));
    EXPECT_EQ(control<QLabel>(w, "lblSYUSHI")->text(), QString::fromUtf8("収 支 計：0 "));

    // The figures stand in three rows of two: on the left 合成オッズ, 回収期待値 right under it and
    // 購入点数, on the right 購入額計, 払戻額計 and 収 支 計.
    const auto at = [&](const char* name) { return control<QLabel>(w, name)->mapTo(area, QPoint()); };
    const char* const columns[2][3] = {{"lblGOSEIO", "lblKAIKITAI", "lblKONYUSU"},
                                       {"lblKONYUKEI", "lblHARAIKEI", "lblSYUSHI"}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(at(columns[0][row]).x(), at(columns[0][0]).x()) << columns[0][row];
        EXPECT_EQ(at(columns[1][row]).x(), at(columns[1][0]).x()) << columns[1][row];
        EXPECT_LT(at(columns[0][row]).x(), at(columns[1][row]).x()) << columns[1][row];
        EXPECT_EQ(at(columns[0][row]).y(), at(columns[1][row]).y()) << columns[1][row];
        if (row > 0) {
            EXPECT_GT(at(columns[0][row]).y(), at(columns[0][row - 1]).y()) << columns[0][row];
        }
    }

    // "～" between the two bounds of the odds filter, with its commands in the same frame.
    auto* frame = control<QGroupBox>(w, "FraOZF");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(control<QLabel>(w, "lblOZFLBL")->text(), QString::fromUtf8("～"));
    const auto xOf = [&](const char* name) { return control<QWidget>(w, name)->mapTo(frame, QPoint()).x(); };
    EXPECT_LT(xOf("lblOZF_0"), xOf("lblOZFLBL"));
    EXPECT_LT(xOf("lblOZFLBL"), xOf("lblOZF_1"));

    const struct {
        const char *name, *tip;
    } tips[] = {{"OptKIN_0", "１点あたりの金額を設定"},
                {"OptKIN_1", "予算金額を設定"},
                {"cmdOZF", "買い目リストに対してオッズフィルターを実行します。"},
                {"cmdOZFSKBT", "環境設定画面で式別毎に設定したオッズフィルターを実行します。"}};
    for (const auto& t : tips) {
        EXPECT_EQ(control<QWidget>(w, t.name)->toolTip(), QString::fromUtf8(t.tip)) << t.name;
        if (std::string(t.name).rfind("cmdOZF", 0) == 0) {
            EXPECT_TRUE(frame->isAncestorOf(control<QWidget>(w, t.name)));
        }
    }
}

TEST_F(BetWindowListControlsTest, TheExpectedReturnIsRedUpToOneHundredPercent) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    auto* label = control<QLabel>(w, "lblKAIKITAI");
    ASSERT_NE(label, nullptr);
    const struct {
        const char* what;
        std::vector<std::string> odds;  // one 馬連 row each; empty: 買い目全削除 on the list before
        const char* caption;
        const char* ink;
    } cases[] = {
        {"two rows at 2.0: S 1.0", {"2.0", "2.0"}, "回収期待値(％)：100 ", "red"},
        {"3.0 and 6.0: S 2.0", {"3.0", "6.0"}, "回収期待値(％)：200 ", "black"},
        {"three rows at 2.0: S 0.7", {"2.0", "2.0", "2.0"}, "回収期待値(％)：70 ", "red"},
        {"the list deleted: 0 is black", {}, "回収期待値(％)：0 ", "black"},
        {"three rows at 10.0: S 3.3", {"10.0", "10.0", "10.0"}, "回収期待値(％)：330 ", "black"},
        {"no odds: no figure, the row left out", {""}, "回収期待値(％)：－（1点除く） ", "black"},
        {"2.0 and 2.0 again", {"2.0", "2.0"}, "回収期待値(％)：100 ", "red"},
    };
    for (const auto& c : cases) {
        if (c.odds.empty()) {
            boxes.setNextAnswer(mb::kResultYes);
            QTest::mouseClick(control<QPushButton>(w, "cmdAllCls"), Qt::LeftButton);
            ASSERT_TRUE(w->purchaseGrid().text(1, 0).empty()) << c.what;
        } else {
            std::vector<ListRow> rows;
            int n = 0;
            for (const std::string& o : c.odds) rows.push_back({"3", "馬連", "01－0" + std::to_string(++n + 1), o});
            putRows(w, rows);
        }
        QApplication::processEvents();
        EXPECT_EQ(label->text().toStdString(), c.caption) << c.what;
        EXPECT_EQ(inkOf(label), c.ink) << c.what;
    }
}

// A header sort of the purchase list, then what the window does, then the same header again: the
// sort starts over (ascending) where the window resets its sort states, and the horse table's
// flags are back to 0.
TEST_F(BetWindowListControlsTest, HeaderSortsStartOverWhereTheWindowResetsThem) {
    ScriptedClipboard clipboard;
    const struct {
        const char* what;
        int header;
        std::function<void(frmKaime*)> action;
    } cases[] = {
        {"race set-up: ▶ then ◀", kOdds,
         [this](frmKaime* w) {
             boxes.setNextAnswer(mb::kResultYes);  // the unvoted rows are saved
             w->ToBar1_ButtonClick("NextRace");
             flush();
             ASSERT_NE(w->raceKey(), kRace11);
             w->ToBar1_ButtonClick("PreRace");
             flush();
             ASSERT_EQ(w->raceKey(), kRace11);
         }},
        {"UbanSort, 式別", kSikiName, [](frmKaime* w) { w->UbanSort(); }},
        {"UbanSort, Ｎｏ", kNo, [](frmKaime* w) { w->UbanSort(); }},
        {"the axis-line copy", kOdds,
         [](frmKaime* w) { QTest::mouseDClick(w->lblRaceInfo(1), Qt::LeftButton); }},
        {"the pre-race information (直前)", kOdds, [](frmKaime* w) { w->ToBar1_ButtonClick("TYAinfDL"); }},
        {"the analysis window's candidates (SetCHAKUK)", kSikiName,
         [](frmKaime* w) { ASSERT_TRUE(w->SetCHAKUK("3", "", "", "")); }},
    };
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->purchaseList().KaimeCls();
        fixBox(w, siki::kUmaren, {6, 7, 9});
        fixBox(w, siki::kUmatan, {6, 7});
        const int key = c.header == kSikiName ? kSikiCd : c.header;
        const bool numeric = c.header != kSikiName;
        ASSERT_EQ(w->purchaseGrid().rows(), 6);
        for (int r = 1; r < 6; ++r) ASSERT_FALSE(w->purchaseGrid().text(r, kOdds).empty()) << r;
        ASSERT_NO_FATAL_FAILURE(clickListCell(
            w, 0, c.header == kOdds ? kNo : kOdds));  // another header first: the next sorts ascending
        ASSERT_NO_FATAL_FAILURE(clickListCell(w, 0, c.header));
        ASSERT_TRUE(ascending(column(w->purchaseGrid(), key), numeric));
        w->GridSBH_HeaderClick(sbh::kWinOdds);
        ASSERT_EQ(w->sortFlags()[0], 1);

        ASSERT_NO_FATAL_FAILURE(c.action(w));
        EXPECT_EQ(w->sortFlags(), SortFlags{});
        std::vector<std::string> before = column(w->purchaseGrid(), key);
        std::sort(before.begin(), before.end());
        if (before.front() == before.back()) continue;  // nothing to tell the directions apart
        ASSERT_NO_FATAL_FAILURE(clickListCell(w, 0, c.header));
        EXPECT_TRUE(ascending(column(w->purchaseGrid(), key), numeric));
    }
}

TEST_F(BetWindowListControlsTest, TheAmountBoxTakesFourCharactersAndASecondEnterSetsTheStake) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    auto* box = control<QLineEdit>(w, "txtKIN");
    auto* set = control<QPushButton>(w, "cmdKIN");
    ASSERT_TRUE(box && set);
    EXPECT_EQ(box->maxLength(), 4);
    const struct {
        const char* typed;
        int enters;
        const char* inBox;
        const char* stake;
        bool onButton;
    } cases[] = {
        {"5", 1, "5", "0", true},          // the first Enter moves to 買い目に 金額セット
        {"5", 2, "5", "500", true},        // the second presses it
        {"12345", 0, "1234", "0", false},  // a fifth character is not taken
        {"9999", 2, "9999", "999,900", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" and Enter x") + std::to_string(c.enters));
        putRows(w, {{"3", "馬連", "01－02", "5.0"}, {"3", "馬連", "01－03", "8.0"}});
        box->setFocus();
        box->clear();
        QApplication::processEvents();
        QTest::keyClicks(box, c.typed);
        for (int i = 0; i < c.enters; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(box->text().toStdString(), c.inBox);
        EXPECT_EQ(column(w->purchaseGrid(), kStake), (std::vector<std::string>{c.stake, c.stake}));
        EXPECT_EQ(QApplication::focusWidget() == set, c.onButton);
    }

    // Taking the focus, by a click too, selects the whole text.
    box->setText("25");
    control<QLineEdit>(w, "txtSOUKIN")->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->selectedText(), "25");
}

TEST_F(BetWindowListControlsTest, AStakeCellOpensTheKeypadForItsRow) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    putRows(w, {{"3", "馬連", "01－02", "12.3"}, {"3", "馬連", "01－03", "取消"}});
    CalcValue[2] = 1;
    const auto enter = [](int digit) {
        QTimer::singleShot(0, [digit] {
            auto* pad = qobject_cast<frmCalc*>(QApplication::activeModalWidget());
            ASSERT_NE(pad, nullptr);
            QTest::mouseClick(pad->cmdCLS, Qt::LeftButton);
            QTest::mouseClick(pad->cmdNum[static_cast<size_t>(digit)], Qt::LeftButton);
            QTest::mouseClick(pad->CmdOK, Qt::LeftButton);
        });
    };
    enter(5);
    ASSERT_NO_FATAL_FAILURE(clickListCell(w, 1, kStake));
    EXPECT_EQ(w->purchaseGrid().text(1, kStake), "500");
    EXPECT_EQ(w->purchaseGrid().text(1, kExpected), "6,150");
    EXPECT_EQ(control<QLabel>(w, "lblKONYUKEI")->text(), QString::fromUtf8("購入額計：500 "));
    enter(3);
    ASSERT_NO_FATAL_FAILURE(clickListCell(w, 2, kStake));
    EXPECT_EQ(w->purchaseGrid().text(2, kStake), "300");
    EXPECT_EQ(w->purchaseGrid().text(2, kExpected), "0");

    // Escape cancels: the row stays as it was.
    QTimer::singleShot(0, [] {
        auto* pad = qobject_cast<frmCalc*>(QApplication::activeModalWidget());
        ASSERT_NE(pad, nullptr);
        QTest::keyClick(pad, Qt::Key_Escape);
    });
    ASSERT_NO_FATAL_FAILURE(clickListCell(w, 1, kStake));
    EXPECT_EQ(w->purchaseGrid().text(1, kStake), "500");
    EXPECT_EQ(CalcValue[2], 1);
}

// The face of 開催 and R does nothing; the arrow opens the menu.
TEST_F(BetWindowListControlsTest, TheRaceDropDownsOpenTheirMenusOnlyFromTheArrow) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* key;
        QMenu* menu;
        bool arrow;
    } cases[] = {{"JyoSel", w->jyoMenu(), false},
                 {"JyoSel", w->jyoMenu(), true},
                 {"RaceSel", w->raceMenu(), false},
                 {"RaceSel", w->raceMenu(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.arrow ? " arrow" : " face"));
        auto* button = qobject_cast<QToolButton*>(w->toolbar()->widgetForAction(w->toolAction(c.key)));
        ASSERT_NE(button, nullptr);
        QWidget* shown = nullptr;
        QTimer::singleShot(0, [&] {
            shown = QApplication::activePopupWidget();
            if (shown) shown->close();
        });
        const QPoint at =
            c.arrow ? QPoint(button->width() - 3, button->height() / 2) : QPoint(3, button->height() / 2);
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_EQ(shown, c.arrow ? static_cast<QWidget*>(c.menu) : nullptr);
        EXPECT_EQ(w->raceKey(), kRace11);
        EXPECT_TRUE(w->isEnabled());
    }
}

// "セット" lays the horse table out compact before it looks at the marks; "展開" does not.
TEST_F(BetWindowListControlsTest, SetWithMissingUserMarksCompactsTheHorseTableFirst) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* what;
        int option;              // OptUSER: 0 馬連, 3 ３連単
        std::vector<int> ticks;  // tick columns marked on horse row 1
        int button;              // cmdUSER: 0 展開, 1 セット
        bool compact;
    } cases[] = {{"馬連, ① only, セット", 0, {sbh::kTick1}, 1, true},
                 {"３連単, ① and ②, セット", 3, {sbh::kTick1, sbh::kTick2}, 1, true},
                 {"馬連, ① only, 展開", 0, {sbh::kTick1}, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid& table = *w->SetGridData();
        for (int r = 1; r < table.rows(); ++r)
            for (int col : {sbh::kTick1, sbh::kTick2, sbh::kTick3}) table.setText(r, col, "");
        for (int col : c.ticks) table.setText(1, col, sbh::kTick);
        if (!w->chkSBH()->isChecked()) w->chkSBH()->click();
        ASSERT_TRUE(w->chkSBH()->isChecked());
        control<QRadioButton>(w, ("OptUSER_" + std::to_string(c.option)).c_str())->click();
        boxes.clear();
        const int rowsBefore = w->purchaseGrid().rows();
        control<QPushButton>(w, ("cmdUSER_" + std::to_string(c.button)).c_str())->click();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"ユーザー印が未設定です。"});
        EXPECT_EQ(w->chkSBH()->isChecked(), !c.compact);
        EXPECT_EQ(control<QWidget>(w, "GridKaimeLst")->isVisible(), c.compact);
        EXPECT_EQ(w->purchaseGrid().rows(), rowsBefore);
    }
}

}  // namespace
}  // namespace kestrova::test
