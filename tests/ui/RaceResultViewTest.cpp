/*
 * Checks the race result window on two levels. The view tests open frmRaceRst in an MDI area over
 * a real frmDG store and a local site server, then read its two grids, its geometry, its log and
 * its behaviour on closing. The layout tests call RaceResultLayout directly on hand-made rows,
 * without window or server. The view tests depend on globals: CurRaceKey chooses the race and
 * DataForm points to the store, so both are set before a view is opened, while RaceRstForm holds
 * the newest view.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "LoggedUiSandbox.h"
#include "core/Globals.h"
#include "core/Grid.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "sites/SiteServer.h"
#include "ui/common/GridView.h"
#include "ui/common/QtTextMeasurer.h"
#include "ui/main/RaceResultLayout.h"
#include "ui/main/frmRaceRst.h"

namespace kestrova {
namespace {

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    // Red goes into the lowest byte, so rgb(0, 0, 255) is 255 << 16 = 16711680, the reverse of the
    // usual 0xRRGGBB order.
    return r | (g << 8) | (b << 16);
}

// The bet types' colours: background and text of bracket numbers 1 to 8.
struct BetColours {
    const char* name;
    uint32_t back;
    uint32_t fore;
};
// The order matters: entry n - 1 also gives the colours of bracket n, so bracket 5 uses the ワイド
// entry, yellow with dark text.
constexpr BetColours kBetColours[] = {
    {"単勝", rgb(245, 245, 245), rgb(1, 1, 1)},   {"複勝", rgb(1, 1, 1), rgb(255, 255, 255)},
    {"枠連", rgb(255, 0, 0), rgb(255, 255, 255)}, {"馬連", rgb(0, 0, 255), rgb(255, 255, 255)},
    {"ワイド", rgb(255, 255, 0), rgb(1, 1, 1)},   {"馬単", rgb(0, 128, 0), rgb(255, 255, 255)},
    {"３連複", rgb(255, 165, 0), rgb(1, 1, 1)},   {"３連単", rgb(255, 192, 203), rgb(1, 1, 1)},
};

const BetColours& coloursOf(const std::string& name) {
    for (const BetColours& c : kBetColours)
        if (name == c.name) return c;
    // An unknown name throws, so a misspelt bet type in an expectation fails the test instead of
    // comparing with arbitrary colours.
    throw std::runtime_error("no bet type " + name);
}

// Copies `count` neighbouring cells of one row; the caller must keep firstCol + count within the
// grid's columns.
std::vector<std::string> cells(const Grid& g, int row, int firstCol, int count) {
    std::vector<std::string> out;
    for (int c = firstCol; c < firstCol + count; ++c) out.push_back(g.text(row, c));
    return out;
}

// The view over a real data store whose JRA client walks the stand-in JRA site, which serves the
// result page of 2026-03-22 中山 11R.
class RaceResultViewTest : public test::LoggedUiSandbox {
protected:
    void SetUp() override {
        LoggedUiSandbox::SetUp();
        // The server and the ini file come first, so that both are in place before the store and
        // its client are made.
        ASSERT_TRUE(m_sites.start({sites::Site::Jra}));
        ASSERT_TRUE(m_sites.writeSysHost(IniFilePath(), false));
        m_savedKey = CurRaceKey;
        // Day 20260322, meeting 060208, race 11. The old key is kept because the global outlives
        // the test.
        CurRaceKey = "2026032206020811";
        m_store = std::make_unique<frmDG>(cJRA::Factory(), m_measurer);
        // A plain pointer to a store owned by the fixture, so TearDown has to clear it before the
        // store goes.
        DataForm = m_store.get();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1000, 900);
        m_area->show();
    }
    void TearDown() override {
        LoggedUiSandbox::TearDown();
        // The area is destroyed before the store, taking any view still open with it, so that no
        // view outlives the data it was filled from.
        m_area.reset();
        DataForm = nullptr;
        m_store.reset();
        CurRaceKey = m_savedKey;
        m_sites.stop();
    }
    frmRaceRst* open(const std::string& title) {
        // Not held by a smart pointer: the MDI child window around the view owns it, and closing
        // deletes it. The tests therefore watch it through QPointer.
        auto* view = new frmRaceRst(registry, m_measurer, title, m_area.get());
        RaceRstForm = view;
        view->show();
        return view;
    }
    // Finds a grid by its object name and returns the live one, not a copy; the reference is valid
    // only as long as the view.
    static Grid& grid(frmRaceRst* view, const char* name) {
        auto* g = view->findChild<GridView*>(name);
        if (!g) throw std::runtime_error(std::string("no grid ") + name);
        return g->grid();
    }

    sites::StandInSites m_sites;
    QtTextMeasurer m_measurer;
    std::unique_ptr<frmDG> m_store;
    std::unique_ptr<QMdiArea> m_area;
    std::string m_savedKey;
};

TEST_F(RaceResultViewTest, ShowsTheRealResultPagesOrderAndRefunds) {
    QPointer<frmRaceRst> view = open("中山11R 春雷ステークス");
    EXPECT_EQ(view->windowTitle(), QStringLiteral("レース結果：中山11R 春雷ステークス"));

    // Finishing order: 16 runners under the header, in page order.
    const Grid& order = grid(view, "GridRestLst");
    ASSERT_EQ(order.rows(), 17);
    ASSERT_EQ(order.cols(), 13);
    EXPECT_EQ(order.fixedRows(), 1);
    EXPECT_EQ(order.fixedCols(), 0);
    EXPECT_EQ(order.rowTexts(0),
              (std::vector<std::string>{"着順", "枠", "馬番", "馬名", "騎手", "性齢", "負担", "タイム",
                                        "着差", "上り", "馬体重", "厩舎", "人気"}));
    EXPECT_EQ(order.rowTexts(1),
              (std::vector<std::string>{"1", "5", "10", "ドラゴンウェルズ", "戸崎 圭太", "牡4", "56.0",
                                        "1:10.7", "", "36.8", "482(+4)", "藤原 英昭", "2"}));
    EXPECT_EQ(order.text(2, 3), "ムーヴ");
    EXPECT_EQ(order.text(2, 8), "１ 1/4");
    EXPECT_EQ(order.text(16, 0), "16");
    EXPECT_EQ(order.text(16, 2), "2");
    // The row number can stand for the place because this race has no dead heat and no withdrawn
    // runner.
    for (int r = 1; r <= 16; ++r) {
        EXPECT_EQ(order.text(r, 0), std::to_string(r));
        EXPECT_EQ(order.format(r, 0).foreColor, rgb(0, 0, 0)) << "row " << r;
        EXPECT_EQ(order.format(r, 0).alignment, RaceResultLayout::kAlignCenter);
        EXPECT_EQ(order.format(r, 3).alignment, RaceResultLayout::kAlignGeneral);
        const std::string& bracket = order.text(r, 1);
        // Bracket "5" becomes index 4; the cell must hold a number from 1 to 8, as stoi throws on
        // an empty text.
        const BetColours& colours = kBetColours[std::stoi(bracket) - 1];
        EXPECT_EQ(order.format(r, 1).backColor, colours.back) << "row " << r;
        EXPECT_EQ(order.format(r, 1).foreColor, colours.fore) << "row " << r;
    }
    for (int c = 0; c < 13; ++c) EXPECT_EQ(order.format(0, c).alignment, RaceResultLayout::kAlignCenter);

    // Refunds: three blocks; the longest (単勝, 複勝 ×3, 枠連) gives five data rows.
    const Grid& refunds = grid(view, "GridRest");
    // The header and the five lines of the longest block; the 12 columns are three blocks of four.
    ASSERT_EQ(refunds.rows(), 6);
    ASSERT_EQ(refunds.cols(), 12);
    EXPECT_EQ(refunds.fixedRows(), 1);
    EXPECT_EQ(cells(refunds, 0, 0, 12),
              (std::vector<std::string>{"式別", "組", "払戻金", "人気", "式別", "組", "払戻金", "人気",
                                        "式別", "組", "払戻金", "人気"}));
    // The expected cells by block and line. Shorter blocks are padded with empty lines, since the
    // three share the grid's rows.
    const std::vector<std::vector<std::string>> blocks[3] = {
        {{"単勝", "10", "400円", "2番人気"},
         {"複勝", "10", "180円", "2番人気"},
         {"複勝", "11", "620円", "11番人気"},
         {"複勝", "4", "440円", "7番人気"},
         {"枠連", "5-6", "1,880円", "10番人気"}},
        {{"馬連", "10-11", "8,450円", "28番人気"},
         {"ワイド", "10-11", "2,350円", "28番人気"},
         {"ワイド", "4-10", "1,610円", "17番人気"},
         {"ワイド", "4-11", "4,580円", "52番人気"},
         {"", "", "", ""}},
        {{"馬単", "10-11", "13,990円", "51番人気"},
         {"３連複", "4-10-11", "33,120円", "108番人気"},
         {"３連単", "10-11-4", "186,600円", "592番人気"},
         {"", "", "", ""},
         {"", "", "", ""}},
    };
    for (int b = 0; b < 3; ++b) {
        for (int k = 1; k <= 5; ++k) {
            const std::vector<std::string>& expected = blocks[b][static_cast<size_t>(k - 1)];
            EXPECT_EQ(cells(refunds, k, 4 * b, 4), expected) << "block " << b << " row " << k;
            // Padding lines have no bet type, and coloursOf would throw for an empty name.
            if (expected[0].empty()) continue;
            const Grid::CellFormat& f = refunds.format(k, 4 * b);
            EXPECT_EQ(f.backColor, coloursOf(expected[0]).back) << expected[0];
            EXPECT_EQ(f.foreColor, coloursOf(expected[0]).fore) << expected[0];
            EXPECT_EQ(f.alignment, RaceResultLayout::kAlignCenter);
        }
    }

    // Both grids fitted and drawn; the refunds stand 100 twips below the order; the child window
    // sits at the area's top left.
    for (const Grid* g : {&order, &refunds}) {
        EXPECT_TRUE(g->redraw());
        int widths = 0;
        for (int c = 0; c < g->cols(); ++c) {
            EXPECT_GT(g->colWidth(c), 90);
            widths += g->colWidth(c);
        }
        // Sizes are in twips. The grid is 100 wider than its columns and 100 higher than its rows,
        // so the order grid's height is 17 default rows + 100.
        EXPECT_EQ(g->width(), widths + 100);
        EXPECT_EQ(g->height(), g->rows() * Grid::kDefaultRowHeight + 100);
    }
    auto* orderView = view->findChild<GridView*>("GridRestLst");
    auto* refundView = view->findChild<GridView*>("GridRest");
    EXPECT_EQ(orderView->y(), GridView::twipsToPixels(720));
    // The sum is converted as a whole; converting its parts one by one could round to another
    // pixel.
    EXPECT_EQ(refundView->y(), GridView::twipsToPixels(720 + order.height() + 100));
    // The widest of the minimum client width and the two grids decides, so neither grid is cut
    // off.
    EXPECT_EQ(view->width(),
              GridView::twipsToPixels(std::max({frmRaceRst::kClientWidth, order.width(), refunds.width()})));
    EXPECT_GE(view->width(), orderView->x() + orderView->width());
    EXPECT_GE(view->width(), refundView->x() + refundView->width());
    // From top to bottom: 720 above the order grid, the grid itself, a gap of 100, the refunds and
    // 500 below them.
    EXPECT_EQ(view->height(), GridView::twipsToPixels(720 + order.height() + 100 + refunds.height() + 500));
    auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);

    EXPECT_TRUE(boxes.shown().empty());
    const std::vector<std::string> log = logMessages();
    // Only the first two lines are fixed; more may follow from the data fetch.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "[INFO] frmRaceRst:Form_Load");
    EXPECT_EQ(log[1], "[TRACE] frmRaceRst:InitF");
    // Error entries carry "<<" after the method name, as the test of a race without a result
    // shows, so its absence means that nothing failed.
    EXPECT_EQ(logText().find("<<"), std::string::npos) << logText();
}

TEST_F(RaceResultViewTest, CloseButtonUnloadsTheViewAndItsChildWindow) {
    QPointer<frmRaceRst> view = open("");
    EXPECT_EQ(view->windowTitle(), QStringLiteral("レース結果："));
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    // With 0 as second argument FormLdChk only asks whether the form is loaded; with 1, used
    // further down, it unloads it.
    EXPECT_TRUE(FormLdChk("frmRaceRst", 0));

    auto* bar = view->findChild<QToolBar*>("ToBar1");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QAction* close = bar->actions().front();
    EXPECT_EQ(close->data().toString(), QStringLiteral("Close"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("閉じる"));
    EXPECT_TRUE(close->text().isEmpty());
    close->trigger();
    // Closing deletes the windows later, through the event loop, so the pointers may be checked
    // only after this call.
    flushDeletes();
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(sub.isNull());
    EXPECT_EQ(RaceRstForm, nullptr);
    EXPECT_FALSE(FormLdChk("frmRaceRst", 0));
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
    EXPECT_NE(logText().find("[TRACE] frmRaceRst:ToBar1_ButtonClick"), std::string::npos);

    // Unloading through the window list (as the bet window does) closes the child window too; the
    // newest view stays the one in RaceRstForm.
    QPointer<frmRaceRst> first = open("a");
    FormLdChk("frmRaceRst", 1);
    // Opened before the first view's pending deletion has run. When the first then goes, it must
    // not clear RaceRstForm, which already points to the second.
    QPointer<frmRaceRst> second = open("b");
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(RaceRstForm, second.data());
    EXPECT_EQ(m_area->subWindowList().size(), 1);

    // The child window's own close box closes the view with it.
    QPointer<QMdiSubWindow> secondSub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
    ASSERT_FALSE(secondSub.isNull());
    // The other direction: here the outer window is closed and the view inside has to follow and
    // clear the global.
    secondSub->close();
    flushDeletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(secondSub.isNull());
    EXPECT_EQ(RaceRstForm, nullptr);
}

TEST_F(RaceResultViewTest, ARaceWithoutAResultStopsTheSetUpAndIsLogged) {
    CurRaceKey = "2026032206020813";  // no 13th race: the store leaves a one-column grid
    QPointer<frmRaceRst> view = open("中山13R");
    // The failed set-up must not take the window down: it stays open with headers over one blank
    // line in each grid.
    ASSERT_FALSE(view.isNull());
    const Grid& refunds = grid(view, "GridRest");
    EXPECT_EQ(refunds.rows(), 2);
    EXPECT_EQ(refunds.text(0, 0), "式別");
    EXPECT_EQ(refunds.text(1, 0), "");
    EXPECT_TRUE(refunds.redraw());
    // Presented as two empty tables, placed as usual.
    const Grid& order = grid(view, "GridRestLst");
    EXPECT_TRUE(order.redraw());
    EXPECT_EQ(order.rows(), 2);
    EXPECT_EQ(order.text(0, 0), "着順");
    EXPECT_EQ(order.rowTexts(1), std::vector<std::string>(13));
    EXPECT_EQ(view->findChild<GridView*>("GridRest")->y(),
              GridView::twipsToPixels(720 + order.height() + 100));
    // The failure goes to the log alone; no message box may appear.
    EXPECT_NE(logText().find("[ERROR] frmRaceRst:InitF<<"), std::string::npos) << logText();
    EXPECT_TRUE(boxes.shown().empty());
}

// The layout over a hand-made result grid: the cases a real page rarely shows.
class RaceResultLayoutTest : public ::testing::Test {
protected:
    // Adds a full 17-column result row: place in column 2, bracket in 3, horse number in 4, and
    // the weight mark in 8 just before the jockey.
    void runner(const std::string& place, const std::string& waku, const std::string& num,
                const std::string& mark = "") {
        source.addRow({"20260322060208", "03", place, waku, num, "馬" + num, "牝3", "54.0", mark,
                       "騎手" + num, "1:34.5", "", "34.1", "460(-2)", "", "調教師", "4"});
    }
    // Refund rows share the grid with the runners. The bet type stands where a runner has the
    // place, and the amount where it has the horse number, so "210円" there is what keeps the row
    // from counting as a runner.
    void refund(const std::string& type, const std::string& kumi, const std::string& yen) {
        source.addRow({"20260322060208", "03", type, kumi, yen, "1番人気"});
    }
    // Starts with one blank row; addRow appends below it.
    Grid source{1, 17, 0, 0};
    Grid order;
    Grid refunds;
};

TEST_F(RaceResultLayoutTest, BlocksGrowToTheirLongestAndAmountsAreFormatted) {
    // No 枠連; three 複勝 and three ワイド; amounts with and without separators and one that is not
    // an amount.
    refund("単勝", "1", "1230円");
    refund("複勝", "1", "1,230円");
    refund("複勝", "13", "460円");
    refund("複勝", "4", "abc円");
    refund("ワイド", "1-13", "500円");
    refund("ワイド", "1-4", "200円");
    refund("ワイド", "4-13", "900円");
    refund("馬連", "1-13", "1,000円");
    refund("馬単", "1-13", "1,200円");
    refund("３連複", "1-4-13", "1,500円");
    refund("３連単", "1-13-4", "4,000円");
    RaceResultLayout::FillRefundGrid(source, refunds);
    // 単勝 + three 複勝 and 馬連 + three ワイド both make four lines, the third block only three, so the
    // grid has 1 + 4 rows.
    ASSERT_EQ(refunds.rows(), 5);
    // The missing separator is added: "1230円" comes out as "1,230円", the same as an amount that
    // already had one.
    EXPECT_EQ(cells(refunds, 1, 0, 4), (std::vector<std::string>{"単勝", "1", "1,230円", "1番人気"}));
    EXPECT_EQ(cells(refunds, 2, 0, 3), (std::vector<std::string>{"複勝", "1", "1,230円"}));
    EXPECT_EQ(cells(refunds, 3, 0, 3), (std::vector<std::string>{"複勝", "13", "460円"}));
    // An amount that cannot be read is left blank, but its line stays.
    EXPECT_EQ(cells(refunds, 4, 0, 3), (std::vector<std::string>{"複勝", "4", ""}));
    // 馬連 leads its block although it was added after the ワイド rows: the bet type decides the
    // position, not the source order.
    EXPECT_EQ(refunds.text(1, 4), "馬連");
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(refunds.text(k, 4), "ワイド");
    EXPECT_EQ(cells(refunds, 3, 8, 1), (std::vector<std::string>{"３連単"}));
    EXPECT_EQ(cells(refunds, 4, 8, 4), (std::vector<std::string>(4)));

    // Dead heats adding 馬単 and ３連単 lines make block 3 the longest: six rows.
    refund("馬単", "13-1", "2,400円");
    refund("３連単", "13-1-4", "8,000円");
    refund("３連単", "13-4-1", "9,000円");
    RaceResultLayout::FillRefundGrid(source, refunds);
    // Two 馬単, one ３連複 and three ３連単 make six lines plus the header. The same target grid is filled
    // again and has to grow.
    ASSERT_EQ(refunds.rows(), 7);
    // Added near the end of the source, yet placed directly below the first 馬単: lines of one type
    // stay together, in source order.
    EXPECT_EQ(cells(refunds, 2, 8, 3), (std::vector<std::string>{"馬単", "13-1", "2,400円"}));
    EXPECT_EQ(refunds.text(6, 8), "３連単");
    EXPECT_EQ(refunds.text(6, 9), "13-4-1");
    // The first block still has four lines, so its part of row 5 is padding.
    EXPECT_EQ(refunds.text(5, 0), "");
}

TEST_F(RaceResultLayoutTest, RunnersAreRowsWithAHorseNumberFrom1To18) {
    runner("1", "1", "1");
    runner("取消", "5", "9");
    runner("2", "2", "4", "▲");
    runner("除外", "4", "7");
    // Refused one by one: 0 and 19 lie just outside the range, and the others are no whole
    // numbers.
    for (const char* notRunner : {"0", "19", "abc", "", "1.5"}) runner("3", "3", notRunner);
    refund("単勝", "1", "210円");
    RaceResultLayout::FillFinishGrid(source, order);
    // The header and the four runners. 取消 and 除外 count because their horse numbers are valid,
    // whatever the place says.
    ASSERT_EQ(order.rows(), 5);
    EXPECT_EQ(order.text(1, 2), "1");
    EXPECT_EQ(cells(order, 2, 0, 3), (std::vector<std::string>{"取消", "5", "9"}));
    // A place that is not a number is written in red, a numeric one in black.
    EXPECT_EQ(order.format(2, 0).foreColor, rgb(255, 0, 0));
    EXPECT_EQ(order.format(1, 0).foreColor, rgb(0, 0, 0));
    // The weight mark is put in front of the jockey's name, as the finish grid has no column for
    // it.
    EXPECT_EQ(order.text(3, 4), "▲騎手4");
    EXPECT_EQ(order.format(4, 0).foreColor, rgb(255, 0, 0));
    EXPECT_EQ(order.format(2, 1).backColor, rgb(255, 255, 0));

    // No runner at all: the header and one empty line.
    Grid onlyRefunds{1, 17, 0, 0};
    onlyRefunds.addRow({"20260322060208", "03", "単勝", "1", "210円", "1番人気"});
    RaceResultLayout::FillFinishGrid(onlyRefunds, order);
    // The target still held five rows from the fill above, so this also shows that old runners are
    // removed.
    EXPECT_EQ(order.rows(), 2);
    EXPECT_EQ(order.rowTexts(1), std::vector<std::string>(13));

    // Not a result grid: laid out, then refused.
    Grid cleared{1, 1, 0, 0};
    // A single column cannot hold a result. The exception comes only after the header and the
    // blank line are in place, so the caller still has a grid it can show.
    EXPECT_THROW(RaceResultLayout::FillFinishGrid(cleared, order), std::runtime_error);
    EXPECT_EQ(order.rows(), 2);
    EXPECT_EQ(order.text(0, 0), "着順");
}

}  // namespace
}  // namespace kestrova
