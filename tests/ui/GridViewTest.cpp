#include <gtest/gtest.h>
#include <QScrollBar>
#include <QTest>

#include <QBrush>
#include <QFont>
#include <memory>

#include "core/Grid.h"
#include "ui/common/GridView.h"

namespace kestrova {
namespace {

TEST(GridView, FollowsTheGridsTextsColoursAndSizes) {
    Grid grid(2, 3, 1, 0);
    grid.setText(0, 0, "馬番");
    grid.setColWidth(1, 0);      // a hidden key column
    grid.setColWidth(2, 1500);   // 100 px
    GridView view(grid);
    EXPECT_EQ(view.model()->rowCount(), 2);
    EXPECT_TRUE(view.isColumnHidden(1));
    EXPECT_EQ(view.columnWidth(2), 100);

    grid.addRow({"01", "key", "ディープ"});
    auto& f = grid.mutableFormat(2, 2);
    f.backColor = 0x0000FF;  // red, in the grid's RGB order
    f.bold = true;
    grid.setText(2, 2, "ディープ");  // a change with redraw on refreshes the view
    EXPECT_EQ(view.model()->rowCount(), 3);
    const QModelIndex cell = view.model()->index(2, 2);
    EXPECT_EQ(cell.data().toString(), QString::fromUtf8("ディープ"));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());

