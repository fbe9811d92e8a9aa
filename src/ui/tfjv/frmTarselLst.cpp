/*
 * Shows the Tarsel list as a grid with filter controls, while the list object m_list holds the
 * rows, the filter values and the reactions to clicks. The constructor opens the list and copies
 * its filters into the controls; cmd_FIL_Click() copies them back and has the list filter again.
 * Left clicks come from the grid's signal, right clicks and tooltips through an event filter.
 * After each of these actions except a tooltip, fitView() widens the columns and applies the
 * sizes. Closing hands the odds range back and unloads the list once.
 */
#include "ui/tfjv/frmTarselLst.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "ui/common/ButtonCaption.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

frmTarselLst* TarselLstForm = nullptr;

namespace {

int px(int twips) {
    return GridView::twipsToPixels(twips);
}

// Extra width that fitView() adds to each visible column.
constexpr int kCellMarginTwips = 150;

}  // namespace

frmTarselLst::frmTarselLst(QtWindowRegistry* windows, frmDG* store, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (windows) windows->add(this, QStringLiteral("frmTarselLst"));
    TarselLstForm = this;
    AppLog.InfoLog("frmTarselLst:Form_Load");
    build();
    if (store) {
        m_list.OpenFromStore(SelKaisaiDate, *store);
    } else {
        static const Grid kEmpty(1, 3, 0, 0);
        m_list.Open(SelKaisaiDate, kEmpty, nullptr, kEmpty);
    }
    // Needs the opened list, since the content choices and the stored filter values come from it.
    showFilters();
    fitView();
    // The filter button's painted caption: white bold on blue, centred.
    int align = 2;
    // Red is the lowest byte of the colour number, so 0xFF0000 is blue.
    DrawBtnCaption(*cmd_FIL, "フィルター実行", 0xFF0000, align, true);
    setWindowTitle(QString::fromStdString(m_list.caption()));
    resize(px(11445), px(10140));
}

frmTarselLst::~frmTarselLst() {
    // Leaves the pointer alone when a newer form has already replaced this one in it.
    if (TarselLstForm == this) TarselLstForm = nullptr;
}

