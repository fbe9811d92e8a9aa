#include "ui/common/GridView.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace kestrova {

namespace {
QColor fromRgb(uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
}  // namespace

GridModel::GridModel(Grid& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_gridAlive(grid.lifetime()) {
    m_grid.setChangeListener([this] { refresh(); });
}

// A window's grid member can be destroyed before the window's child views: then there is no
// listener left to remove.
GridModel::~GridModel() {
    if (!m_gridAlive.expired()) m_grid.setChangeListener({});
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid.rows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid.cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row(), c = index.column();
    const auto& f = m_grid.format(r, c);
    const bool fixed = r < m_grid.fixedRows() || c < m_grid.fixedCols();
    switch (role) {
        case Qt::DisplayRole: {
            QString text = QString::fromStdString(m_grid.text(r, c));
            if (m_lineBreaks) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return text;
        }
        case Qt::BackgroundRole:
            if (f.backColor != Grid::kDefaultColor) return QBrush(fromRgb(f.backColor));
            if (fixed) return QBrush(QColor(0xE0, 0xE0, 0xE0));
            return {};
        case Qt::ForegroundRole:
            if (f.foreColor != Grid::kDefaultColor) return QBrush(fromRgb(f.foreColor));
            return {};
        case Qt::FontRole: {
            if (!f.bold && !f.italic && f.fontName.empty() && f.fontSize <= 0) return {};
            QFont font;
            if (!f.fontName.empty()) font.setFamily(QString::fromStdString(f.fontName));
            if (f.fontSize > 0) font.setPointSizeF(f.fontSize);
            font.setBold(f.bold);
            font.setItalic(f.italic);
            return font;
        }
        case Qt::TextAlignmentRole: {
            const int a = f.alignment >= 0 ? f.alignment : m_grid.colAlignment(c);
            // Grid alignments as the grid control numbers them: 0-2 left, 3-5 centre, 6-8 right
            // (top/middle/bottom), 9 general (left); 0, also the default, keeps the text vertically centred.
            if (a > 9) return int(Qt::AlignRight | Qt::AlignVCenter);
            const int v = a >= 1 && a <= 8 ? (a % 3 == 0 ? Qt::AlignTop : a % 3 == 2 ? Qt::AlignBottom : Qt::AlignVCenter)
                                           : Qt::AlignVCenter;
            if (a >= 6 && a <= 8) return int(Qt::AlignRight) | v;
            if (a >= 3 && a <= 5) return int(Qt::AlignHCenter) | v;
            return int(Qt::AlignLeft) | v;
        }
        default:
            return {};
    }
}

void GridModel::refresh() {
    if (m_held > 0) {
        m_changedWhileHeld = true;
        return;
    }
    beginResetModel();
    endResetModel();
    emit gridChanged();
}

void GridModel::release() {
    if (--m_held > 0 || !m_changedWhileHeld) return;
    m_changedWhileHeld = false;
    refresh();
}

namespace {

// Column widths are the widest text plus a small margin, as the grid control had them; the
// platform style's wider cell margins would cut such texts short ("…"). Cells keep one pixel on
// either side.
class NarrowCellStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

GridView::GridView(Grid& grid, QWidget* parent) : QTableView(parent), m_model(new GridModel(grid, this)) {
    setModel(m_model);
    auto* cellStyle = new NarrowCellStyle;
    cellStyle->setParent(this);
    setStyle(cellStyle);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    connect(m_model, &GridModel::gridChanged, this, &GridView::applySizes);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) { cellEvent(i, false); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { cellEvent(i, true); });
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& i) {
        m_toolTipText.clear();
        emit cellHovered(i.row(), i.column());
    });
    // The frozen panes show the table's rows and columns at the table's sizes, whoever sets them.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { sectionResized(Qt::Horizontal, logical, size); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { sectionResized(Qt::Vertical, logical, size); });
    // The viewport changes size without the view when a scroll bar comes or goes.
    viewport()->installEventFilter(this);
    applySizes();
}

void GridView::setGridWordWrap(bool on) {
    setWordWrap(on);
    m_model->setLineBreaks(on);
    m_model->refresh();
}

