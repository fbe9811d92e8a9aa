#include "ui/purchase/ListColumnsFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QObject>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

#include "bet/HorseTable.h"
#include "core/RaceCodes.h"
#include "racefiles/PurchaseRecord.h"
#include "ui/common/GridView.h"

namespace kestrova {

namespace {

// The room a cell's text is given besides its own width (the list's fitting adds as much).
constexpr int kCellPadding = 6;

// Refits after the viewport changed width. A change of height alone (a vertical scroll bar
// coming or going) leaves the room as it was: the room of the bar is always kept.
class ViewportWatch : public QObject {
public:
    explicit ViewportWatch(GridView* view) : QObject(view), m_view(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && !m_fitting && ListRoom(*m_view) != m_room) {
            m_fitting = true;
            m_room = ListRoom(*m_view);
            FitColumnsIntoView(*m_view);
            m_fitting = false;
        }
        return false;
    }

private:
    GridView* m_view;
    bool m_fitting = false;
    int m_room = -1;
};

}  // namespace

namespace {

struct Column {
    int index;
    int width;  // now
    int floor;  // how narrow it may be made in the current round
};

// Narrows the widest columns, down to one width for all of them but never below each one's floor,
// until `excess` pixels are taken or every column is at its floor. The narrow columns (the number,
// the bet type, the combination) stay whole as long as they can. Returns what is left of `excess`.
int TakeFromWidest(std::vector<Column>& shown, int excess) {
    while (excess > 0) {
        int widest = 0;
        for (const Column& c : shown)
            if (c.width > c.floor) widest = std::max(widest, c.width);
        if (widest == 0) break;
        // The columns at that width that can still give, and the next width down (a floor among it).
        int count = 0, next = 0;
        for (const Column& c : shown) {
            if (c.width > c.floor && c.width == widest) {
                ++count;
                next = std::max(next, c.floor);
            } else if (c.width < widest) {
                next = std::max(next, c.width);
            }
        }
        const int step = std::max(1, std::min(widest - next, (excess + count - 1) / count));
        for (Column& c : shown) {
            if (c.width != widest || c.width <= c.floor || excess <= 0) continue;
            const int take = std::min({step, excess, c.width - c.floor});
            c.width -= take;
            excess -= take;
        }
    }
    return excess;
}

}  // namespace

int ListRoom(GridView& view) {
    QScrollBar* bar = view.verticalScrollBar();
    const bool roomKept =
        view.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !bar->isVisibleTo(&view);
    return std::max(0, view.viewport()->width() - (roomKept ? bar->sizeHint().width() : 0));
}

void FitColumnsIntoView(GridView& view) {
    const Grid& grid = view.grid();
    const int room = ListRoom(view);
    // From the widths the grid asks for, whatever an earlier fit made of them.
    std::vector<Column> shown;
    int total = 0;
    for (int c = 0; c < grid.cols(); ++c) {
        if (view.isColumnHidden(c) || grid.colWidth(c) <= 0) continue;
        shown.push_back({c, GridView::twipsToPixels(grid.colWidth(c)), 0});
        total += shown.back().width;
    }
    int excess = total - room;
    if (excess <= 0 || room <= 0) {
        for (const Column& c : shown) view.setColumnWidth(c.index, c.width);
        return;
    }
    const QFontMetrics metrics(view.font());
    const auto titleOf = [&](const Column& c) { return QString::fromStdString(grid.text(0, c.index)).trimmed(); };
    // First the values: a column may be narrowed as far as its whole title, the widest first; a
    // value that no longer fits ends in "…" and shows whole in its tooltip. The amounts (odds,
    // popularity, money) give first, the bet itself (its number, mark, type and combination) only
    // when they are not enough.
    const auto titleFloor = [&](const Column& c) {
        return std::min(c.width, metrics.horizontalAdvance(titleOf(c)) + kCellPadding);
    };
    for (Column& c : shown) c.floor = c.index >= kaime::kOdds ? titleFloor(c) : c.width;
    excess = TakeFromWidest(shown, excess);
    if (excess > 0) {
        for (Column& c : shown) c.floor = titleFloor(c);
        excess = TakeFromWidest(shown, excess);
    }
    // Only when the titles alone are wider than the view: a title keeps at least its first
    // character and the mark that it goes on.
    if (excess > 0) {
        for (Column& c : shown)
            c.floor = std::min(c.width, metrics.horizontalAdvance(titleOf(c).left(1) + QChar(0x2026)) + kCellPadding);
        excess = TakeFromWidest(shown, excess);
    }
    if (excess > 0) {
        for (Column& c : shown) c.floor = 1;
        TakeFromWidest(shown, excess);
    }
    for (const Column& c : shown) view.setColumnWidth(c.index, c.width);
}

