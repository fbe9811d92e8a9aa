#include "ui/common/GridView.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>

namespace kestrova {

namespace {
QColor fromRgb(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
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

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.rows(); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.cols(); }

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
            // Grid alignments: 1-3 left, 4-6 centre, 7-9 right (top/middle/bottom); 0 general.
            if (a >= 7) return int(Qt::AlignRight | Qt::AlignVCenter);
            if (a >= 4) return int(Qt::AlignHCenter | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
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
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Grid& g = m_model->grid();
        if (i.row() < g.rows() && i.column() < g.cols()) {
            g.setRow(i.row());
            g.setCol(i.column());
        }
        emit cellClicked(i.row(), i.column());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Grid& g = m_model->grid();
        if (i.row() < g.rows() && i.column() < g.cols()) {
            g.setRow(i.row());
            g.setCol(i.column());
        }
        emit cellDoubleClicked(i.row(), i.column());
    });
    applySizes();
}

void GridView::setGridWordWrap(bool on) {
    setWordWrap(on);
    m_model->setLineBreaks(on);
    m_model->refresh();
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
}

}  // namespace kestrova