void GridView::showToolTip(const QPoint& globalPos, QWidget* over) {
    if (m_toolTipText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, m_toolTipText, over);
}

bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        showToolTip(static_cast<QHelpEvent*>(event)->globalPos(), viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

QTableView* GridView::overlayOf(QObject* viewport) const {
    for (QTableView* overlay : {m_frozen, m_frozenTop, m_frozenCorner})
        if (overlay && viewport == overlay->viewport()) return overlay;
    return nullptr;
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::Resize) placePanes();
        return QTableView::eventFilter(watched, event);
    }
    if (QTableView* overlay = overlayOf(watched)) {
        switch (event->type()) {
            case QEvent::ToolTip:
                showToolTip(static_cast<QHelpEvent*>(event)->globalPos(), overlay->viewport());
                return true;
            case QEvent::Wheel:
                // The wheel over a pane scrolls the table, which the panes follow.
                wheelEvent(static_cast<QWheelEvent*>(event));
                return true;
            default:
                break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::cellEvent(const QModelIndex& i, bool doubleClick) {
    Grid& g = m_model->grid();
    if (i.row() < g.rows() && i.column() < g.cols()) {
        g.setRow(i.row());
        g.setCol(i.column());
    }
    if (doubleClick) {
        emit cellDoubleClicked(i.row(), i.column());
        return;
    }
    emit cellClicked(i.row(), i.column());
    if (i.row() < g.fixedRows()) emit headerClicked(i.column());
}

void GridView::rightPress(const QModelIndex& i, QPoint globalPos) {
    if (!i.isValid()) return;
    Grid& g = m_model->grid();
    if (i.row() < g.rows() && i.column() < g.cols()) {
        g.setRow(i.row());
        g.setCol(i.column());
    }
    setCurrentIndex(m_model->index(i.row(), i.column()));
    emit cellRightPressed(i.row(), i.column(), globalPos);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        rightPress(indexAt(event->position().toPoint()), event->globalPosition().toPoint());
        return;
    }
    QTableView::mousePressEvent(event);
}

QTableView* GridView::makeOverlay(const QString& name) {
    auto* overlay = new QTableView(this);
    overlay->setStyle(style());
    overlay->setObjectName(name);
    overlay->setModel(m_model);
    overlay->setSelectionModel(selectionModel());
    overlay->horizontalHeader()->hide();
    overlay->verticalHeader()->hide();
    overlay->horizontalHeader()->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
    overlay->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    overlay->setFocusPolicy(Qt::NoFocus);
    // The table scrolls to the current cell; a pane scrolling too would drag it along. A pane
    // only ever scrolls with the table.
    overlay->setAutoScroll(false);
    overlay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    overlay->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    connect(overlay, &QTableView::clicked, this, [this](const QModelIndex& i) { cellEvent(i, false); });
    connect(overlay, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { cellEvent(i, true); });
    overlay->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(overlay, &QWidget::customContextMenuRequested, this, [this, overlay](const QPoint& p) {
        rightPress(overlay->indexAt(p), overlay->viewport()->mapToGlobal(p));
        // The view's own menu, as over any other cell; indexAt finds the pane's cell at the point.
        if (contextMenuPolicy() == Qt::CustomContextMenu)
            emit customContextMenuRequested(p + overlay->viewport()->pos() + overlay->pos() -
                                            viewport()->pos());
    });
    overlay->setMouseTracking(true);
    connect(overlay, &QAbstractItemView::entered, this, [this](const QModelIndex& i) {
        m_toolTipText.clear();
        emit cellHovered(i.row(), i.column());
    });
    overlay->viewport()->installEventFilter(this);
    return overlay;
}

void GridView::dropOverlay(QTableView*& overlay) {
    if (!overlay) return;
    // The pane may be inside one of its own events (a click on a title that changes the grid).
    overlay->hide();
    overlay->setObjectName(QString());
    overlay->deleteLater();
    overlay = nullptr;
}

namespace {

// The pane's scroll bar at the table's value; a range not yet brought up to date (the columns
// just changed size) is brought up to date first.
void followScroll(QTableView* overlay, Qt::Orientation orientation, int value) {
    QScrollBar* bar =
        orientation == Qt::Horizontal ? overlay->horizontalScrollBar() : overlay->verticalScrollBar();
    if (value > bar->maximum()) overlay->doItemsLayout();
    bar->setValue(value);
}

}  // namespace

void GridView::setFrozenColumns(int count) {
    m_columnsSet = true;
    frozenColumnsTo(count);
    applySizes();
}

void GridView::setFrozenRows(int count) {
    m_rowsSet = true;
    frozenRowsTo(count);
    applySizes();
}

void GridView::followFixed() {
    const Grid& g = m_model->grid();
    if (!m_rowsSet) frozenRowsTo(g.fixedRows());
    if (!m_columnsSet) frozenColumnsTo(g.fixedCols());
}

void GridView::frozenColumnsTo(int count) {
    m_frozenCount = std::max(0, count);
    if (m_frozenCount == 0) {
        dropOverlay(m_frozen);
        dropOverlay(m_frozenCorner);
    } else if (!m_frozen) {
        // Over the left edge, showing only the frozen columns; it scrolls up and down with the
        // table and never sideways. The table scrolls sideways by pixels, so that a column
        // scrolled to can be put clear of them.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_frozen = makeOverlay(QStringLiteral("frozenColumns"));
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen,
                [pane = m_frozen](int value) { followScroll(pane, Qt::Vertical, value); });
    }
}