void frmTarselLst::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    ToBar1 = new QToolBar(this);
    QAction* close = ToBar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
    close->setObjectName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("閉じる"));
    close->setStatusTip(QStringLiteral("閉じる"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    layout->addWidget(ToBar1);

    auto* filters = new QHBoxLayout();
    filters->addWidget(new QLabel(QStringLiteral("単勝基準オッズ"), this));
    cbo_OZFIL1 = new QComboBox(this);
    cbo_OZFIL2 = new QComboBox(this);
    for (QComboBox* box : {cbo_OZFIL1, cbo_OZFIL2}) {
        box->setFont(QFont(QStringLiteral("Monospace")));
        // Both boxes get the same items in the same order, so a box's current index is directly
        // the list's lowerIndex or upperIndex.
        for (int i = 0; i < TarselList::kOddsItems; ++i)
            box->addItem(QString::fromStdString(TarselList::OddsItemText(i)));
    }
    filters->addWidget(cbo_OZFIL1);
    filters->addWidget(new QLabel(QStringLiteral("～"), this));
    filters->addWidget(cbo_OZFIL2);
    cbo_TARSEL = new QComboBox(this);
    cbo_TARSEL->setMinimumContentsLength(24);
    // The width follows the fixed 24 characters and not the longest item, so a long text cannot
    // force the window wider.
    cbo_TARSEL->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filters->addWidget(cbo_TARSEL, 1);
    layout->addLayout(filters);
    auto* second = new QHBoxLayout();
    chk_Uchk = new QCheckBox(QStringLiteral("馬チェックしているTarselのみを表示する"), this);
    second->addWidget(chk_Uchk);
    second->addStretch(1);
    cmd_FIL = new QPushButton(QStringLiteral("フィルター実行"), this);
    cmd_FIL->setObjectName(QStringLiteral("cmd_FIL"));
    cmd_FIL->setMinimumSize(px(1935), px(375));
    second->addWidget(cmd_FIL);
    layout->addLayout(second);
    lblInfo = new QLabel(QString::fromUtf8(TarselList::kInfo), this);
    layout->addWidget(lblInfo);
    // The view is given the list's own grid, so changes made by m_list appear without copying
    // cells.
    GridTarselLst = new GridView(m_list.grid(), this);
    GridTarselLst->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    GridTarselLst->setWordWrap(true);
    GridTarselLst->setTextElideMode(Qt::ElideNone);
    GridTarselLst->setMouseTracking(true);
    // Mouse and tooltip events of a scrolling view go to its viewport, so a filter on the view
    // itself would miss them.
    GridTarselLst->viewport()->installEventFilter(this);
    layout->addWidget(GridTarselLst, 1);

    connect(cmd_FIL, &QPushButton::clicked, this, &frmTarselLst::cmd_FIL_Click);
    connect(GridTarselLst, &GridView::cellClicked, this, [this](int row, int col) {
        m_list.GridTarselLst_Click(row, col);
        fitView();
    });
}

// Adds the margin to the widths the grid holds at that moment, so it belongs after the list has
// set its widths anew. Run twice over the same widths it adds twice: 1200 becomes 1350, then 1500.
// Columns of width 0 are skipped and so stay hidden.
void frmTarselLst::fitView() {
    // The view draws each cell with a margin the measured widths do not hold.
    Grid& g = m_list.grid();
    for (int c = 0; c < g.cols(); ++c)
        if (g.colWidth(c) > 0) g.setColWidth(c, g.colWidth(c) + kCellMarginTwips);
    GridTarselLst->applySizes();
}

void frmTarselLst::showFilters() {
    cbo_OZFIL1->setCurrentIndex(m_list.lowerIndex);
    cbo_OZFIL2->setCurrentIndex(m_list.upperIndex);
    cbo_TARSEL->clear();
    for (const auto& item : m_list.contentItems) cbo_TARSEL->addItem(QString::fromStdString(item));
    // Selects the item with exactly this text; when there is none, the first item, chosen while
    // filling, stays selected.
    cbo_TARSEL->setCurrentText(QString::fromStdString(m_list.contentFilter));
    chk_Uchk->setChecked(m_list.checkedOnly);
}

void frmTarselLst::cmd_FIL_Click() {
    m_list.lowerIndex = cbo_OZFIL1->currentIndex();
    m_list.upperIndex = cbo_OZFIL2->currentIndex();
    m_list.contentFilter = cbo_TARSEL->currentText().toStdString();
    m_list.checkedOnly = chk_Uchk->isChecked();
    m_list.cmd_FIL_Click();
    // A one-time request from the list, cleared here so that the next filter run does not move the
    // focus again.
    if (m_list.focusLower) {
        m_list.focusLower = false;
        cbo_OZFIL1->setFocus();
    }
    fitView();
}

bool frmTarselLst::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GridTarselLst->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                const QModelIndex at = GridTarselLst->indexAt(mouse->pos());
                if (at.isValid()) {
                    m_list.GridTarselLst_RightClick(at.row(), at.column());
                    fitView();
                }
                // Right presses are consumed even beside the cells, so the view does not treat
                // them as a selection or a click of its own.
                return true;
            }
        } else if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex at = GridTarselLst->indexAt(help->pos());
            const std::string tip = at.isValid() ? m_list.tooltipAt(at.row(), at.column()) : std::string();
            // An empty tip also removes one still showing from the cell the pointer has just left.
            if (tip.empty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), QString::fromStdString(tip), GridTarselLst);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmTarselLst::closeEvent(QCloseEvent* event) {
    if (!m_unloaded) {
        // Set before the work below, because DoEvents() may deliver another close event, which
        // must not unload the list a second time.
        m_unloaded = true;
        // The odds range is handed over even if the filter button was not pressed after the last
        // change; the content choice and the check box are not.
        m_list.lowerIndex = cbo_OZFIL1->currentIndex();
        m_list.upperIndex = cbo_OZFIL2->currentIndex();
        m_list.Form_Unload();
        // A loaded calendar is made again, so that its marks follow the checks.
        if (!AppClosing && FormLdChk("frmKaisai", 0)) MainWindows::OpenKaisaiForm();
        DoEvents();
    }
    QWidget::closeEvent(event);
}

void OpenTarselList() {
    SetMousePointer(0);
    // Made without a parent, because ShowInArea() places it; the form deletes itself when closed.
    // With no data window, DataForm is null and the list opens empty.
    auto* list = new frmTarselLst(MainWindows::registry(), DataForm, nullptr);
    MainWindows::ShowInArea(list);
    // Inside an MDI area the surrounding subwindow has to be moved and sized, since the form only
    // fills it; otherwise the form itself is moved and keeps the size from its constructor. Either
    // way it starts at the panel's right edge.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget())) {
        sub->move(px(PnlLeft + PnlWidth), px(PnlTop));
        sub->resize(px(11445), px(10140));
    } else {
        list->move(px(PnlLeft + PnlWidth), px(PnlTop));
    }
    SetMousePointer(1);
}

}  // namespace kestrova