bool CellCut(GridView& view, int row, int col) {
    const Grid& grid = view.grid();
    if (row < 0 || col < 0 || row >= grid.rows() || col >= grid.cols()) return false;
    const QFontMetrics metrics(view.font());
    return metrics.horizontalAdvance(QString::fromStdString(grid.text(row, col))) + kCellPadding > view.columnWidth(col);
}

int WidestRowsWidth(GridView& view) {
    using namespace kaime;
    // The widest text each shown column holds, whatever the bet type: the longest list (a box of
    // 18 horses in ３連単) and its popularity, odds of six figures or not fetched, the largest stake,
    // and payouts of such odds on a stake of 100 yen.
    std::vector<QString> typeNames;
    for (int siki = 0; siki <= 7; ++siki) typeNames.push_back(QString::fromStdString(MAKE_SIKISEL(siki)));
    const std::pair<int, std::vector<QString>> widest[] = {
        {kNo, {QStringLiteral("9999")}},
        {kVoteMark, {QStringLiteral("仮"), QStringLiteral("済")}},
        {kSikiName, typeNames},
        {kKumi, {QStringLiteral("18→17→16"), QStringLiteral("16－17－18")}},
        {kDelete, {QStringLiteral("ν")}},
        {kOdds, {QStringLiteral("999999.9"), QString::fromUtf8(kOddsNotFetchedCell)}},
        {kNinki, {QStringLiteral("4896")}},
        {kStake, {QStringLiteral("999,900")}},
        {kExpected, {QStringLiteral("99,999,990")}},
        {kFinalOdds, {QStringLiteral("999999.9")}},
        {kPayout, {QStringLiteral("99,999,990")}},
        {kBalance, {QStringLiteral("99,999,990"), QStringLiteral("-999,900")}},
    };
    const Grid& grid = view.grid();
    const QFontMetrics metrics(view.font());
    int width = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    for (const auto& [col, texts] : widest) {
        int column = grid.rows() > 0 && col < grid.cols()
                         ? metrics.horizontalAdvance(QString::fromStdString(grid.text(0, col)).trimmed())
                         : 0;
        for (const QString& text : texts) column = std::max(column, metrics.horizontalAdvance(text));
        width += column + kCellPadding;
    }
    return width;
}

void KeepColumnsInView(GridView* view) {
    // The list asks for room for its widest rows, the same whatever it holds now: where the
    // window has that room no value is cut, and the window does not change with the list.
    view->setWidthHint(WidestRowsWidth(*view));
    // After the view's own application of the grid's widths (connected first).
    QObject::connect(view->gridModel(), &GridModel::gridChanged, view, [view] { FitColumnsIntoView(*view); });
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->viewport()->installEventFilter(new ViewportWatch(view));
    FitColumnsIntoView(*view);
    // A value cut to fit shows whole in its tooltip.
    QObject::connect(view, &GridView::cellHovered, view, [view](int row, int col) {
        view->setToolTipText(CellCut(*view, row, col) ? QString::fromStdString(view->grid().text(row, col)) : QString());
    });
}

}  // namespace kestrova
