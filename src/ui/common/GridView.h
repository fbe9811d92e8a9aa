#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>

#include "core/Grid.h"

namespace kestrova {

// Shows a kestrova::Grid: its texts, cell colours and fonts, column widths and row heights
// (twips, 15 per pixel). Fixed rows and columns are painted as headers (grey). The grid stays the
// table the window's logic works on; the view follows it whenever it changes with redraw on.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(Grid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    Grid& grid() { return m_grid; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Re-reads the whole grid (called on every change notification; while held, once the last
    // hold ends).
    void refresh();
    // While held, the grid's changes are not passed on: the views are brought up to date once,
    // when the last hold ends, if the grid changed meanwhile. Until then they show the grid as
    // it was, and must not be asked about it (no window event may run).
    void hold() { ++m_held; }
    void release();
    // With line breaks on, a cell's CR LF pairs show as line breaks (titles written one
    // character per line).
    void setLineBreaks(bool on) { m_lineBreaks = on; }

signals:
    void gridChanged();

private:
    Grid& m_grid;
    std::weak_ptr<const char> m_gridAlive;
    bool m_lineBreaks = false;
    int m_held = 0;
    bool m_changedWhileHeld = false;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(Grid& grid, QWidget* parent = nullptr);

    Grid& grid() { return m_model->grid(); }
    GridModel* gridModel() const { return m_model; }
    // Holds the view's refreshes for a scope (GridModel::hold): many changes of the grid reach
    // the view as one.
    class RefreshHold {
    public:
        explicit RefreshHold(GridView& view) : m_model(*view.m_model) { m_model.hold(); }
        ~RefreshHold() { m_model.release(); }
        RefreshHold(const RefreshHold&) = delete;
        RefreshHold& operator=(const RefreshHold&) = delete;

    private:
        GridModel& m_model;
    };
    // Applies the grid's column widths and row heights to the view.
    void applySizes();
    // Lays the cells out now instead of at the next round of events, where the view would paint
    // all of them once more: for a view whose window is about to be painted with it.
    void layOutNow();
    // Word wrap: cell texts wrap and their CR LF pairs break lines (off by default).
    void setGridWordWrap(bool on);

    static int twipsToPixels(int twips) { return (twips + 7) / 15; }

    // The tooltip shown over the grid, as the grid control's ToolTipText: a handler of
    // cellHovered sets it for the cell under the pointer; "" shows none.
    void setToolTipText(const QString& text) { m_toolTipText = text; }
    const QString& toolTipText() const { return m_toolTipText; }

    // The grid's fixed rows and columns are its headers: they stay in view, the rows at the top
    // when the table scrolls up and down, the columns at the left when it scrolls sideways, and
    // the table then scrolls by pixels in that direction, so that its cells slide under them.
    // Unless set here, the counts follow the grid's fixed rows and columns.
    // Keeps the first `count` columns in view when the table scrolls sideways (0: none).
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    // Keeps the first `count` rows in view when the table scrolls up and down (0: none).
    void setFrozenRows(int count);
    int frozenRows() const { return m_frozenRowCount; }
    // The cell shown at a point of the viewport: over the frozen rows and columns, theirs.
    QModelIndex indexAt(const QPoint& pos) const override;
    // The width the view asks of its layout, whatever its columns hold now (0: the default ask).
    void setWidthHint(int pixels);
    QSize sizeHint() const override;

signals:
    // The pointer moved onto a cell (mouse tracking is on); the tooltip is cleared first.
    void cellHovered(int row, int col);
    // The grid's current cell follows the click before these are emitted.
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // A click on a cell of the fixed (header) rows; the grid's current column is the column.
    void headerClicked(int col);
    // The secondary button pressed on a cell: the grid's current cell is moved to it first.
    // globalPos is where the mouse is, for a pop-up menu.
    void cellRightPressed(int row, int col, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellEvent(const QModelIndex& index, bool doubleClick);
    void rightPress(const QModelIndex& index, QPoint globalPos);
    // The frozen counts as the grid has them, where they were not set.
    void followFixed();
    void frozenColumnsTo(int count);
    void frozenRowsTo(int count);
    // Each pane takes the rows and columns of its part, sized as the table's (every row: call
    // when the grid changed), then placePanes.
    void placeFrozen();
    // Each pane over its part of the viewport, scrolled as the table (cheap: on every resize).
    void placePanes();
    // A row or column of the table changed size: the panes showing it follow.
    void sectionResized(Qt::Orientation orientation, int logical, int size);
    int frozenWidth() const;
    int frozenHeight() const;
    // A second view of the same model laid over a part of this one (the frozen panes).
    QTableView* makeOverlay(const QString& name);
    // Takes a pane out of sight at once; it is deleted once the event that dropped it is over.
    static void dropOverlay(QTableView*& overlay);
    QTableView* overlayOf(QObject* viewport) const;
    void showToolTip(const QPoint& globalPos, QWidget* over);

    GridModel* m_model;
    QString m_toolTipText;
    QTableView* m_frozen = nullptr;        // the frozen columns, all rows
    QTableView* m_frozenTop = nullptr;     // the frozen rows, all columns
    QTableView* m_frozenCorner = nullptr;  // where the two meet
    int m_frozenCount = 0;
    int m_frozenRowCount = 0;
    bool m_columnsSet = false;  // set by setFrozenColumns, else the grid's fixed columns
    bool m_rowsSet = false;     // set by setFrozenRows, else the grid's fixed rows
    int m_widthHint = 0;
};

}  // namespace kestrova
