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
