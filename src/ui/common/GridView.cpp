#include "ui/common/GridView.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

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
    beginResetModel();
    endResetModel();
    emit gridChanged();
}

GridView::GridView(Grid& grid, QWidget* parent) : QTableView(parent), m_model(new GridModel(grid, this)) {
    setModel(m_model);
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
    applySizes();
}

void GridView::setGridWordWrap(bool on) {
    setWordWrap(on);
    m_model->setLineBreaks(on);
    m_model->refresh();
}

bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (m_toolTipText.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), m_toolTipText, viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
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

void GridView::setFrozenColumns(int count) {
    m_frozenCount = std::max(0, count);
    if (m_frozenCount == 0) {
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    if (!m_frozen) {
        // A second view of the same model over the left edge, showing only the frozen columns;
        // it scrolls up and down with the table and never sideways.
        m_frozen = new QTableView(this);
        m_frozen->setObjectName(QStringLiteral("frozenColumns"));
        m_frozen->setModel(m_model);
        m_frozen->setSelectionModel(selectionModel());
        m_frozen->horizontalHeader()->hide();
        m_frozen->verticalHeader()->hide();
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_frozen->setWordWrap(false);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollMode(verticalScrollMode());
        m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        viewport()->stackUnder(m_frozen);
        connect(m_frozen, &QTableView::clicked, this, [this](const QModelIndex& i) { cellEvent(i, false); });
        connect(m_frozen, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { cellEvent(i, true); });
        m_frozen->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_frozen, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
            rightPress(m_frozen->indexAt(p), m_frozen->viewport()->mapToGlobal(p));
        });
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
    }
    applySizes();
}

void GridView::placeFrozen() {
    if (!m_frozen) return;
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool frozen = c < m_frozenCount;
        m_frozen->setColumnHidden(c, !frozen || isColumnHidden(c));
        if (frozen) {
            m_frozen->setColumnWidth(c, columnWidth(c));
            if (!isColumnHidden(c)) width += columnWidth(c);
        }
    }
    for (int r = 0; r < m_model->rowCount(); ++r) {
        m_frozen->setRowHidden(r, isRowHidden(r));
        m_frozen->setRowHeight(r, rowHeight(r));
    }
    m_frozen->setGeometry(frameWidth(), frameWidth(), width, viewport()->height());
    m_frozen->setVisible(width > 0);
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFrozen();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A cell under the frozen columns is not scrolled to sideways.
    if (index.column() >= m_frozenCount) QTableView::scrollTo(index, hint);
}

void GridView::applySizes() {
    Grid& g = m_model->grid();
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
    placeFrozen();
}

}  // namespace kestrova
