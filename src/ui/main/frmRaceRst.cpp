/*
 * Shows a race's finishing order and refunds as two read-only grids stacked under a toolbar. The
 * constructor creates the views over the two member grids, puts the window into the MDI area if
 * there is one, and then loads. InitF fetches one source grid through DataForm, and
 * RaceResultLayout fills and fits both grids from it. PlaceControls then derives the window size
 * from the fitted grids, so it has to run last. If a step throws a standard exception, the same
 * path is run with an empty source. Sizes are kept in twips and converted by px only when given to
 * Qt.
 */
#include "ui/main/frmRaceRst.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <exception>

#include "core/Grid.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/RaceResultLayout.h"

namespace kestrova {

frmRaceRst* RaceRstForm = nullptr;

namespace {

// The toolbar ends at 615 and the grid starts at 720, which leaves a gap of 105 twips.
constexpr int kToolBarHeight = 615;  // twips
constexpr int kGridTop = 720;        // twips

int px(int twips) {
    return GridView::twipsToPixels(twips);
}

// Drawing of a grid is switched back on whatever happened while it was laid out.
class RedrawResume {
public:
    explicit RedrawResume(Grid& grid) : m_grid(grid) {}
    // An exception leaving a destructor would end the program, so whatever setRedraw throws is
    // swallowed here.
    ~RedrawResume() {
        try {
            m_grid.setRedraw(true);
        } catch (...) {
            // Already reported by the step that failed.
        }
    }
    // A copy would switch drawing back on when it ended, while the layout might still be running.
    RedrawResume(const RedrawResume&) = delete;
    RedrawResume& operator=(const RedrawResume&) = delete;

private:
    Grid& m_grid;
};

// Measures like the given measurer and adds what a cell of the grid view needs around its text
// (the style's text margins and the grid line), so a fitted column shows its widest text whole.
class CellTextMeasurer : public TextMeasurer {
public:
    // Margins are counted on both sides, plus one pixel for the grid line, at 15 twips per pixel.
    // A style margin of 2 pixels gives 2 * (2 + 1) + 1 = 7 pixels, or 105 twips.
    CellTextMeasurer(TextMeasurer& inner, const QWidget& view)
        : m_inner(inner),
          m_marginTwips(
              15.0 *
              (2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 1)) {}
    double textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                     std::string_view text) override {
        // Empty text gets no margin, so blank cells do not widen a column.
        const double width = m_inner.textWidth(fontName, fontSize, bold, italic, text);
        return text.empty() ? width : width + m_marginTwips;
    }

private:
    TextMeasurer& m_inner;
    double m_marginTwips;
};

}  // namespace

