// The purchase list's title row above every row scrolled to, its clicks there, and its columns
// through changes of the window's height.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/purchase/ListColumnsFit.h"
#include "ui_purchase/PurchaseWindowFixture.h"

namespace kestrova::test {
namespace {

using namespace kaime;

class BetWindowListTitlesTest : public PurchaseWindowTest {
protected:
    // `count` 馬連 rows, their odds in no order.
    static void putList(frmKaime* w, int count) {
        std::vector<ListRow> rows;
        for (int i = 0; i < count; ++i) {
            const int tenths = 11 + (i * 7919) % 9000;
            rows.push_back(
                {"3", "馬連", "01－02", std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)});
        }
        putRows(w, rows);
        w->purchaseList().GridKaimeLstAdj();
    }
    static GridView* listView(frmKaime* w) { return w->findChild<GridView*>(QStringLiteral("GridKaimeLst")); }
    // The title strip of the list as it shows (the viewport's top, one row high).
    static QRect titleStrip(GridView* view) {
        return QRect(view->viewport()->pos(), QSize(view->viewport()->width(), view->rowHeight(0)));
    }
    // A press of a button at a point of the list's viewport, on whatever shows there.
    static void clickAt(GridView* view, QPoint inViewport, Qt::MouseButton button) {
        const QPoint inView = view->viewport()->mapTo(view, inViewport);
        QWidget* target = view->childAt(inView);
        ASSERT_NE(target, nullptr);
        const QPoint at = target->mapFrom(view, inView);
        if (button == Qt::LeftButton) {
            QTest::mouseClick(target, button, {}, at);
            return;
        }
        QTest::mousePress(target, button, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menu);
        QTest::mouseRelease(target, button, {}, at);
    }
    static std::vector<double> odds(const Grid& g) {
        std::vector<double> out;
        for (int r = 1; r < g.rows(); ++r) out.push_back(std::stod(g.text(r, kOdds)));
        return out;
    }
};

// A list of 200 bets scrolled to its end shows the titles it shows at its top, and its last row
// whole below them.
TEST_F(BetWindowListTitlesTest, TheTitleRowStaysAboveTheLastRows) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    putList(w, 200);
    GridView* view = listView(w);
    ASSERT_NE(view, nullptr);
    const QImage atTop = view->grab(titleStrip(view)).toImage();
    view->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(view->verticalScrollBar()->value() > 0, 5000);
    ASSERT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->grab(titleStrip(view)).toImage(), atTop);
    const QRect last = view->visualRect(view->model()->index(200, kKumi));
    EXPECT_TRUE(view->viewport()->rect().contains(last));
    EXPECT_GE(last.top(), view->rowHeight(0));
    for (int col : {kNo, kSikiName, kKumi, kOdds, kNinki, kStake, kExpected, kFinalOdds, kPayout, kBalance}) {
        const QRect cell = view->visualRect(view->model()->index(0, col));
        const QModelIndex shown = view->indexAt(QPoint(cell.center().x(), view->rowHeight(0) / 2));
        EXPECT_EQ(shown.row(), 0) << col;
        EXPECT_EQ(shown.column(), col);
    }
}

// Scrolled down, a click on the title オッズ sorts the list by odds, up then down, and the list
// goes back to its first row; a right click on a title brings up no menu and also goes back up.
TEST_F(BetWindowListTitlesTest, AClickOnTheTitleOfAScrolledListSorts) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    putList(w, 200);
    GridView* view = listView(w);
    ASSERT_NE(view, nullptr);
    const auto titlePoint = [&](int col) {
        const QRect cell = view->visualRect(view->model()->index(0, col));
        return QPoint(cell.center().x(), view->rowHeight(0) / 2);
    };
    const struct {
        Qt::MouseButton button;
        int col;
        bool ascending, descending;
    } clicks[] = {{Qt::LeftButton, kOdds, true, false},
                  {Qt::LeftButton, kOdds, false, true},
                  {Qt::RightButton, kSikiName, false, true}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::to_string(&c - clicks));
        view->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(view->verticalScrollBar()->value() > 0, 5000);
        ASSERT_NO_FATAL_FAILURE(clickAt(view, titlePoint(c.col), c.button));
        const std::vector<double> after = odds(w->purchaseGrid());
        EXPECT_EQ(std::is_sorted(after.begin(), after.end()), c.ascending);
        EXPECT_EQ(std::is_sorted(after.rbegin(), after.rend()), c.descending);
        QTRY_COMPARE_WITH_TIMEOUT(view->verticalScrollBar()->value(), 0, 5000);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

// The list's height changing, and with it the vertical scroll bar coming and going, changes no
// column's width: the room of the bar is kept for it, at every width of the window, the one where
// the values fit beside the bar's room only without it included.
TEST_F(BetWindowListTitlesTest, AChangeOfHeightNeverNarrowsAColumn) {
    frmKaime* w = openShown();
    ASSERT_NE(w, nullptr);
    putList(w, 24);
    Grid& g = w->purchaseGrid();
    for (int r = 1; r < g.rows(); ++r) {
        g.setText(r, kOdds, "14539.8");
        g.setText(r, kNinki, "3142");
        g.setText(r, kStake, "100,000");
        g.setText(r, kExpected, "1,453,980,000");
    }
    w->purchaseList().GridKaimeLstAdj();
    GridView* view = listView(w);
    ASSERT_NE(view, nullptr);
    const int tall = 1000, low = 560;
    w->resize(w->width(), tall);
    QTRY_VERIFY_WITH_TIMEOUT(!view->verticalScrollBar()->isVisible(), 5000);
    // The width the columns ask for, and the window's width at which the viewport holds them and
    // half a scroll bar more.
    int wanted = 0;
    for (int c = 0; c < g.cols(); ++c)
        if (!view->isColumnHidden(c)) wanted += GridView::twipsToPixels(g.colWidth(c));
    const int bar = view->verticalScrollBar()->sizeHint().width();
    const int edge = w->width() + wanted + bar / 2 - view->viewport()->width();
    for (int width : {edge, edge - 2 * bar, edge + 2 * bar, 1600}) {
        SCOPED_TRACE(width);
        w->resize(width, tall);
        QTRY_VERIFY_WITH_TIMEOUT(w->width() == width && !view->verticalScrollBar()->isVisible(), 5000);
        std::vector<int> widths;
        int total = 0;
        for (int c = 0; c < g.cols(); ++c) {
            widths.push_back(view->columnWidth(c));
            total += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
        }
        EXPECT_LE(total, view->viewport()->width() - bar);
        for (int pass = 0; pass < 2; ++pass) {
            w->resize(width, low);
            QTRY_VERIFY_WITH_TIMEOUT(view->verticalScrollBar()->isVisible(), 5000);
            for (int c = 0; c < g.cols(); ++c) EXPECT_EQ(view->columnWidth(c), widths[c]) << g.text(0, c);
            w->resize(width, tall);
            QTRY_VERIFY_WITH_TIMEOUT(!view->verticalScrollBar()->isVisible(), 5000);
            for (int c = 0; c < g.cols(); ++c) EXPECT_EQ(view->columnWidth(c), widths[c]) << g.text(0, c);
        }
    }
}

}  // namespace
}  // namespace kestrova::test