void GridView::frozenRowsTo(int count) {
    m_frozenRowCount = std::max(0, count);
    if (m_frozenRowCount == 0) {
        dropOverlay(m_frozenTop);
        dropOverlay(m_frozenCorner);
    } else if (!m_frozenTop) {
        // Over the top edge, showing only the frozen rows; it scrolls sideways with the table.
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_frozenTop = makeOverlay(QStringLiteral("frozenRows"));
        connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_frozenTop,
                [pane = m_frozenTop](int value) { followScroll(pane, Qt::Horizontal, value); });
    }
}

int GridView::frozenWidth() const {
    int width = 0;
    for (int c = 0; c < std::min(m_frozenCount, m_model->columnCount()); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width;
}

int GridView::frozenHeight() const {
    int height = 0;
    for (int r = 0; r < std::min(m_frozenRowCount, m_model->rowCount()); ++r)
        if (!isRowHidden(r)) height += rowHeight(r);
    return height;
}

void GridView::placeFrozen() {
    if (m_frozenCount > 0 && m_frozenRowCount > 0 && !m_frozenCorner)
        m_frozenCorner = makeOverlay(QStringLiteral("frozenCorner"));
    const int cols = m_model->columnCount(), rows = m_model->rowCount();
    // Each overlay shows the rows and columns of its part, sized as the table's.
    auto follow = [&](QTableView* overlay, int colLimit, int rowLimit) {
        if (!overlay) return;
        overlay->setWordWrap(wordWrap());
        overlay->setTextElideMode(textElideMode());
        overlay->setHorizontalScrollMode(horizontalScrollMode());
        overlay->setVerticalScrollMode(verticalScrollMode());
        {
            // As the view's own sizes (applySizes): taken at once.
            const QSignalBlocker across(overlay->horizontalHeader()), down(overlay->verticalHeader());
            for (int c = 0; c < cols; ++c) {
                const bool shown = c < colLimit && !isColumnHidden(c);
                overlay->setColumnHidden(c, !shown);
                if (shown) overlay->setColumnWidth(c, columnWidth(c));
            }
            for (int r = 0; r < rows; ++r) {
                const bool shown = r < rowLimit && !isRowHidden(r);
                overlay->setRowHidden(r, !shown);
                if (shown) overlay->setRowHeight(r, rowHeight(r));
            }
        }
        overlay->doItemsLayout();
    };
    follow(m_frozen, m_frozenCount, rows);
    follow(m_frozenTop, cols, m_frozenRowCount);
    follow(m_frozenCorner, m_frozenCount, m_frozenRowCount);
    placePanes();
}

void GridView::placePanes() {
    const QRect area = viewport()->geometry();
    const int width = std::min(frozenWidth(), area.width()), height = std::min(frozenHeight(), area.height());
    if (m_frozen) {
        m_frozen->setGeometry(area.left(), area.top(), width, area.height());
        followScroll(m_frozen, Qt::Vertical, verticalScrollBar()->value());
        m_frozen->setVisible(width > 0);
        m_frozen->raise();
    }
    if (m_frozenTop) {
        m_frozenTop->setGeometry(area.left(), area.top(), area.width(), height);
        followScroll(m_frozenTop, Qt::Horizontal, horizontalScrollBar()->value());
        m_frozenTop->setVisible(height > 0);
        m_frozenTop->raise();
    }
    if (m_frozenCorner) {
        m_frozenCorner->setGeometry(area.left(), area.top(), width, height);
        m_frozenCorner->setVisible(width > 0 && height > 0);
        m_frozenCorner->raise();
    }
}

void GridView::sectionResized(Qt::Orientation orientation, int logical, int size) {
    bool frozen = false;
    for (QTableView* overlay : {m_frozen, m_frozenTop, m_frozenCorner}) {
        if (!overlay) continue;
        if (orientation == Qt::Horizontal && !overlay->isColumnHidden(logical))
            overlay->setColumnWidth(logical, size);
        else if (orientation == Qt::Vertical && !overlay->isRowHidden(logical))
            overlay->setRowHeight(logical, size);
        else
            continue;
        frozen = true;
    }
    if (frozen) placePanes();
}

QModelIndex GridView::indexAt(const QPoint& pos) const {
    const QPoint inView = pos + viewport()->pos();
    for (QTableView* overlay : {m_frozenCorner, m_frozenTop, m_frozen})
        if (overlay && overlay->isVisibleTo(this) && overlay->geometry().contains(inView))
            return overlay->indexAt(inView - overlay->pos() - overlay->viewport()->pos());
    return QTableView::indexAt(pos);
}

void GridView::setWidthHint(int pixels) {
    if (pixels == m_widthHint) return;
    m_widthHint = pixels;
    updateGeometry();
}

QSize GridView::sizeHint() const {
    QSize hint = QTableView::sizeHint();
    if (m_widthHint > 0) hint.setWidth(m_widthHint);
    return hint;
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placePanes();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A cell of the frozen columns is not scrolled to sideways, one of the frozen rows not up
    // or down; any other cell is put clear of them, which would hide it.
    const int across = horizontalScrollBar()->value(), down = verticalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!index.isValid()) return;
    if (index.column() < m_frozenCount) horizontalScrollBar()->setValue(across);
    if (index.row() < m_frozenRowCount) verticalScrollBar()->setValue(down);
    const QRect cell = visualRect(index);
    if (!cell.isValid()) return;
    if (index.column() >= m_frozenCount && horizontalScrollMode() == ScrollPerPixel) {
        const int under = frozenWidth() - cell.left();
        if (under > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - under);
    }
    if (index.row() >= m_frozenRowCount && verticalScrollMode() == ScrollPerPixel) {
        const int under = frozenHeight() - cell.top();
        if (under > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - under);
    }
}

void GridView::layOutNow() {
    doItemsLayout();
    for (QTableView* overlay : {m_frozen, m_frozenTop, m_frozenCorner})
        if (overlay) overlay->doItemsLayout();
}

void GridView::applySizes() {
    Grid& g = m_model->grid();
    followFixed();
    {
        // Each size that changes would have the view repaint its cells from that row or column
        // on at the next round of events, after a paint of the window that already showed them:
        // the view takes all the sizes at once below instead.
        const QSignalBlocker across(horizontalHeader()), down(verticalHeader());
        for (int c = 0; c < g.cols(); ++c) {
            const int w = g.colWidth(c);
            setColumnHidden(c, w == 0);
            if (w > 0) setColumnWidth(c, twipsToPixels(w));
        }
        for (int r = 0; r < g.rows(); ++r) {
            const int h = g.rowHeight(r);
            setRowHidden(r, h == 0);
            if (h > 0) setRowHeight(r, std::max(1, twipsToPixels(h)));
        }
    }
    updateGeometries();
    viewport()->update();
    placeFrozen();
}

}  // namespace kestrova