frmRaceRst::frmRaceRst(QtWindowRegistry& windows, TextMeasurer& measurer, std::string raceTitle,
                       QMdiArea* mdi)
    : QWidget(nullptr), lblGetCellWidth(measurer), m_raceTitle(std::move(raceTitle)) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmRaceRst"));
    const QFont gridFont(QString::fromUtf8(RaceResultLayout::kFontName),
                         static_cast<int>(RaceResultLayout::kFontSize));

    ToBar1 = new QToolBar(this);
    ToBar1->setObjectName(QStringLiteral("ToBar1"));
    ToBar1->setMovable(false);
    ToBar1->setIconSize(QSize(32, 32));
    ToBar1->setGeometry(0, 0, px(kClientWidth), px(kToolBarHeight));

    // Switched off before the views are attached, so that they do not draw unfilled grids; InitF
    // switches it on again.
    m_gridRestLst.setRedraw(false);
    m_gridRest.setRedraw(false);
    GridRestLst = new GridView(m_gridRestLst, this);
    GridRestLst->setObjectName(QStringLiteral("GridRestLst"));
    GridRestLst->setFont(gridFont);
    GridRest = new GridView(m_gridRest, this);
    GridRest->setObjectName(QStringLiteral("GridRest"));
    GridRest->setFont(gridFont);
    // PlaceControls makes the views as large as their grids, so scroll bars are not needed, and a
    // pure display takes neither selection nor focus.
    for (GridView* view : {GridRestLst, GridRest}) {
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setFocusPolicy(Qt::NoFocus);
        // Rows keep the grid's height (the default 240 twips) rather than the style's minimum.
        view->verticalHeader()->setMinimumSectionSize(1);
    }
    GridRestLst->move(0, px(kGridTop));

    if (mdi) {
        // addSubWindow makes the new frame the parent of this view; frame() and closeEvent
        // recognise the MDI case by that parent.
        QMdiSubWindow* sub =
            mdi->addSubWindow(this, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Comes last because loading fills the grids behind both views and moves the frame, which must
    // exist by then.
    Form_Load();
}

// C++ destroys the member grids after this body but before QWidget deletes its children, so views
// left to QWidget would outlive their grids.
frmRaceRst::~frmRaceRst() {
    if (RaceRstForm == this) RaceRstForm = nullptr;
    // The views watch the grids held here: they go first, while the grids are still alive.
    delete GridRestLst;
    GridRestLst = nullptr;
    delete GridRest;
    GridRest = nullptr;
}

// Looks at the parent on each call, so it gives the view itself as long as no MDI frame holds it.
QWidget* frmRaceRst::frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void frmRaceRst::Form_Load() {
    try {
        AppLog.InfoLog("frmRaceRst:Form_Load");
        InitF();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmRaceRst:Form_Load", e.what());
    }
}

void frmRaceRst::InitF() {
    // Whatever stops the set-up, both grids draw again and show what was built.
    RedrawResume resumeRest(m_gridRest);
    // Both guards stand outside the try block, so they are still in force while ShowEmptyResult
    // runs in the handler and resume drawing only after it.
    RedrawResume resumeLst(m_gridRestLst);
    try {
        AppLog.TraceLog("frmRaceRst:InitF");

        QAction* closeButton =
            ToBar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
        closeButton->setObjectName(QStringLiteral("Close"));
        closeButton->setData(QStringLiteral("Close"));
        closeButton->setToolTip(QStringLiteral("閉じる"));
        closeButton->setWhatsThis(QStringLiteral("閉じる"));
        // The button is dispatched by the key stored in its data, not by its caption, which is
        // empty.
        connect(closeButton, &QAction::triggered, this,
                [this, closeButton] { ToBar1_ButtonClick(closeButton->data().toString()); });

        setWindowTitle(QStringLiteral("レース結果：") + QString::fromStdString(m_raceTitle));

        // The throws in this block lead to the handler below, which logs the text and shows the
        // empty grids.
        if (!DataForm) throw std::runtime_error("Object variable or With block variable not set");
        DataForm->GetGridData(grid_id::RaceRest);
        // Starts as null, so that a SetGridData call that supplies no grid is caught by the check
        // after it.
        Grid* source = nullptr;
        DataForm->SetGridData(grid_id::RaceRest, source);
        if (!source) throw std::runtime_error("Object variable or With block variable not set");

        // One measurer serves both grids; it takes its margins from the style of GridRest.
        CellTextMeasurer measurer(lblGetCellWidth, *GridRest);
        // Fitting measures the cell texts, so the grid has to be filled first; drawing resumes
        // once its sizes are settled.
        m_gridRest.setRedraw(false);
        RaceResultLayout::FillRefundGrid(*source, m_gridRest);
        RaceResultLayout::FitGrid(m_gridRest, measurer);
        m_gridRest.setRedraw(true);

        m_gridRestLst.setRedraw(false);
        RaceResultLayout::FillFinishGrid(*source, m_gridRestLst);
        RaceResultLayout::FitGrid(m_gridRestLst, measurer);
        m_gridRestLst.setRedraw(true);

        PlaceControls();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmRaceRst:InitF", e.what());
        ShowEmptyResult();
    }
}

// Sends an empty source through the same fill and fit steps as a real result, so the headers are
// built in the same way. A standard exception here is only logged, since the first failure has
// already been handled.
void frmRaceRst::ShowEmptyResult() noexcept {
    try {
        const Grid none(1, 17, 0, 0);
        CellTextMeasurer measurer(lblGetCellWidth, *GridRest);
        RaceResultLayout::FillRefundGrid(none, m_gridRest);
        RaceResultLayout::FitGrid(m_gridRest, measurer);
        RaceResultLayout::FillFinishGrid(none, m_gridRestLst);
        RaceResultLayout::FitGrid(m_gridRestLst, measurer);
        PlaceControls();
    } catch (const std::exception& e) {
        LogProcError("frmRaceRst:InitF", e.what());
    }
}

// Needs both grids fitted, since it reads their total sizes. With a finishing grid 3000 twips
// high, the refund grid starts at 720 + 3000 + 100 = 3820; if that one is 1500 high, the window
// becomes 3820 + 1500 + 500 = 5820 twips high.
void frmRaceRst::PlaceControls() {
    const int lstHeight = m_gridRestLst.height();
    const int restTop = kGridTop + lstHeight + 100;
    GridRestLst->setGeometry(0, px(kGridTop), px(m_gridRestLst.width()), px(lstHeight));
    GridRest->setGeometry(0, px(restTop), px(m_gridRest.width()), px(m_gridRest.height()));
    const int height = kGridTop + lstHeight + 100 + m_gridRest.height() + 500;
    // The grids' fonts may measure wider here than the design's font: the window widens rather than
    // cutting columns off.
    const int width = std::max({kClientWidth, m_gridRestLst.width(), m_gridRest.width()});
    // The toolbar spans the final width: 9345 twips normally, or 9800 if the wider grid measures
    // 9800.
    ToBar1->setGeometry(0, 0, px(width), px(kToolBarHeight));
    setFixedSize(px(width), px(height));
    QWidget* f = frame();
    // The fixed size applies to the view alone; the MDI frame has to be fitted around it
    // separately.
    if (f != this) f->adjustSize();
    f->move(0, 0);
}

// Keys other than "Close" do nothing.
void frmRaceRst::ToBar1_ButtonClick(const QString& key) {
    try {
        AppLog.TraceLog("frmRaceRst:ToBar1_ButtonClick");
        if (key == QStringLiteral("Close")) close();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmRaceRst:ToBar1_ButtonClick", e.what());
    }
}

// Without an MDI frame, accepting the event is enough; with one, an empty frame would be left in
// the area if it were not closed as well.
void frmRaceRst::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing the view closes its child window too (closing the child window closes the view first).
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

}  // namespace kestrova