    // Changes with redraw off show when it is switched back on.
    grid.setRedraw(false);
    grid.setRows(1);
    EXPECT_EQ(view.model()->rowCount(), 1);  // the model reads the grid itself
    grid.setRedraw(true);
    EXPECT_EQ(view.model()->rowCount(), 1);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(GridView, AViewMayOutliveItsGrid) {
    // A window's grid member dies before the window's child views do.
    auto grid = std::make_unique<Grid>(2, 2, 1, 0);
    auto view = std::make_unique<GridView>(*grid);
    const auto alive = grid->lifetime();
    Grid copy = *grid;
    EXPECT_FALSE(alive.expired());
    EXPECT_NE(copy.lifetime().lock(), alive.lock()) << "a copy has its own lifetime";
    grid.reset();
    EXPECT_TRUE(alive.expired());
    view.reset();  // must not touch the destroyed grid
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(GridView, HeaderClicksRightPressesAndFrozenColumns) {
    Grid g(5, 8, 1, 4);
    for (int c = 0; c < 8; ++c) {
        g.setColWidth(c, 600);
        for (int r = 0; r < 5; ++r) g.setText(r, c, std::to_string(r) + "/" + std::to_string(c));
    }
    GridView v(g);
    v.resize(420, 200);
    v.setFrozenColumns(4);
    v.show();
    int header = -1, pressedRow = -1, pressedCol = -1, currentRowAtPress = -1;
    QObject::connect(&v, &GridView::headerClicked, [&](int c) { header = c; });
    QObject::connect(&v, &GridView::cellRightPressed, [&](int r, int c, QPoint) {
        pressedRow = r;
        pressedCol = c;
        currentRowAtPress = g.row();
    });
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(v.model()->index(0, 6)).center());
    EXPECT_EQ(header, 6);
    EXPECT_EQ(g.col(), 6);
    header = -1;
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(v.model()->index(2, 6)).center());
    EXPECT_EQ(header, -1);  // a data cell is no header
    QTest::mousePress(v.viewport(), Qt::RightButton, {}, v.visualRect(v.model()->index(3, 5)).center());
    EXPECT_EQ(pressedRow, 3);
    EXPECT_EQ(pressedCol, 5);
    EXPECT_EQ(currentRowAtPress, 3);  // the current cell moved first
    auto* frozen = v.findChild<QTableView*>(QStringLiteral("frozenColumns"));
    ASSERT_NE(frozen, nullptr);
    EXPECT_FALSE(frozen->isColumnHidden(3));
    EXPECT_TRUE(frozen->isColumnHidden(4));
    EXPECT_EQ(frozen->width(), 4 * GridView::twipsToPixels(600));
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    EXPECT_EQ(frozen->geometry().left(), v.frameWidth());  // it stays at the left edge
}

// Two title rows (the first hidden) and three frozen columns over a table that scrolls both
// ways: the titles stay on top when it scrolls down, the frozen columns on the left when it
// scrolls sideways, and the corner stays put; clicks there reach the table's cells.
TEST(GridView, FrozenRowsAndColumnsStayInViewBothWays) {
    Grid g(40, 30, 2, 3);
    for (int c = 0; c < 30; ++c) {
        g.setColWidth(c, 900);
        for (int r = 0; r < 40; ++r) g.setText(r, c, std::to_string(r) + "/" + std::to_string(c));
    }
    g.setRowHeight(0, 0);
    g.setRowHeight(1, 1500);
    GridView v(g);
    v.resize(500, 300);
    v.setFrozenRows(2);
    v.setFrozenColumns(3);
    v.show();
    auto* top = v.findChild<QTableView*>(QStringLiteral("frozenRows"));
    auto* left = v.findChild<QTableView*>(QStringLiteral("frozenColumns"));
    auto* corner = v.findChild<QTableView*>(QStringLiteral("frozenCorner"));
    ASSERT_TRUE(top && left && corner);
    const int titleHeight = GridView::twipsToPixels(1500), keyWidth = 3 * GridView::twipsToPixels(900);
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
    ASSERT_GT(v.verticalScrollBar()->value(), 0);
    ASSERT_GT(v.horizontalScrollBar()->value(), 0);
    const int f = v.frameWidth();
    // Each pane where it belongs, the size of what it holds.
    EXPECT_EQ(top->geometry(), QRect(f, f, v.viewport()->width(), titleHeight));
    EXPECT_EQ(left->geometry(), QRect(f, f, keyWidth, v.viewport()->height()));
    EXPECT_EQ(corner->geometry(), QRect(f, f, keyWidth, titleHeight));
    // The titles scroll sideways with the table, never down; the frozen columns down, never sideways.
    EXPECT_EQ(top->horizontalScrollBar()->value(), v.horizontalScrollBar()->value());
    EXPECT_EQ(top->verticalScrollBar()->value(), 0);
    EXPECT_EQ(left->verticalScrollBar()->value(), v.verticalScrollBar()->value());
    EXPECT_EQ(left->horizontalScrollBar()->value(), 0);
    const struct {
        QTableView* pane;
        int row, col;
        bool shown;
    } cells[] = {{top, 1, 29, true},   {top, 0, 29, false},   {top, 2, 29, false},  {left, 39, 2, true},
                 {left, 39, 3, false}, {corner, 1, 0, true},  {corner, 1, 3, false}, {corner, 2, 0, false}};
    for (const auto& c : cells) {
        const bool hidden = c.pane->isRowHidden(c.row) || c.pane->isColumnHidden(c.col);
        EXPECT_EQ(!hidden, c.shown) << c.pane->objectName().toStdString() << " " << c.row << "/" << c.col;
    }
    // The last title cell shows at the right edge over the scrolled table, and a click on it is a
    // header click of that column; a click on a frozen cell of the last row moves the current cell.
    int header = -1;
    QObject::connect(&v, &GridView::headerClicked, [&](int c) { header = c; });
    const QRect lastTitle = top->visualRect(v.model()->index(1, 29));
    ASSERT_TRUE(top->viewport()->rect().contains(lastTitle.center()));
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, lastTitle.center());
    EXPECT_EQ(header, 29);
    const int scrolledDown = v.verticalScrollBar()->value();
    QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, left->visualRect(v.model()->index(39, 1)).center());
    EXPECT_EQ(g.row(), 39);
    EXPECT_EQ(g.col(), 1);
    // Clicking a title does not scroll the table back up.
    QTest::mouseClick(corner->viewport(), Qt::LeftButton, {}, corner->visualRect(v.model()->index(1, 1)).center());
    EXPECT_EQ(v.verticalScrollBar()->value(), scrolledDown);
    v.setFrozenRows(0);
    EXPECT_EQ(v.findChild<QTableView*>(QStringLiteral("frozenRows")), nullptr);
    EXPECT_EQ(v.findChild<QTableView*>(QStringLiteral("frozenCorner")), nullptr);
}

}  // namespace
}  // namespace kestrova

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include "core/Clipboard.h"
#include "ui/common/QtClipboardService.h"

