/*
 * Drives the odds, analysis, search and option windows over a sample race store and a recording
 * bet window. Tests mostly call a window's handlers directly, then compare its grid, the message
 * boxes and what was handed over. The windows delete themselves through the event loop, so they
 * are held in QPointer and the deletes are flushed before null is expected. Tests that replace the
 * global data form put the old one back. The later ones place windows in a main area, signal a
 * finished download or send a close while a handler is waiting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/SampleStore.h"
#include "bet/BetGlobals.h"
#include "core/Clipboard.h"
#include "core/Globals.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "support/NestedLoop.h"
#include "ui/LoggedUiSandbox.h"
#include "ui/analysis/KaimeFormLink.h"
#include "ui/analysis/frmDataAls.h"
#include "ui/analysis/frmFindDataAls.h"
#include "ui/analysis/frmODDS.h"
#include "ui/analysis/frmUserOpt.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/GridView.h"
#include "ui/common/QtClipboardService.h"
#include "ui/data/frmPreDataGet.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova::test {
namespace {

constexpr const char* kRace = "2026032206020811";  // 中山11R, 16 runners

// The store loaded from the stand-in vendor and JRA sites for 中山11R, and a bet window stand-in
// whose horse table is the race card's runners.
class AnalysisWindowsTest : public LoggedUiSandbox {
protected:
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        // Two of these folders receive files that tests look for later: the saved marks under
        // UserLst and the all-races CSV under ZaREroz.
        for (const char* d : {"appdata/UserLst", "appdata/CchkLst", "ZaREroz", "temp"})
            std::filesystem::create_directories(dir() / d);
        sample = std::make_unique<SampleStore>(kRace, measurer);
        // A fatal failure in SetUp skips the test body, though TearDown still runs.
        ASSERT_TRUE(sample->ok());
        store = sample->store.get();
        Grid* card = sample->grid(3);
        ASSERT_NE(card, nullptr);
        // Columns 0 to 3 of the race card keep their places, column 4 goes to 16 and column 8 to
        // 24; the other columns stay empty. Row 0 is the title row and is not copied.
        horseTable = Grid(card->rows(), 25, 1, 0);
        for (int r = 1; r < card->rows(); ++r) {
            for (int c = 0; c < 4; ++c) horseTable.setText(r, c, card->text(r, c));
            horseTable.setText(r, 16, card->text(r, 4));
            horseTable.setText(r, 24, card->text(r, 8));
        }
        bet.race = kRace;
        bet.table = &horseTable;
        // These choices have to be in place before an analysis window runs its settings check,
        // which otherwise reports unset items and opens the user options.
        auto set = [](const char* k, const char* v) { WriteIniSetting(IniFilePath(), "USE_OPT2", k, v); };
        set("USGNOPT", "010,020");
        set("CK1", "1,0,0,0,0,0,0,0,0,0,0");
        set("CK2", "1,1,0,0,0,0,0,0,1,0,0");
        set("CK3", "1,1,1,0,0,0,0,1,1,1,1");
    }
    // The sample store goes after the base teardown, so a window that a test left open still has
    // its store until then.
    void TearDown() override {
        LoggedUiSandbox::TearDown();
        sample.reset();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& s : boxes.shown()) t.push_back(s.text);
        return t;
    }
    // Does nothing unless KESTROVA_SCREENSHOTS is set. It must name an existing folder, since a
    // failed save goes unnoticed.
    static void save(QWidget& w, const char* name) {
        const char* root = std::getenv("KESTROVA_SCREENSHOTS");
        if (!root) return;
        w.grab().save(QString::fromUtf8(root) + "/" + name);
    }

    // Declared before sample, which is built with it, so that it is also destroyed later.
    QtTextMeasurer measurer;
    std::unique_ptr<SampleStore> sample;
    frmDG* store = nullptr;
    Grid horseTable;
    FakeBetWindow bet;
};

TEST_F(AnalysisWindowsTest, OddsWindowListsFiltersTicksAndHandsOver) {
    // The window lists odds already held in the store, so all seven grids are fetched before it is
    // built.
    for (int16_t id : {5, 6, 7, 8, 9, 10, 11}) store->GetGridData(id);
    QPointer<frmODDS> w = new frmODDS(registry, *store, bet, {}, QStringLiteral("中山11R 千葉ステークス"));
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("中山11R 千葉ステークス  オッズ"));
    EXPECT_GT(w->cmbUma(0)->count(), 1);
    EXPECT_EQ(w->cmbUma(0)->itemText(0), QStringLiteral("すべて"));
    w->Tabs1()->setCurrentIndex(5);  // ３連単
    // Ordered triples of 16 runners: 16 x 15 x 14 = 3360. One is taken off the row count for the
    // title row.
    EXPECT_EQ(w->grid().rows() - 1, 3360);
    EXPECT_FALSE(w->cmbUma(1)->isHidden());
    // Looked up by item data, the horse number, because entry 0 is すべて and positions need not
    // follow the numbers.
    w->cmbUma(0)->setCurrentIndex(w->cmbUma(0)->findData(3));
    w->cmbUma(1)->setCurrentIndex(w->cmbUma(1)->findData(7));
    w->cmdFIL_Click();
    // Triples with both 3 and 7 have 14 choices for the other horse and six orders: 14 x 6 = 84.
    EXPECT_EQ(w->grid().rows() - 1, 84);
    for (int r = 1; r <= 84; ++r) {
        const std::string kumi = w->grid().text(r, oddscol::kKumi);
        EXPECT_TRUE(kumi.find("03") != std::string::npos && kumi.find("07") != std::string::npos) << kumi;
    }
    for (int r : {1, 2, 3}) w->GridClick(r, oddscol::kTick);
    save(*w, "odds-window.png");
    w->cmdKaimeSet_Click();
    // One hand-over carries the three ticked rows in grid order: entry 0 comes from row 1 and
    // entry 2 from row 3.
    ASSERT_EQ(bet.picks.size(), 1u);
    ASSERT_EQ(bet.picks[0].size(), 3u);
    EXPECT_EQ(bet.picks[0][0].SikiName, "３連単");
    ASSERT_FALSE(w.isNull());  // deleted once the event loop runs
    EXPECT_EQ(bet.picks[0][0].Odds, w->grid().text(1, oddscol::kOdds));
    EXPECT_EQ(bet.picks[0][2].Kumi, w->grid().text(3, oddscol::kKumi));
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(FormLdChk("frmODDS", 0));
}

TEST_F(AnalysisWindowsTest, OddsWindowWithoutWakuOddsHidesTheList) {
    // 枠連 odds not fetched for the race of 16 runners; 馬連 fetched.
    for (int16_t id : {5, 7}) store->GetGridData(id);
    QPointer<frmODDS> w = new frmODDS(registry, *store, bet, {}, QStringLiteral("x"));
    EXPECT_EQ(w->lblNowSt()->text(), QStringLiteral("枠連オッズ取得失敗"));
    EXPECT_TRUE(w->GridODDS()->isHidden());
    EXPECT_TRUE(w->cmdKaimeSet()->isHidden());
    EXPECT_TRUE(w->cmdFIL()->isHidden());
    // The failure belongs to one tab and not to the window: the next tab has its odds, so the list
    // and the button must come back.
    w->Tabs1()->setCurrentIndex(1);
    EXPECT_FALSE(w->GridODDS()->isHidden());
    EXPECT_FALSE(w->cmdKaimeSet()->isHidden());
    // Unordered pairs of 16 runners, 16 x 15 / 2 = 120, under one title row.
    EXPECT_EQ(w->grid().rows(), 1 + 120);
    w->cmdKaimeSet_Click();
    EXPECT_EQ(texts().back(), "買い目が未選択です。");
    w->close();
}

TEST_F(AnalysisWindowsTest, AnalysisWindowScoresExpandsAndSets) {
    QPointer<frmDataAls> w =
        new frmDataAls(registry, *store, bet, QStringLiteral("中山11R"), QStringLiteral("千葉ステークス"));
    w->show();
    AnalysisBoard& b = w->board();
    // Two title rows and 16 runners, so the first horse is in row 2.
    ASSERT_EQ(b.grid.rows(), 18);
    EXPECT_EQ(b.grid.text(0, 10), "010");
    // A tooltip shows the item's value, not its display text.
    EXPECT_EQ(w->cellToolTip(2, 10).toStdString(), DataAlsValueText(b.table[2][10]));
    EXPECT_NE(w->cellToolTip(2, 10).toStdString(), b.grid.text(2, 10));

    // The refusals.
    w->cmdKaimeSet_Click();
    EXPECT_EQ(texts().back(), "着候補が展開されていません。");
    // A click on the second title row over an item makes the mark set named after it. CmdTenkai
    // then expands those marks into the candidate lists, without which the hand-over was refused
    // above.
    w->GridDataAls_Click(1, 10);
    EXPECT_FALSE(b.selName.empty());
    w->CmdTenkai_Click();
    EXPECT_FALSE(w->lblCkouho(0)->text().isEmpty());
    QtClipboardService clipboard;
    SetClipboardService(&clipboard);
    w->lblCkouho_Click();
    // The service is a local object, so the global pointer lets go of it as soon as the copy is
    // done.
    SetClipboardService(nullptr);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("中山11R  千葉ステークス\r\n１着候補:")));
    bet.isLoaded = false;
    w->cmdKaimeSet_Click();
    EXPECT_EQ(texts().back(), "買い目作成画面が閉じている為、セットできません。");
    bet.isLoaded = true;
    // Race 12 is now current while the bet window still holds race 11. The key is put back below,
    // or the later hand-over would be refused too.
    CurRaceKey = "2026032206020812";
    w->cmdKaimeSet_Click();
    EXPECT_EQ(
        texts().back(),
        "買い目作成画面のレース番号と相違しています。\r\n画面を開き直してレース番号を一致させて下さい。");
    CurRaceKey = kRace;

    // 軸 shows the Tarsel box.
    int axisRow = -1;
    for (int r = 2; r < b.grid.rows(); ++r)
        if (b.grid.text(r, alscol::kTarsel) == "軸") axisRow = r;
    ASSERT_GT(axisRow, 0);
    w->GridDataAls_Click(axisRow, alscol::kTarsel);
    EXPECT_EQ(boxes.shown().back().title, "Tarsel情報");
    EXPECT_NE(boxes.shown().back().text.find("左から 勝率 連対率 複勝率 単回収率 複回収率(%)"),
              std::string::npos);

    save(*w, "analysis-window.png");
    w->cmdKaimeSet_Click();
    ASSERT_EQ(bet.chakuk.size(), 1u);
    EXPECT_FALSE(bet.chakuk[0][0].empty());
    EXPECT_EQ(std::count(bet.chakuk[0][3].begin(), bet.chakuk[0][3].end(), ','), 15);  // one entry per runner
    // The hand-over also saves the marks. The folder is the first six characters of the race key,
    // its year and month.
    EXPECT_TRUE(std::filesystem::exists(dir() / "appdata/UserLst/202603/2026032206020811.lst"));
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(AnalysisWindowsTest, SettingsCheckOpensTheUserOptions) {
    WriteIniSetting(IniFilePath(), "USE_OPT2", "USGNOPT", "");
    QPointer<frmDataAls> w = new frmDataAls(registry, *store, bet, QStringLiteral("a"), QStringLiteral("b"));
    // Called directly so that the check does not have to wait for the timer.
    w->Tim1_Timer();
    EXPECT_EQ(
        texts().back(),
        "ユーザー設定に未設定の項目があります。\r\n続けてユーザー設定画面を開くので設定を行って下さい。");
    EXPECT_TRUE(FormLdChk("frmUserOpt", 0));
    ASSERT_NE(UserOptForm, nullptr);
    EXPECT_GT(UserOptForm->grid().cols(), 30);
    // The choice was emptied above, so one click must leave exactly one code, stored without a
    // comma.
    UserOptForm->GridDataSel_Click(2, 0);
    UserOptForm->CmdOK_Click();
    EXPECT_EQ(texts().back(),
              "ユーザ設定を変更した場合は分析データ画面で\r\n印をリセット後、印を再作成して下さい。");
    std::string v;
    GetIniSetting(IniFilePath(), "USE_OPT2", "USGNOPT", "", v);
    EXPECT_EQ(v, "010");
    w->close();
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

TEST_F(AnalysisWindowsTest, AllRacesRunFromTheWindowAndItsCloseMidRun) {
    QPointer<frmDataAls> w =
        new frmDataAls(registry, *store, bet, QStringLiteral("中山11R"), QStringLiteral("x"));
    w->GridDataAls_Click(1, 10);
    // The first run takes two answers and the second, further down, takes one. They are queued
    // because the questions come up while cmdAllKaimeSet_Click is still running.
    boxes.setNextAnswer(mb::kResultYes);
    boxes.setNextAnswer(mb::kResultYes);
    w->cmdAllKaimeSet_Click();
    EXPECT_EQ(texts().back(), "完了しました。");
    EXPECT_TRUE(std::filesystem::exists(dir() / "ZaREroz/USGN20260322.CSV"));
    // A run over all the races has to end with the global key and the board back on the race it
    // started from.
    EXPECT_EQ(CurRaceKey, kRace);
    EXPECT_EQ(w->board().raceKey(), kRace);
    EXPECT_TRUE(w->button("cmdAllKaimeSet")->isEnabled());

    // The bet window closes this window while the race cards are being read: the run ends, no
    // hand-over is made, and the window closes afterwards.
    bet.chakuk.clear();
    int pumped = 0;
    // The store calls this while it reads, so the close arrives in the middle of the run. Only the
    // first call sends it, and the QPointer guards against a window already gone.
    store->setEventPump([&] {
        if (++pumped == 1 && w) w->close();
    });
    boxes.setNextAnswer(mb::kResultYes);
    w->cmdAllKaimeSet_Click();
    // The pump refers to locals of this test and is removed before they go out of scope.
    store->setEventPump({});
    EXPECT_TRUE(bet.chakuk.empty());
    EXPECT_EQ(CurRaceKey, kRace);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST_F(AnalysisWindowsTest, ToolbarSizeToggleAndOneUserOptionsDialog) {
    QPointer<frmDataAls> w = new frmDataAls(registry, *store, bet, QStringLiteral("a"), QStringLiteral("b"));
    w->show();
    w->ToBar1_DblClick();
    EXPECT_TRUE(w->isMaximized());
    // Integer division: 22000 / 15 gives 1466 when maximised, and 17415 / 15 gives exactly 1161
    // when restored.
    EXPECT_EQ(w->GridDataAls()->width(), 22000 / 15);
    w->ToBar1_DblClick();
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->GridDataAls()->width(), 17415 / 15);
    OpenUserOptForm(registry, *store);
    frmUserOpt* first = UserOptForm;
    OpenUserOptForm(registry, *store);
    EXPECT_EQ(UserOptForm, first);
    // An equal pointer would not reveal a second dialog that was opened but never assigned, so the
    // registered windows are counted too.
    int dialogs = 0;
    for (QWidget* x : registry.windows()) dialogs += x->objectName() == QStringLiteral("frmUserOpt");
    EXPECT_EQ(dialogs, 1);
}

TEST_F(AnalysisWindowsTest, SearchWindowDaysAndClearing) {
    QPointer<frmFindDataAls> w = new frmFindDataAls(registry, *store);
    ASSERT_NE(w->Kaisai()->menu(), nullptr);
    const auto entries = w->Kaisai()->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1]->data().toString(), QStringLiteral("20260322R"));
    EXPECT_EQ(w->Kaisai()->toolTip(), QStringLiteral("▼をクリックして開催日を切替えます"));
    // The entry's data end in R, which the chosen date leaves out: 20260322R becomes 20260322.
    entries[1]->trigger();
    EXPECT_EQ(w->chosenDate(), "20260322");
    EXPECT_EQ(w->lblKISAIBI()->text(), entries[1]->text());
    w->cmbSGN(4)->setCurrentIndex(7);
    w->cmbSGN(3)->setCurrentIndex(2);
    // Clears the box with this number alone; box 3 keeps its choice until everything is cleared.
    // Cleared means index -1, with the ten entries still in the list.
    w->cmdCLS_Click(4);
    EXPECT_EQ(w->cmbSGN(4)->currentIndex(), -1);
    EXPECT_EQ(w->cmbSGN(3)->currentIndex(), 2);
    w->cmdAllCls_Click();
    EXPECT_EQ(w->cmbSGN(3)->currentIndex(), -1);
    EXPECT_EQ(w->cmbSGN(3)->count(), 10);
    w->close();
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

TEST_F(AnalysisWindowsTest, TheBetWindowsLinksOpenTheWindows) {
    // Fills the function slots in BetLinks, which are empty again after the removal at the end.
    // The openers work from globals, so the data form and the titles are set before each call.
    InstallAnalysisWindowOpeners(registry);
    ASSERT_TRUE(BetLinks().openOddsWindow);
    ASSERT_TRUE(BetLinks().openAnalysisWindow);
    frmDG* oldStore = DataForm;
    DataForm = store;
    OddsTitle = "中山11R";
    BetLinks().openOddsWindow();
    ASSERT_NE(OddsForm, nullptr);
    EXPECT_EQ(OddsForm->windowTitle(), QStringLiteral("中山11R  オッズ"));
    RaceInfo0 = "中山11R";
    RaceInfo1 = "千葉ステークス";
    BetLinks().openAnalysisWindow();
    ASSERT_NE(DataAlsForm, nullptr);
    EXPECT_EQ(DataAlsForm->windowTitle(), QStringLiteral("中山11R  千葉ステークス"));
    // Without a bet window the link refuses the hand-over.
    EXPECT_FALSE(BetWindow().loaded());
    EXPECT_EQ(BetWindow().horseTable(), nullptr);
    EXPECT_FALSE(BetWindow().SetCHAKUK("1", "2", "3", ""));
    // Put back before the sample store is released in TearDown, so that DataForm does not go on
    // pointing at it.
    DataForm = oldStore;
    RemoveAnalysisWindowOpeners();
    EXPECT_FALSE(BetLinks().openOddsWindow);
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

// The windows opened by the bet window's links: never minimised or maximised, always at their
// full size; beside the side panel and beside the bet window where the main area has room, moved
// left to lie wholly inside it where it has not, and at its left edge, never before it, when the
// area is narrower than the window.
TEST_F(AnalysisWindowsTest, TheWindowsOpenWholeInsideTheMainArea) {
    InstallAnalysisWindowOpeners(registry);
    frmDG* oldStore = DataForm;
    DataForm = store;
    // These globals count fifteen units to the pixel: 288 * 15 here is expected as x = 288 below.
    PnlLeft = 0;
    PnlTop = 0;
    PnlWidth = 288 * 15;
    KaimeLeft = 288 * 15;
    KaimeTop = 30 * 15;
    enum Placing { Beside, Moved, AtEdge };
    struct Case {
        QSize area;
        Placing analysis, odds;
    };
    // Analysis is 17460 / 15 = 1164 wide and wants x = 288, so it ends at 1452: inside 1580, past
    // 1300, and wider than 1000 altogether. Odds is 7515 / 15 = 501 wide and wants x = 588, so it
    // ends at 1089: inside 1580 and 1300, but past 1000, where it still fits once moved left.
    // Frame widths are left out of these sums.
    const std::vector<Case> cases = {Case{QSize(1580, 900), Beside, Beside}, Case{QSize(1300, 760), Moved, Beside},
                                     Case{QSize(1000, 720), AtEdge, Moved}};
    for (const Case& c : cases) {
        QMdiArea area;
        area.resize(c.area);
        area.show();
        MainWindows::setContext(&registry, &area);
        const QRect inside = area.viewport()->rect();
        BetLinks().openAnalysisWindow();
        ASSERT_NE(DataAlsForm, nullptr);
        QPointer<QWidget> als = DataAlsForm;
        BetLinks().openOddsWindow();
        ASSERT_NE(OddsForm, nullptr);
        QPointer<QWidget> odds = OddsForm;
        struct Placed {
            QWidget* window;
            QSize size;
            QPoint wanted;
            Placing placing;
        };
        std::vector<Placed> windows;
        windows.push_back(Placed{als.data(), QSize(17460 / 15, 10035 / 15), QPoint(288, 0), c.analysis});
        windows.push_back(Placed{odds.data(), QSize(7515 / 15, 9675 / 15), QPoint(288 + 300, 30), c.odds});
        for (const Placed& w : windows) {
            // The parent is the child window of the main area. Its frame, and not the window
            // within it, is what has to fit.
            auto* sub = qobject_cast<QMdiSubWindow*>(w.window->parentWidget());
            ASSERT_NE(sub, nullptr);
            const std::string what = w.window->objectName().toStdString() + " in " +
                                     std::to_string(c.area.width()) + "x" + std::to_string(c.area.height());
            EXPECT_FALSE(sub->isMinimized()) << what;
            EXPECT_FALSE(sub->isMaximized()) << what;
            EXPECT_EQ(w.window->size(), w.size) << what;
            const QRect frame = sub->geometry();
            if (w.placing == Beside) {
                EXPECT_EQ(frame.topLeft(), w.wanted) << what;
            } else if (w.placing == Moved) {
                EXPECT_EQ(frame.right(), inside.right()) << what;
                EXPECT_EQ(frame.top(), w.wanted.y()) << what;
            } else {
                EXPECT_EQ(frame.left(), 0) << what;
            }
            // In the AtEdge case the window is wider than the area, so it cannot be contained.
            if (w.placing != AtEdge) {
                EXPECT_TRUE(inside.contains(frame)) << what;
            }
        }
        als->close();
        odds->close();
        // The windows are deleted while the area still exists, and the context is reset next
        // because the area is a local of this pass.
        flushDeletes();
        MainWindows::setContext(nullptr, nullptr);
    }
    DataForm = oldStore;
    RemoveAnalysisWindowOpeners();
}

// The analysis grid keeps its two title rows and eight key, mark, name and jockey columns in
// view, and each column is as wide as its widest text, a long one included.
TEST_F(AnalysisWindowsTest, AnalysisGridFreezesItsTitlesAndFitsEveryColumn) {
    Grid* pre = sample->grid(80);
    ASSERT_NE(pre, nullptr);
    int firstRow = -1;
    for (int r = 1; r < pre->rows() && firstRow < 0; ++r)
        if (pre->text(r, 1) == kRace) firstRow = r;
    ASSERT_GT(firstRow, 0);
    const std::string longText = "とても長い表示の値です";
    // Written to the store before the window is built, so that the column widths are worked out
    // with it.
    pre->setText(firstRow, 12, longText);  // item 1's display text
    QPointer<frmDataAls> w = new frmDataAls(registry, *store, bet, QStringLiteral("a"), QStringLiteral("b"));
    w->show();
    const Grid& g = w->board().grid;
    GridView* view = w->GridDataAls();
    EXPECT_EQ(view->frozenRows(), 2);
    EXPECT_EQ(view->frozenColumns(), 8);
    auto* top = view->findChild<QTableView*>(QStringLiteral("frozenRows"));
    auto* left = view->findChild<QTableView*>(QStringLiteral("frozenColumns"));
    ASSERT_TRUE(top && left);
    // Two rows are frozen, yet the height is that of row 1 alone: row 0, which holds the item
    // codes, must take up no room.
    EXPECT_EQ(top->height(), view->rowHeight(1));
    int keyWidth = 0;
    for (int c = 0; c < 8; ++c) keyWidth += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
    EXPECT_EQ(left->width(), keyWidth);
    // At the far right the frozen columns must still stand at the left frame, while the frozen
    // titles must have moved along with the items.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);  // the items need more room than the window has
    EXPECT_EQ(left->x(), view->frameWidth());
    EXPECT_EQ(top->horizontalScrollBar()->value(), view->horizontalScrollBar()->value());

    EXPECT_EQ(g.colWidth(0), 0);
    EXPECT_EQ(g.colWidth(1), 0);
    for (int c = 2; c < g.cols(); ++c) {
        double widest = 0;
        for (int r = 0; r < g.rows(); ++r)
            widest = std::max(widest, measurer.textWidth("ＭＳ Ｐゴシック", 9, false, false, g.text(r, c)));
        EXPECT_GE(g.colWidth(c), widest) << c;
        // The lower bound keeps every text whole. The upper one allows at most 90 + 150 + 1 = 241
        // beyond the widest text, so columns that are simply very wide do not pass.
        EXPECT_LE(g.colWidth(c), widest + 90 + 150 + 1) << c;
    }
    EXPECT_GT(g.colWidth(alscol::kFirstItem),
              measurer.textWidth("ＭＳ Ｐゴシック", 9, false, false, longText));
    EXPECT_GT(g.colWidth(alscol::kFirstItem), 450);
    w->close();
}

// The mark set name's tooltip, the click that shows the Tarsel box, and the option titles'
// colours with and without a saved choice.
TEST_F(AnalysisWindowsTest, MarkNameTooltipTarselColumnAndOptionTitleColours) {
    QPointer<frmDataAls> w = new frmDataAls(registry, *store, bet, QStringLiteral("a"), QStringLiteral("b"));
    AnalysisBoard& b = w->board();
    w->cmdSysCpy_Click();
    EXPECT_EQ(w->lblSelLst()->text(), QStringLiteral("システム印"));
    EXPECT_EQ(w->lblSelLst()->toolTip(), QString());
    w->GridDataAls_Click(3, alscol::kName);  // any later redraw keeps it empty
    EXPECT_EQ(w->lblSelLst()->toolTip(), QString());
    w->GridDataAls_Click(1, alscol::kFirstItem);
    EXPECT_FALSE(w->lblSelLst()->text().isEmpty());
    EXPECT_EQ(w->lblSelLst()->toolTip(), w->lblSelLst()->text());

    int axisRow = -1;
    // Without a break the last matching row is kept; any row marked 軸 will do for the clicks
    // below.
    for (int r = 2; r < b.grid.rows(); ++r)
        if (b.grid.text(r, alscol::kTarsel) == "軸") axisRow = r;
    ASSERT_GT(axisRow, 0);
    const struct {
        int col;
        bool box;
    } clicks[] = {{alscol::kGekiso, false}, {alscol::kName, false}, {alscol::kTarsel, true}};
    for (const auto& c : clicks) {
        // Earlier boxes stay in the record, so a new one shows only as a larger count.
        const size_t before = boxes.shown().size();
        w->GridDataAls_Click(axisRow, c.col);
        EXPECT_EQ(boxes.shown().size() > before, c.box) << c.col;
    }
    w->close();

    // With nothing saved, every title has the default colour. The second choice is saved with
    // spaces around it and must still match the title 020, so the code has to be trimmed when it
    // is read.
    const struct {
        const char* saved;
        const char* chosenCode;
    } options[] = {{"", nullptr}, {" 020 ", "020"}};
    for (const auto& o : options) {
        WriteIniSetting(IniFilePath(), "USE_OPT2", "USGNOPT", o.saved);
        OpenUserOptForm(registry, *store);
        ASSERT_NE(UserOptForm, nullptr);
        const Grid& sel = UserOptForm->grid();
        ASSERT_GT(sel.cols(), 2);
        for (int c = 0; c < sel.cols(); ++c) {
            const uint32_t expected = !o.chosenCode                    ? Grid::kDefaultColor
                                      : sel.text(0, c) == o.chosenCode ? alscolor::kChosenHeader
                                                                        : alscolor::kPlainHeader;
            EXPECT_EQ(sel.format(1, c).backColor, expected) << "USGNOPT '" << o.saved << "' column " << c;
        }
        UserOptForm->close();
        // An option window that still exists would be used again, so it must be gone before the
        // next saved choice can be read afresh.
        flushDeletes();
    }
}

// Opened before the analysis data were downloaded, the window shows them once the download has
// run; a window already showing data keeps its marks through a later download.
TEST_F(AnalysisWindowsTest, AnalysisWindowShowsDataDownloadedWhileItIsOpen) {
    Grid* pre = sample->grid(80);
    ASSERT_NE(pre, nullptr);
    // A full copy, because cutting the grid to its title row next makes the store look as it does
    // before a download.
    const Grid downloaded = *pre;
    pre->setRows(1);
    QPointer<frmDataAls> w = new frmDataAls(registry, *store, bet, QStringLiteral("a"), QStringLiteral("b"));
    AnalysisBoard& b = w->board();
    for (int r = 2; r <= b.lastRow(); ++r) ASSERT_FALSE(b.hasData(r));
    EXPECT_NE(b.grid.text(0, alscol::kFirstItem), "010");

    *pre = downloaded;
    // Plays the end of a download: the open window listens for this signal and fills its grid from
    // the store.
    emit PreDataLoaded().loaded();
    EXPECT_EQ(b.grid.text(0, alscol::kFirstItem), "010");
    EXPECT_TRUE(b.hasData(2));
    // The view's model has to report the added columns as well; a larger grid alone would not make
    // them appear.
    EXPECT_EQ(w->GridDataAls()->model()->columnCount(), b.grid.cols());
    EXPECT_GT(b.grid.colWidth(alscol::kFirstItem), 0);

    w->GridDataAls_Click(1, alscol::kFirstItem);
    // Name and mark are noted before the second signal, as rebuilding the board from scratch would
    // lose both.
    const std::string name = b.selName;
    const std::string mark = b.grid.text(2, alscol::kUser);
    ASSERT_FALSE(name.empty());
    emit PreDataLoaded().loaded();
    EXPECT_EQ(b.selName, name);
    EXPECT_EQ(b.grid.text(2, alscol::kUser), mark);
    w->close();
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

// On every tab, at the size the window has then, each control shown lies wholly inside the
// window, and the main area's child window holding it shows the whole window.
TEST_F(AnalysisWindowsTest, OddsWindowHoldsEveryControlOnEveryTab) {
    for (int16_t id : {5, 6, 7, 8, 9, 10, 11}) store->GetGridData(id);
    QMdiArea area;
    area.resize(1580, 900);
    area.show();
    MainWindows::setContext(&registry, &area);
    QPointer<frmODDS> w = new frmODDS(registry, *store, bet, {}, QStringLiteral("中山11R"));
    MainWindows::ShowInArea(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    for (int tab = 0; tab < 6; ++tab) {
        w->Tabs1()->setCurrentIndex(tab);
        // Read after the tab change, because the window's size may differ from tab to tab.
        const QRect window = w->rect();
        for (QWidget* control : w->findChildren<QWidget*>()) {
            // isVisibleTo leaves out controls hidden on this tab, whether or not the window itself
            // is on screen.
            if (!control->isVisibleTo(w) || control->parentWidget() == nullptr) continue;
            // Views' own parts (viewports, scroll bars, frozen panes) are inside their views.
            if (qobject_cast<QAbstractScrollArea*>(control->parentWidget())) continue;
            // A control's own position is relative to its parent, so it is mapped to the window
            // before the comparison.
            const QRect r(control->mapTo(w, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(r)) << "tab " << tab << ": " << control->metaObject()->className() << " "
                                            << control->objectName().toStdString() << " at " << r.x() << ","
                                            << r.y() << " " << r.width() << "x" << r.height();
        }
        EXPECT_TRUE(sub->contentsRect().contains(w->geometry())) << "tab " << tab;
        EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry())) << "tab " << tab;
    }
    w->close();
    flushDeletes();
    MainWindows::setContext(nullptr, nullptr);
}

}  // namespace
}  // namespace kestrova::test

namespace kestrova::test {
namespace {

// A close sent while a handler of the odds or the analysis window waits (the odds download, the
// data store's pages) leaves the window to its handler and is done once the handler has ended.
TEST_F(AnalysisWindowsTest, ACloseDuringAWaitOfTheOddsOrAnalysisWindowIsDoneAfterIt) {
    for (int16_t id : {5, 6, 7, 8, 9, 10, 11}) store->GetGridData(id);
    for (const bool byRegistry : {false, true}) {
        SCOPED_TRACE(byRegistry ? "unload" : "close");
        // Declared ahead of the window because the download callback reads it. It is null until
        // the constructor returns, so the callback must first run from InfoUpDt.
        QPointer<frmODDS> odds;
        bool alive = false;
        odds = new frmODDS(
            registry, *store, bet,
            [&] {
                // Sends the close from a nested event loop, where a window that did not wait for
                // its handler could already be deleted. The alive flag records that it was still
                // there afterwards.
                SpinWhile([&] {
                    if (byRegistry)
                        FormLdChk("frmODDS", 1);
                    else
                        odds->close();
                });
                alive = !odds.isNull();
            },
            QStringLiteral("x"));
        odds->show();
        odds->InfoUpDt();  // 更新: the odds download, then the list drawn again
        EXPECT_TRUE(alive);
        ASSERT_FALSE(odds.isNull());
        EXPECT_GT(odds->grid().rows(), 1);
        FlushPostedEvents();
        EXPECT_TRUE(odds.isNull());
        EXPECT_FALSE(FormLdChk("frmODDS", 0));
    }

    // The analysis window reads the race card while it loads when there is no horse table.
    bet.table = nullptr;
    bool sent = false, alive = false;
    store->setEventPump([&] {
        // The window is still being constructed here, so the pump reaches it through the global
        // and not through the local below, which is not yet set. The flag limits this to one
        // close.
        if (sent || !DataAlsForm) return;
        sent = true;
        QPointer<frmDataAls> w = DataAlsForm;
        SpinWhile([&] { w->close(); });
        alive = !w.isNull();
    });
    QPointer<frmDataAls> w =
        new frmDataAls(registry, *store, bet, QStringLiteral("中山11R"), QStringLiteral("x"));
    store->setEventPump({});
    ASSERT_TRUE(sent);
    EXPECT_TRUE(alive);
    ASSERT_FALSE(w.isNull());
    // More than the two title rows shows that loading went on to its end in spite of the close.
    EXPECT_GT(w->board().grid.rows(), 2);
    FlushPostedEvents();
    EXPECT_TRUE(w.isNull());
}

}  // namespace
}  // namespace kestrova::test
