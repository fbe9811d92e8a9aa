/*
 * Works on one shared grid, m_grid: build fills it for the bet type of the current tab, the sort
 * and tick handlers change it in place, and HandOverOdds reads it for the bet window. InitF
 * creates the controls, fills the horse lists and then runs Tabs1_Click once by hand. Later tab
 * changes and InfoUpDt come through that same handler, so they start from an unfiltered list.
 * Positions are written in twips and converted by px, and build moves the right-hand controls once
 * the width of the list is known.
 */
#include "ui/analysis/frmODDS.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

#include "core/GridHelpers.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/frmDG.h"
#include "ui/analysis/AreaPlacement.h"
#include "ui/analysis/WindowTrap.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

frmODDS* OddsForm = nullptr;

namespace {

constexpr const char* kWindow = "frmODDS";

constexpr int kTwip = 15;
constexpr int kCellPadding = 150;  // twips
// The window's client area and the list's place in it, as laid out.
constexpr int kClientWidth = 7515, kClientHeight = 9675;
// The list ends at 1680 + 7815 = 9495 twips, which leaves 180 twips, or 12 pixels, below it in the
// client area.
constexpr int kGridTop = 1680, kGridHeight = 7815;

// Whole-number division, so a remainder is dropped: 7515 twips give 501 pixels and 615 give 41.
int px(int twips) {
    return twips / kTwip;
}

}  // namespace

frmODDS::frmODDS(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet,
                 std::function<void()> refreshOdds, const QString& oddsTitle)
    : QWidget(nullptr), m_store(store), m_bet(bet), m_refreshOdds(std::move(refreshOdds)) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmODDS"));
    OddsForm = this;
    setWindowTitle(oddsTitle + QStringLiteral("  オッズ"));
    AppLog.InfoLog("frmODDS:Form_Load");
    InitF();
}

frmODDS::~frmODDS() {
    // A newer window may have taken the pointer over while this one was waiting to be deleted;
    // clearing it without the test would lose that window.
    if (OddsForm == this) OddsForm = nullptr;
}

void frmODDS::InitF() {
    TrapHandler(this, kWindow, "InitF", [&] {
        setFixedSize(px(kClientWidth), px(kClientHeight));
        m_toolbar = new QToolBar(this);
        m_toolbar->setGeometry(0, 0, px(7515), px(615));
        QAction* close = m_toolbar->addAction(QStringLiteral("閉じる"));
        close->setObjectName(QStringLiteral("Close"));
        close->setToolTip(QStringLiteral("閉じる"));
        m_toolbar->addSeparator();
        QAction* update = m_toolbar->addAction(QStringLiteral("情報の更新"));
        update->setObjectName(QStringLiteral("InfoUpDt"));
        update->setToolTip(QStringLiteral("情報の更新"));
        connect(close, &QAction::triggered, this, [this] { this->close(); });
        connect(update, &QAction::triggered, this, [this] { InfoUpDt(); });

        m_tabs = new QTabBar(this);
        m_tabs->setObjectName(QStringLiteral("Tabs1"));
        for (const char* t : {"枠連", "馬連", "ワイド", "馬単", "３連複", "３連単"})
            m_tabs->addTab(QString::fromUtf8(t));
        m_tabs->setGeometry(px(120), px(840), px(7215), px(375));
        for (int i = 0; i < 2; ++i) {
            m_cmdSort[i] = new QPushButton(
                i == 0 ? QStringLiteral("馬番順ソート") : QStringLiteral("人気順ソート"), this);
            m_cmdSort[i]->setGeometry(px(i == 0 ? 240 : 2000), px(1245), px(1755), px(375));
            connect(m_cmdSort[i], &QPushButton::clicked, this, [this, i] { cmdSort_Click(i); });
        }
        m_view = new GridView(m_grid, this);
        m_view->setObjectName(QStringLiteral("GridODDS"));
        m_view->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));  // the font the widths are measured in
        m_view->setGeometry(px(240), px(kGridTop), px(3495), px(kGridHeight));
        connect(m_view, &GridView::cellClicked, this, [this](int r, int c) { GridClick(r, c); });
        auto* fra1 = new QGroupBox(this);
        fra1->setGeometry(px(3840), px(1150), px(3375), px(615));
        m_lblNowSt = new QLabel(QStringLiteral("最終オッズ"), fra1);
        QFont bold = m_lblNowSt->font();
        bold.setBold(true);
        bold.setPointSize(12);
        m_lblNowSt->setFont(bold);
        m_lblNowSt->setGeometry(px(120), px(225), px(3135), px(300));
        // build finds the controls to move by this object name. A control that belongs to the
        // right of the list but lacks the name would stay where it is and could be covered by a
        // wide list.
        fra1->setObjectName(QStringLiteral("rightPanel"));
        for (int i = 0; i < 2; ++i) {
            m_cmbUma[i] = new QComboBox(this);
            m_cmbUma[i]->setObjectName(QStringLiteral("rightPanel"));
            m_cmbUma[i]->setGeometry(px(3840), px(i == 0 ? 1800 : 2160), px(3375), px(345));
        }
        m_cmdFIL = new QPushButton(QStringLiteral("軸馬フィルター"), this);
        m_cmdFIL->setGeometry(px(3840), px(2640), px(3315), px(375));
        m_cmdFIL->setObjectName(QStringLiteral("rightPanel"));
        connect(m_cmdFIL, &QPushButton::clicked, this, [this] { cmdFIL_Click(); });
        m_fraSel = new QGroupBox(this);
        m_fraSel->setGeometry(px(3840), px(3120), px(3375), px(855));
        m_fraSel->setObjectName(QStringLiteral("rightPanel"));
        // A child of the frame, not of the window: it moves along with the frame and needs no name
        // of its own for build.
        m_chkSel = new QCheckBox(QStringLiteral("すべて選択/選択解除"), m_fraSel);
        m_chkSel->setGeometry(px(240), px(360), px(3015), px(300));
        connect(m_chkSel, &QCheckBox::clicked, this, [this] { Chk_SEL_Click(); });
        m_cmdKaimeSet = new QPushButton(QStringLiteral("買い目セット"), this);
        m_cmdKaimeSet->setGeometry(px(3840), px(4080), px(3315), px(375));
        m_cmdKaimeSet->setObjectName(QStringLiteral("rightPanel"));
        connect(m_cmdKaimeSet, &QPushButton::clicked, this, [this] { cmdKaimeSet_Click(); });

        SetCombo();
        // Connected only now because adding the first tab already emits currentChanged, and the
        // handler needs the grid view, the lists and the buttons created above. The first list is
        // therefore built by the direct call that follows.
        connect(m_tabs, &QTabBar::currentChanged, this, [this] { Tabs1_Click(); });
        Tabs1_Click();
    });
}