namespace kestrova {
namespace {

TEST(GridView, HoveringACellAsksForItsTooltip) {
    Grid grid(3, 3, 1, 0);
    GridView view(grid);
    view.resize(300, 200);
    view.show();
    view.setToolTipText("stale");
    std::vector<std::pair<int, int>> hovered;
    QObject::connect(&view, &GridView::cellHovered, [&](int r, int c) {
        EXPECT_TRUE(view.toolTipText().isEmpty());  // cleared before each hover
        hovered.emplace_back(r, c);
        view.setToolTipText(r == 2 ? "comment" : "");
    });
    const QRect cell = view.visualRect(view.model()->index(2, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(cell.center()), view.viewport()->mapToGlobal(QPointF(cell.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    ASSERT_EQ(hovered.size(), 1u);
    EXPECT_EQ(hovered[0], std::make_pair(2, 1));
    EXPECT_EQ(view.toolTipText(), "comment");
}

TEST(QtClipboard, SetsPlainText) {
    QtClipboardService clipboard;
    SetClipboardService(&clipboard);
    EXPECT_TRUE(ClipboardSetText("中京11\r\n合計 1000円\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("中京11\r\n合計 1000円\r\n"));
    SetClipboardService(nullptr);
    EXPECT_FALSE(ClipboardSetText("x"));
}

TEST(GridView, WordWrapBreaksTitlesWrittenOneCharacterPerLine) {
    Grid grid(2, 2, 1, 0);
    grid.setText(0, 1, "激\r\n走");
    GridView view(grid);
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), QString::fromUtf8("激\r\n走"));
    view.setGridWordWrap(true);
    EXPECT_TRUE(view.wordWrap());
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), QString::fromUtf8("激\n走"));
    // A row of height 0 (a hidden code row) is not shown.
    grid.setRowHeight(0, 0);
    view.applySizes();
    EXPECT_TRUE(view.isRowHidden(0));
    EXPECT_FALSE(view.isRowHidden(1));
}

}  // namespace
}  // namespace kestrova

#include <QWheelEvent>

namespace kestrova {
namespace {

// A table of `rows` x `cols` cells written "row/col", every column 60 px wide.
Grid NumberedGrid(int rows, int cols, int fixedRows, int fixedCols) {
    Grid g(rows, cols, fixedRows, fixedCols);
    for (int c = 0; c < cols; ++c) {
        g.setColWidth(c, 900);
        for (int r = 0; r < rows; ++r) g.setText(r, c, std::to_string(r) + "/" + std::to_string(c));
    }
    return g;
}

// The widget a click at a point of the view reaches, and the point in it.
std::pair<QWidget*, QPoint> HitAt(GridView& v, QPoint inViewport) {
    const QPoint inView = v.viewport()->mapTo(&v, inViewport);
    QWidget* target = v.childAt(inView);
    return {target, target ? target->mapFrom(&v, inView) : QPoint()};
}

// Without being told, a view keeps the grid's fixed rows and columns in view, whatever the table
// scrolls to: they are its headers. The panes come and go with the grid's counts.
TEST(GridView, TheGridsFixedRowsAndColumnsStayInViewAsItsHeaders) {
    const struct { int fixedRows, fixedCols; } cases[] = {{1, 0}, {0, 1}, {1, 4}, {2, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fixedRows) + " fixed rows, " + std::to_string(c.fixedCols) +
                     " fixed cols");
        Grid g = NumberedGrid(200, 30, c.fixedRows, c.fixedCols);
        GridView v(g);
        v.resize(500, 300);
        v.show();
        EXPECT_EQ(v.frozenRows(), c.fixedRows);
        EXPECT_EQ(v.frozenColumns(), c.fixedCols);
        v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
        v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
        ASSERT_GT(v.verticalScrollBar()->value(), 0);
        ASSERT_GT(v.horizontalScrollBar()->value(), 0);
        const int rowHeight = v.rowHeight(0), colWidth = v.columnWidth(0);
        // What shows at the top left, at the top right and at the bottom left of the viewport.
        const QPoint topLeft(colWidth / 2, rowHeight / 2);
        const QPoint topRight(v.viewport()->width() - colWidth / 2, c.fixedRows * rowHeight - rowHeight / 2);
        const QPoint bottomLeft(c.fixedCols * colWidth - colWidth / 2,
                                v.viewport()->height() - rowHeight / 2);
        const QModelIndex atTopLeft = v.indexAt(topLeft);
        EXPECT_EQ(atTopLeft.row() < c.fixedRows, c.fixedRows > 0);
        EXPECT_EQ(atTopLeft.column() < c.fixedCols, c.fixedCols > 0);
        if (c.fixedRows > 0) {
            EXPECT_EQ(v.indexAt(topRight).row(), c.fixedRows - 1);
            EXPECT_EQ(v.indexAt(topRight).column(), 29);
        }
        if (c.fixedCols > 0) {
            EXPECT_EQ(v.indexAt(bottomLeft).row(), 199);
            EXPECT_EQ(v.indexAt(bottomLeft).column(), c.fixedCols - 1);
        }
        // A click reaches what shows there: a title of the last column is a header click of it.
        int header = -1;
        QObject::connect(&v, &GridView::headerClicked, [&](int col) { header = col; });
        const auto [target, at] = HitAt(v, c.fixedRows > 0 ? topRight : topLeft);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_EQ(header, c.fixedRows > 0 ? 29 : -1);
        EXPECT_EQ(g.row(), c.fixedRows > 0 ? c.fixedRows - 1 : v.indexAt(topLeft).row());
    }
}

TEST(GridView, FrozenPanesFollowTheGridsCountsAndTheTablesSizes) {
    Grid g = NumberedGrid(100, 20, 1, 0);
    GridView v(g);
    v.resize(400, 300);
    v.show();
    const auto pane = [&](const char* name) -> QTableView* {
        auto* p = v.findChild<QTableView*>(QString::fromUtf8(name));
        return p && p->isVisibleTo(&v) ? p : nullptr;
    };
    ASSERT_NE(pane("frozenRows"), nullptr);
    EXPECT_EQ(pane("frozenColumns"), nullptr);
    g.setFixedCols(2);
    g.setText(0, 0, "Ｎｏ");  // a change with redraw on reaches the view
    ASSERT_NE(pane("frozenColumns"), nullptr);
    ASSERT_NE(pane("frozenCorner"), nullptr);
    // A column or row sized by the view's owner is sized so in the panes, and they fit around it.
    v.setColumnWidth(1, 90);
    v.setColumnWidth(5, 33);
    v.setRowHeight(0, 40);
    EXPECT_EQ(pane("frozenColumns")->columnWidth(1), 90);
    EXPECT_EQ(pane("frozenColumns")->width(), v.columnWidth(0) + 90);
    EXPECT_EQ(pane("frozenRows")->columnWidth(5), 33);
    EXPECT_EQ(pane("frozenRows")->height(), 40);
    EXPECT_EQ(pane("frozenCorner")->size(), QSize(v.columnWidth(0) + 90, 40));
    // A vertical scroll bar narrows the viewport: the title pane never covers the bar.
    QTRY_VERIFY_WITH_TIMEOUT(v.verticalScrollBar()->isVisible(), 5000);
    EXPECT_EQ(pane("frozenRows")->width(), v.viewport()->width());
    g.setRows(3);
    QTRY_VERIFY_WITH_TIMEOUT(!v.verticalScrollBar()->isVisible(), 5000);
    EXPECT_EQ(pane("frozenRows")->width(), v.viewport()->width());
    // The grid losing its fixed rows and columns takes the panes away; a count set by the view's
    // owner stays whatever the grid says.
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setText(0, 0, "x");
    EXPECT_EQ(pane("frozenRows"), nullptr);
    EXPECT_EQ(pane("frozenColumns"), nullptr);
    v.setFrozenRows(1);
    g.setText(0, 0, "y");
    EXPECT_EQ(v.frozenRows(), 1);
    EXPECT_NE(pane("frozenRows"), nullptr);
}

// Moving the current cell up or left, by the keys or by the program, never leaves it under the
// frozen rows or columns; the wheel over a pane scrolls the table, and the menu asked over a title
// is asked for that title.
TEST(GridView, KeysWheelAndMenuOverTheFrozenPanes) {
    Grid g = NumberedGrid(200, 30, 1, 2);
    GridView v(g);
    v.resize(500, 300);
    v.show();
    v.setFocus();
    const int titleHeight = v.rowHeight(0), keyWidth = v.columnWidth(0) + v.columnWidth(1);
    v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
    v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum());
    // The first row and column in full sight, below and right of the panes.
    const QModelIndex seen =
        v.indexAt(QPoint(keyWidth + v.columnWidth(2) + 2, titleHeight + v.rowHeight(1) + 2));
    ASSERT_TRUE(seen.isValid());
    ASSERT_GE(seen.row(), 1);
    ASSERT_GE(seen.column(), 2);
    v.setCurrentIndex(seen);
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(&v, Qt::Key_Up);
        QTest::keyClick(&v, Qt::Key_Left);
        const QRect cell = v.visualRect(v.currentIndex());
        EXPECT_GE(cell.top(), titleHeight) << press;
        EXPECT_GE(cell.left(), keyWidth) << press;
        EXPECT_EQ(v.indexAt(cell.center()), v.currentIndex()) << press;
    }
    EXPECT_EQ(v.currentIndex().row(), seen.row() - 3);

    auto* top = v.findChild<QTableView*>(QStringLiteral("frozenRows"));
    ASSERT_NE(top, nullptr);
    const int before = v.verticalScrollBar()->value();
    const QPointF at(top->viewport()->width() / 2.0, titleHeight / 2.0);
    QWheelEvent wheel(at, top->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(top->viewport(), &wheel);
    EXPECT_LT(v.verticalScrollBar()->value(), before);
    EXPECT_EQ(top->verticalScrollBar()->value(), 0);

    v.setContextMenuPolicy(Qt::CustomContextMenu);
    QModelIndex asked;
    QObject::connect(&v, &QWidget::customContextMenuRequested,
                     [&](const QPoint& p) { asked = v.indexAt(p); });
    const QPoint onTitle(v.viewport()->width() - 5, titleHeight / 2);
    const auto [target, point] = HitAt(v, onTitle);
    ASSERT_NE(target, nullptr);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
    QApplication::sendEvent(target, &menu);
    EXPECT_EQ(asked.row(), 0);
    EXPECT_EQ(asked.column(), v.indexAt(onTitle).column());
    EXPECT_GE(asked.column(), 2);
}

}  // namespace
}  // namespace kestrova
