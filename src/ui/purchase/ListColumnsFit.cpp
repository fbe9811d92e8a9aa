#include "ui/purchase/ListColumnsFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QObject>
#include <algorithm>
#include <vector>

#include "ui/common/GridView.h"

namespace kestrova {

namespace {

// The room a cell's text is given besides its own width (the list's fitting adds as much).
constexpr int kCellPadding = 6;

// Refits after the viewport changed size (a vertical scroll bar came or went).
class ViewportWatch : public QObject {
public:
    explicit ViewportWatch(GridView* view) : QObject(view), m_view(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && !m_fitting) {
            m_fitting = true;
            m_view->applySizes();
            FitColumnsIntoView(*m_view);
            m_fitting = false;
        }
        return false;
    }

private:
    GridView* m_view;
    bool m_fitting = false;
};

}  // namespace

void FitColumnsIntoView(GridView& view) {
    const Grid& grid = view.grid();
    struct Column {
        int index, width, cells;
    };
    std::vector<Column> shown;
    int total = 0;
    for (int c = 0; c < grid.cols(); ++c) {
        if (view.isColumnHidden(c) || view.columnWidth(c) == 0) continue;
        shown.push_back({c, view.columnWidth(c), 0});
        total += shown.back().width;
    }
    const int room = view.viewport()->width();
    int excess = total - room;
    if (excess <= 0 || room <= 0) return;
    // How narrow each column can be made before its cells are cut.
    const QFontMetrics metrics(view.font());
    for (Column& c : shown) {
        for (int r = grid.fixedRows(); r < grid.rows(); ++r)
            c.cells =
                std::max(c.cells, metrics.horizontalAdvance(QString::fromStdString(grid.text(r, c.index))));
        // A title keeps at least its first character and the mark that it goes on.
        const QString title = QString::fromStdString(grid.text(0, c.index)).trimmed();
        const int titleStart = metrics.horizontalAdvance(title.left(1) + QChar(0x2026));
        c.cells = std::min(c.width, std::max(c.cells, titleStart) + kCellPadding);
    }
    // First what the titles take beyond their cells, from each title in proportion to it.
    int slack = 0;
    for (const Column& c : shown) slack += c.width - c.cells;
    if (slack > 0) {
        const int fromTitles = std::min(excess, slack);
        int taken = 0;
        for (Column& c : shown) {
            const int take = (c.width - c.cells) * fromTitles / slack;
            c.width -= take;
            taken += take;
        }
        for (Column& c : shown) {  // what rounding left, a pixel each
            if (taken == fromTitles) break;
            if (c.width > c.cells) {
                --c.width;
                ++taken;
            }
        }
        excess -= fromTitles;
    }
    // Then the widest columns, down to one width for all of them, so that the narrow ones (the
    // number, the bet type, the combination) stay whole as long as they can.
    while (excess > 0) {
        int widest = 0, count = 0, next = 0;
        for (const Column& c : shown) widest = std::max(widest, c.width);
        for (const Column& c : shown) {
            if (c.width == widest)
                ++count;
            else
                next = std::max(next, c.width);
        }
        if (widest <= 1) break;
        // As far as the next width, or what the excess asks spread over them.
        const int step = std::max(1, std::min(widest - std::max(next, 1), (excess + count - 1) / count));
        for (Column& c : shown) {
            if (c.width != widest || excess <= 0) continue;
            c.width -= std::min(step, excess);
            excess -= std::min(step, excess);
        }
    }
    for (const Column& c : shown) view.setColumnWidth(c.index, c.width);
}

void KeepColumnsInView(GridView* view) {
    // After the view's own application of the grid's widths (connected first).
    QObject::connect(view->gridModel(), &GridModel::gridChanged, view, [view] { FitColumnsIntoView(*view); });
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->viewport()->installEventFilter(new ViewportWatch(view));
}

}  // namespace kestrova