void frmODDS::SetCombo() {
    Grid* grid5 = nullptr;
    m_store.SetGridData(5, grid5);
    const std::vector<HorseChoice> choices = HorseChoices(grid5);
    for (QComboBox* box : m_cmbUma) {
        box->clear();
        // The horse number travels as the item's data; chosenHorse reads it back from there, so
        // the text can change freely.
        for (const HorseChoice& c : choices) box->addItem(QString::fromStdString(c.text), c.number);
    }
}

void frmODDS::ClsCombo() {
    for (QComboBox* box : m_cmbUma) box->setCurrentIndex(0);
}

OddsType frmODDS::currentType() const {
    // Tab 0 gives the value 1 and tab 5 the value 6, so the order of the captions in InitF has to
    // follow the values of OddsType.
    return static_cast<OddsType>(m_tabs->currentIndex() + 1);
}

std::string frmODDS::chosenHorse(int list) const {
    // A list without a current item has no data, which toInt turns into 0.
    return HorseArgument(m_cmbUma[list]->currentData().toInt());
}

// Refills m_grid and then fits the window around it. The steps depend on each other: the column
// widths set the size of the view, the right edge of the view places the controls beside it, and
// these set the width of the window.
void frmODDS::build(OddsType type, const std::string& h1, const std::string& h2) {
    Grid* source = nullptr;
    m_store.SetGridData(OddsInfo(type).gridId, source);
    Grid* grid5 = nullptr;
    m_store.SetGridData(5, grid5);
    const OddsFetch fetch{m_store.JraFetchFailed(OddsInfo(type).gridId), RunnerCount(grid5)};
    const OddsBuild b = BuildOddsList(type, source, h1, h2, m_grid, fetch);
    m_cmdSort[0]->setText(QString::fromStdString(b.sortCaption0));
    m_cmdSort[1]->setText(QString::fromStdString(b.sortCaption1));
    m_lblNowSt->setText(QString::fromStdString(b.status));
    m_view->setVisible(b.listed);
    m_cmdSort[0]->setVisible(b.listed);
    m_cmdSort[1]->setVisible(b.listed);
    // Nothing to hand over without a list.
    m_cmdKaimeSet->setVisible(b.listed);
    // The view and its buttons are hidden by now; the window keeps the size of the list shown
    // before.
    if (!b.listed) return;
    FitOddsGrid(m_grid, m_measurer);
    // Room for the view's own cell padding, which the measured widths do not hold.
    for (int c = oddscol::kTick; c < m_grid.cols(); ++c)
        m_grid.setColWidth(c, m_grid.colWidth(c) + kCellPadding);
    sAutoGrid(m_grid, 34);
    // Never past the window's bottom: at most the height the list was laid out with (34 rows
    // would run past it), scrolling for the rest.
    m_view->resize(GridView::twipsToPixels(m_grid.width()),
                   GridView::twipsToPixels(std::min(m_grid.height(), kGridHeight)));
    m_view->applySizes();
    // The controls stand to the right of the list, however wide the list came out.
    const int right = std::max(px(3840), m_view->geometry().right() + 8);
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("rightPanel"), Qt::FindDirectChildrenOnly))
        w->move(right, w->y());
    // With the view at x 16 and 300 pixels wide, its right edge is 315, the controls move to 323
    // and the window becomes 323 + 225 + 8 = 556 wide. A narrow list leaves the controls at 256,
    // and the window keeps its 501 pixels.
    setFixedWidth(std::max(px(kClientWidth), right + px(3375) + 8));
    // The child window of the main area that holds this one grows and shrinks with it.
    FollowWindowSize(this);
}

void frmODDS::Tabs1_Click() {
    TrapHandler(this, kWindow, "Tabs1_Click", [&] {
        SetMousePointer(0);
        const OddsType type = currentType();
        const bool waku = type == OddsType::Waku, triple = OddsInfo(type).axisHorses == 2;
        m_cmbUma[0]->setVisible(!waku);
        // The second list is for the bet types with two axis horses; cmdFIL_Click uses the same
        // test before it reads that list.
        m_cmbUma[1]->setVisible(triple);
        m_cmdFIL->setVisible(!waku);
        m_fraSel->setVisible(!waku);
        m_cmdKaimeSet->setVisible(!waku);
        if (!waku) ClsCombo();
        build(type, "", "");
        // isHidden reports the button's own state, which build has just set from whether there is
        // a list. isVisible would also be false during InitF, before the window is shown, and the
        // first list would stay unsorted. The sort must not run without a list, because it ends by
        // showing the view.
        if (!m_cmdKaimeSet->isHidden()) cmdSort_Click(0);
        SetMousePointer(1);
    });
}

void frmODDS::cmdFIL_Click() {
    TrapHandler(this, kWindow, "cmdFIL_Click", [&] {
        // setChecked does not emit clicked, so Chk_SEL_Click does not run and no ticks change
        // here.
        m_chkSel->setChecked(false);
        const OddsType type = currentType();
        if (type == OddsType::Waku) return;
        // For a type with one axis horse the second list is hidden but still has a current item,
        // so its value is left out.
        build(type, chosenHorse(0), OddsInfo(type).axisHorses == 2 ? chosenHorse(1) : std::string());
    });
}

void frmODDS::cmdSort_Click(int index) {
    TrapHandler(this, kWindow, "cmdSort_Click", [&] {
        m_view->setVisible(false);
        SortOddsList(m_grid, index);
        m_view->setVisible(true);
    });
}

void frmODDS::GridClick(int row, int col) {
    TrapHandler(this, kWindow, "GridClick", [&] { ToggleOddsTick(m_grid, row, col); });
}

void frmODDS::Chk_SEL_Click() {
    TrapHandler(this, kWindow, "Chk_SEL_Click", [&] { TickAll(m_grid, m_chkSel->isChecked()); });
}

void frmODDS::cmdKaimeSet_Click() {
    bool done = false;
    TrapHandler(this, kWindow, "cmdKaimeSet_Click", [&] { done = HandOverOdds(m_grid, m_bet); });
    // Closing waits until the trapped action is over. If the hand-over returns false or ends
    // early, done stays false and the window stays open with its ticks.
    if (done) close();
}

void frmODDS::InfoUpDt() {
    TrapHandler(this, kWindow, "ToBar1_ButtonClick", [&] {
        // An empty function may have been passed in, and calling it would throw; the list is then
        // just rebuilt from what the store holds.
        if (m_refreshOdds) m_refreshOdds();
        Tabs1_Click();
    });
}

}  // namespace kestrova
