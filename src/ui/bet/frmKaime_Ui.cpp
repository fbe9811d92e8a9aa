// The bet window's controls, toolbar and race navigation.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "bet/BetGlobals.h"
#include "bet/DependentWindows.h"
#include "bet/HorseTable.h"
#include "ui/bet/HeldButtonPresses.h"
#include "racefiles/AxisHorseFile.h"
#include "bet/MemberPages.h"
#include "bet/RaceLabels.h"
#include "core/GridHelpers.h"
#include "core/Globals.h"
#include "core/Options.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "core/WebPageOpener.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racefiles/RedrawPause.h"
#include "ui/common/PaintHold.h"
#include "ui/data/frmODDSGET.h"
#include "ui/bet/FigureRows.h"
#include "ui/bet/FittingScrollArea.h"
#include "ui/bet/SelectionPanelView.h"
#include "ui/bet/frmKaime.h"
#include "ui/common/GridView.h"
#include "ui/common/WindowPlacement.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmRaceRst.h"

namespace kestrova {

namespace {

constexpr int kTwips = 15;

QPushButton* makeButton(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

// The small "…" button that opens the keypad beside a box: as wide as its caption, not as a
// command button.
QPushButton* makeCalcButton(const char* name, QWidget* parent) {
    QPushButton* b = makeButton(name, "…", parent);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 3 * b->fontMetrics().averageCharWidth());
    return b;
}

QLabel* makeLabel(const char* name, const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

QFrame* makeLine(int index, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("LineA_%1").arg(index));
    line->setFrameShape(QFrame::VLine);
    return line;
}

}  // namespace

void frmKaime::buildWindow() {
    // The window may be smaller than its content (a small screen): the horse table and the
    // selection panel then scroll inside it, while the heading and the purchase list's area with
    // its vote buttons stay in view. Nothing the panel does changes the window's size.
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(2);
    buildToolbar();
    top->addWidget(m_toolbar);

    auto* heading = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        m_lblRaceInfo[i] = new QLabel(this);
        m_lblRaceInfo[i]->setObjectName(QStringLiteral("lblRaceInfo_%1").arg(i));
    }
    // The heading never holds the window wider than the room it has.
    for (QLabel* l : m_lblRaceInfo) l->setMinimumWidth(1);
    QFont big = m_lblRaceInfo[0]->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    m_lblRaceInfo[0]->setFont(big);
    heading->addWidget(m_lblRaceInfo[0], 0, 0);
    heading->addWidget(m_lblRaceInfo[1], 1, 0);
    heading->addWidget(m_lblRaceInfo[2], 0, 1);
    m_lblRvLine = makeLabel("lblRvLine", "", this);
    m_lblRvLine->setStyleSheet(QStringLiteral("QLabel { color: rgb(0,255,0); background: black; }"));
    m_lblRvLine->setMinimumWidth(1);
    heading->addWidget(m_lblRvLine, 2, 0, 1, 2);
    m_chkSBH = new QCheckBox(QStringLiteral("出馬表を拡張する"), this);
    m_chkSBH->setObjectName(QStringLiteral("ChkSBH"));
    heading->addWidget(m_chkSBH, 1, 1, Qt::AlignRight);
    connect(m_chkSBH, &QCheckBox::clicked, this, [this](bool on) { SBH_CHANGE(on); });
    top->addLayout(heading);

    auto* body = new QHBoxLayout;
    m_leftScroll = new FittingScrollArea(this);
    m_leftScroll->setObjectName(QStringLiteral("HorseArea"));
    auto* leftContent = new QWidget(m_leftScroll);
    leftContent->setObjectName(QStringLiteral("HorseAreaContent"));
    auto* left = new QVBoxLayout(leftContent);
    left->setContentsMargins(0, 0, 0, 0);
    m_gridSBH = new GridView(m_sbh, leftContent);
    m_gridSBH->setObjectName(QStringLiteral("GridSBH"));
    m_gridSBH->setFrozenColumns(4);
    m_gridSBH->setMouseTracking(true);
    connect(m_gridSBH, &GridView::cellClicked, this, [this](int r, int c) {
        if (r >= m_sbh.fixedRows()) GridSBH_Click(r, c);
    });
    connect(m_gridSBH, &GridView::headerClicked, this, [this](int c) { GridSBH_HeaderClick(c); });
    connect(m_gridSBH, &GridView::cellRightPressed, this,
            [this](int r, int c, QPoint at) { GridSBH_MouseDown(r, c, at); });
    left->addWidget(m_gridSBH, 0, Qt::AlignLeft | Qt::AlignTop);
    m_panelView = new SelectionPanelView(m_engine, leftContent);
    left->addWidget(m_panelView, 0, Qt::AlignLeft);
    left->addStretch();
    m_leftScroll->setWidget(leftContent);
    body->addWidget(m_leftScroll);
    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    top->addLayout(body, 1);

    // The purchase list area: its grid and buttons are laid out here; what they do is the
    // purchase list's.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("PurchaseArea"));
    // Never narrower than its controls, and as wide as they ask whatever the list holds: the
    // divider does not move with the list's columns or figures.
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    right->addWidget(area, 1);
    m_gridKaimeLst = new GridView(m_kaimeLst, area);
    m_gridKaimeLst->setObjectName(QStringLiteral("GridKaimeLst"));
    m_gridKaimeLst->setToolTip(QStringLiteral("購入額のセルをクリックすると個別に金額をセットできます。"));
    buildPurchaseArea();
    auto* areaLayout = qobject_cast<QVBoxLayout*>(area->layout());
    areaLayout->insertWidget(0, m_gridKaimeLst, 1);
}

void frmKaime::buildPurchaseArea() {
    QWidget* area = findChild<QWidget*>(QStringLiteral("PurchaseArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* listButtons = new QHBoxLayout;
    m_cmdBUYINS = makeButton("cmdBUYINS", "投票済表示", area);
    m_cmdBUYCLS = makeButton("cmdBUYCLS", "投票済クリア", area);
    for (QPushButton* b : {m_cmdBUYINS, m_cmdBUYCLS}) b->setFixedSize(1275 / kTwips, 495 / kTwips);
    QPushButton* combiSave = makeButton("cmdCombiSave", "買い目の保存", area);
    QPushButton* combiDisp = makeButton("cmdCombiDisp", "買い目の表示", area);
    QPushButton* del = makeButton("cmdDEL", "削除の実行", area);
    QPushButton* allCls = makeButton("cmdAllCls", "買い目全削除", area);
    QFrame* line0 = makeLine(0, area);
    QFrame* line1 = makeLine(1, area);
    // The painted captions are drawn off screen: the drawing surface is never shown and takes
    // no room in the row.
    auto* picture = makeLabel("Picture1", "", area);
    picture->setFixedSize(1275 / kTwips, 495 / kTwips);
    picture->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdBUYINS, m_cmdBUYCLS, line0, combiSave, combiDisp,
                                                      line1, del, allCls})
        listButtons->addWidget(w);
    listButtons->addStretch();
    layout->addLayout(listButtons);
    m_listControls = {m_gridKaimeLst, m_cmdBUYINS, m_cmdBUYCLS, combiSave, combiDisp, del,
                      allCls,         line0,       line1};

    // The figures; the purchase list writes their captions (and 回収期待値's colour). Each is as
    // wide as its widest caption: a longer figure moves nothing and is never cut.
    QWidget* totalsRow = BuildFigureRows(area);
    area->findChild<QLabel*>(QStringLiteral("lblGOSEIO"))
        ->setToolTip(QStringLiteral("ダブルクリックすると『式別毎の合成オッズと購入額計』を表示します。"));
    area->findChild<QLabel*>(QStringLiteral("lblKONYUKEI"))
        ->setToolTip(QStringLiteral("ダブルクリックすると『式別毎の合成オッズと購入額計』を表示します。"));
    layout->addWidget(totalsRow, 0, Qt::AlignLeft);

    auto* controls = new QGridLayout;
    auto* fraOzf = new QGroupBox(QStringLiteral("オッズフィルター"), area);
    fraOzf->setObjectName(QStringLiteral("FraOZF"));
    auto* ozf = new QHBoxLayout(fraOzf);
    for (int i = 0; i < 2; ++i) {
        m_lblOZF[i] = makeLabel(i == 0 ? "lblOZF_0" : "lblOZF_1", i == 0 ? "9999" : "999999", fraOzf);
        m_lblOZF[i]->setFrameShape(QFrame::Panel);
        QPushButton* calc = makeCalcButton(i == 0 ? "cmdCalc_0" : "cmdCalc_1", fraOzf);
        if (i == 1) ozf->addWidget(makeLabel("lblOZFLBL", "～", fraOzf));
        ozf->addWidget(m_lblOZF[i]);
        ozf->addWidget(calc);
    }
    auto* ftensuH = makeLabel("lblFTENSUH", "点数：", fraOzf);
    auto* ftensu = makeLabel("lblFTENSU", "0", fraOzf);
    // Room for any count of bets, so that a longer count moves nothing.
    ftensu->setFixedWidth(ftensu->fontMetrics().horizontalAdvance(QStringLiteral("99999")));
    for (QLabel* l : {ftensuH, ftensu}) l->setToolTip(QStringLiteral("オッズフィルター実行時の買い目点数を表示します。"));
    ozf->addWidget(ftensuH);
    ozf->addWidget(ftensu);
    QPushButton* ozfRun = makeButton("cmdOZF", "実行", fraOzf);
    ozfRun->setToolTip(QStringLiteral("買い目リストに対してオッズフィルターを実行します。"));
    QPushButton* ozfByType = makeButton("cmdOZFSKBT", "式別毎", fraOzf);
    ozfByType->setToolTip(QStringLiteral("環境設定画面で式別毎に設定したオッズフィルターを実行します。"));
    ozf->addWidget(ozfRun);
    ozf->addWidget(ozfByType);
    controls->addWidget(fraOzf, 0, 0, 1, 3);

    auto* fraKin = new QGroupBox(area);
    fraKin->setObjectName(QStringLiteral("FraKinSel"));
    auto* kin = new QHBoxLayout(fraKin);
    m_optKIN[0] = new QRadioButton(QStringLiteral("同一金額"), fraKin);
    m_optKIN[0]->setObjectName(QStringLiteral("OptKIN_0"));
    m_optKIN[0]->setToolTip(QStringLiteral("１点あたりの金額を設定"));
    m_optKIN[1] = new QRadioButton(QStringLiteral("払戻均等"), fraKin);
    m_optKIN[1]->setObjectName(QStringLiteral("OptKIN_1"));
    m_optKIN[1]->setToolTip(QStringLiteral("予算金額を設定"));
    kin->addWidget(m_optKIN[0]);
    kin->addWidget(m_optKIN[1]);
    controls->addWidget(fraKin, 1, 0);
    m_txtKIN = new QLineEdit(area);
    m_txtKIN->setObjectName(QStringLiteral("txtKIN"));
    m_txtKIN->setMaximumWidth(80);
    m_txtKIN->setMaxLength(4);  // up to 9999 hundreds of yen
    m_txtKIN->setAttribute(Qt::WA_InputMethodEnabled, false);
    QPushButton* kinSet = makeButton("cmdKIN", "買い目に  金額セット", area);
    kinSet->setAutoDefault(true);  // Enter in the amount box moves here; a second Enter presses it
    auto* kinRow = new QHBoxLayout;
    kinRow->addWidget(m_txtKIN);
    kinRow->addWidget(makeLabel("lblYEN", "00円", area));
    kinRow->addWidget(makeCalcButton("cmdCalc_2", area));
    kinRow->addWidget(kinSet);
    controls->addLayout(kinRow, 1, 1);
    auto* soukinRow = new QHBoxLayout;
    soukinRow->addWidget(makeLabel("lblSOUKINH", "IPAT残高(想定額)", area));
    m_txtSOUKIN = new QLineEdit(area);
    m_txtSOUKIN->setObjectName(QStringLiteral("txtSOUKIN"));
    m_txtSOUKIN->setMaximumWidth(80);
    soukinRow->addWidget(m_txtSOUKIN);
    soukinRow->addWidget(makeLabel("lblYEN2", "00円", area));
    soukinRow->addWidget(makeButton("cmdSOUKIN", "賭け金セット", area));
    controls->addLayout(soukinRow, 2, 0, 1, 2);
    QPushButton* fix = makeButton("cmdFIX", "買い目セット", area);
    QPushButton* ipatGo = makeButton("cmdIpatGo", "IPAT投票", area);
    QPushButton* ipatSim = makeButton("cmdIpatSim", "仮想投票", area);
    controls->addWidget(fix, 0, 3);
    controls->addWidget(ipatGo, 1, 3);
    controls->addWidget(ipatSim, 2, 3);
    layout->addLayout(controls);
    m_voteButtons = {ipatGo, ipatSim};
    m_layoutControls = {fraOzf, fraKin, fix, m_txtKIN, m_txtSOUKIN};
    connect(fix, &QPushButton::clicked, this, [this] { cmdFIX_Click(); });
    for (QWidget* w : m_voteButtons) w->hide();
}

void frmKaime::buildToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToBar1"));
    // Without the original images each button shows a short caption; its tool tip and status
    // text are the full description.
    const struct {
        const char *key, *face, *tip;
    } items[] = {{"Close", "閉", "閉じる"}, {nullptr, nullptr, nullptr}, {"InfoUpDt", "更新", "情報の更新"},
                 {nullptr, nullptr, nullptr}, {"PosMove", "↖", "左上に移動"}, {nullptr, nullptr, nullptr},
                 {"PreData", "分析", "分析データ"}, {nullptr, nullptr, nullptr},
                 {"WebRacingPaper", "WRP", "ＷＥＢレーシングペーパー"}, {nullptr, nullptr, nullptr},
                 {"TYAinfDL", "直前", "直前情報受信"}, {nullptr, nullptr, nullptr}, {"ODDS", "オッズ", "オッズ"},
                 {nullptr, nullptr, nullptr}, {"JyoSel", "開催", "▼をクリックして開催日・場を切替えます"},
                 {"RaceSel", "R", "▼をクリックしてレース番号切替えます"}, {nullptr, nullptr, nullptr},
                 {"Pre2Race", "◀場", "前のレース（場）"}, {"PreRace", "◀", "前のレース（発走）"},
                 {"NextRace", "▶", "次のレース（発走）"}, {"Next2Race", "場▶", "次のレース（場）"},
                 {nullptr, nullptr, nullptr}, {"LookRst", "結果", "レース結果"}};
    m_jyoMenu = new QMenu(QStringLiteral("開催選択"), this);
    m_raceMenu = new QMenu(QStringLiteral("レース選択"), this);
    for (const RaceMenuItem& item : RaceNumberMenu()) {
        QAction* a = m_raceMenu->addAction(QString::fromStdString(item.text));
        a->setData(QString::fromStdString(item.key));
    }
    connect(m_jyoMenu, &QMenu::triggered, this,
            [this](QAction* a) { ToBar1_ButtonMenuClick(QStringLiteral("JyoSel"), a->data().toString()); });
    connect(m_raceMenu, &QMenu::triggered, this,
            [this](QAction* a) { ToBar1_ButtonMenuClick(QStringLiteral("RaceSel"), a->data().toString()); });
    // An open drop-down menu waits for the user: the window is not closed under it.
    for (QMenu* menu : {m_jyoMenu, m_raceMenu}) {
        auto held = std::make_shared<std::optional<WindowCloseGuard::Busy>>();
        connect(menu, &QMenu::aboutToShow, this, [this, held] { held->emplace(this); });
        connect(menu, &QMenu::aboutToHide, this, [held] { held->reset(); });
    }
    for (const auto& item : items) {
        if (!item.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromUtf8(item.key);
        QAction* a = m_toolbar->addAction(QString::fromUtf8(item.face));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(item.tip));
        a->setStatusTip(QString::fromUtf8(item.tip));
        m_actions[key] = a;
        if (key == QLatin1String("JyoSel") || key == QLatin1String("RaceSel")) {
            a->setMenu(key == QLatin1String("JyoSel") ? m_jyoMenu : m_raceMenu);
            a->setToolTip(key == QLatin1String("JyoSel") ? QStringLiteral("開催選択") : QStringLiteral("レース選択"));
            // The face does nothing; only the arrow opens the menu.
            if (auto* b = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
            continue;
        }
        connect(a, &QAction::triggered, this, [this, key] { ToBar1_ButtonClick(key); });
    }
    // A race change disables the window (nothing of it runs in the middle of the set-up): a press
    // of 閉 or of a race button meanwhile is not lost.
    auto* held = new HeldButtonPresses(
        this, [this](const QString& key) { heldPress(key); }, [this](const QString& key) { raceButtonDown(key); });
    for (const char* key : {"Close", "Pre2Race", "PreRace", "NextRace", "Next2Race"})
        if (QAction* a = toolAction(QString::fromLatin1(key)))
            held->watch(qobject_cast<QAbstractButton*>(m_toolbar->widgetForAction(a)), QString::fromLatin1(key));
}

void frmKaime::heldPress(const QString& key) {
    if (m_unloaded) return;
    if (key == QLatin1String("Close")) {
        close();  // held by the window's close guard until the change has ended
        return;
    }
    if (busy()) {
        m_heldMoves.push_back(key);
    } else if (isEnabled()) {
        // Pressed during a change that ended before the press was let go: the button, enabled
        // again, did not click it.
        carryOutHeldMove(key);
    }
}

void frmKaime::raceButtonDown(const QString& key) {
    // The race a click of the button goes to is known at its press: its pages are asked for now,
    // and the click that follows takes them (a press let go elsewhere leaves them unused).
    if (m_unloaded || busy() || !isEnabled()) return;
    const std::optional<std::string> next = raceAfter(key, raceKey());
    if (!next) return;
    if (frmDG* store = usableStore()) PrepareRacePages(*store, *next);
}

std::optional<std::string> frmKaime::raceAfter(const QString& key, const std::string& current) const {
    if (key == QLatin1String("PreRace")) return m_index.previousByTime(current);
    if (key == QLatin1String("NextRace")) return m_index.nextByTime(current);
    if (key == QLatin1String("Pre2Race")) return m_index.previousAtCourse(current);
    if (key == QLatin1String("Next2Race")) return m_index.nextAtCourse(current);
    return std::nullopt;
}

void frmKaime::goOnWithHeldMoves(const std::string& before) {
    if (!m_heldMoves.empty() && !m_unloaded && raceKey() != before) {
        const QString key = m_heldMoves.front();
        m_heldMoves.pop_front();
        carryOutHeldMove(key);
        return;
    }
    // The presses end here.
    m_heldMoves.clear();
    speakForRace();
}

void frmKaime::carryOutHeldMove(const QString& key) {
    QMetaObject::invokeMethod(
        this,
        [this, key] {
            // A race change started meanwhile (a press on the enabled button) takes it up when it
            // has ended, as a press during it.
            if (busy() && !isEnabled() && !m_unloaded) {
                m_heldMoves.push_front(key);
                return;
            }
            ToBar1_ButtonClick(key);
        },
        Qt::QueuedConnection);
}

QAction* frmKaime::toolAction(const QString& key) const {
    const auto found = m_actions.find(key);
    return found == m_actions.end() ? nullptr : found->second;
}

void frmKaime::ToBar1_ButtonClick(const QString& key) {
    // 閉 during a race change is held until the change has ended; any other click queued then
    // does nothing.
    if (key == QLatin1String("Close") && busy() && !m_unloaded) close();
    if (busy() || m_unloaded) return;
    // The buttons' waits (pages, the odds and analysis windows) hold a close until they end.
    std::optional<WindowCloseGuard::Busy> handler;
    if (key != QLatin1String("Close")) handler.emplace(this);
    try {
        if (!raceKey().empty()) CurRaceKey = raceKey();
        if (key == QLatin1String("Close")) {
            close();
        } else if (key == QLatin1String("InfoUpDt")) {
            // The list's odds follow the table's refresh; a refused refresh changes neither.
            if (RaceUpDate()) m_purchase->OzetcUpdate();
        } else if (key == QLatin1String("PosMove")) {
            // Inside the main window's area the child window that holds this one is what moves,
            // and it stays inside the area.
            QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
            const QPoint beside((PnlLeft + PnlWidth) / kTwips, PnlTop / kTwips);
            WindowPlacement::placeInArea(this, frame->pos() != QPoint(0, 0) ? QPoint(0, 0) : beside,
                                         MainWindows::area());
        } else if (key == QLatin1String("PreData")) {
            UbanSort();
            if (BetLinks().openAnalysisWindow) {
                FormLdChk("frmDataAls", 1);
                BetLinks().openAnalysisWindow();
            } else {
                MsgInfo("分析データは、このバージョンではまだ使用できません。");
            }
        } else if (key == QLatin1String("WebRacingPaper")) {
            if (WeekMode != "0") {
                MsgInfo("過去の開催モードではWEBレーシングペーパーは閲覧できません。");
                return;
            }
            OpenWebPageForUser(5, WRPOpenMode != 0 ? "y" + raceKey() : raceKey());
        } else if (key == QLatin1String("TYAinfDL")) {
            BusyScopeHolder hold(*this);
            const int status = GetTYA(m_sbh, m_measurer, raceKey());
            if (status == 200) UbanSort();  // the page's horse-number sort: every header sort starts over
            if (status == 404) {
                MsgInfo("直前情報は未発表です。");
            } else if (status != 200) {
                MsgInfo("直前情報の取得に失敗しました。");
            }
            SBH_CHANGE(m_chkSBH->isChecked());
        } else if (key == QLatin1String("ODDS")) {
            if (WeekMode != "0") {
                MsgInfo("過去の開催モードではオッズは表示できません。");
                return;
            }
            OddsTitle = OddsTitleOf(m_lblRaceInfo[0]->text().toStdString());
            storePlace();
            FormLdChk("frmODDS", 1);
            Grid* odds = nullptr;
            if (!refreshGrid(grid_id::OzTanPuku, odds)) return;
            if (!odds || GridZeroChk(*odds)) {
                const frmDG* store = usableStore();
                MsgInfo(store && store->JraFetchFailed(grid_id::OzTanPuku) ? kOddsNotFetchedMessage
                                                                           : "オッズは未発表です。");
            } else if (BetLinks().openOddsWindow) {
                BetLinks().openOddsWindow();
            } else {
                MsgInfo("オッズは、このバージョンではまだ使用できません。");
            }
        } else if (key == QLatin1String("LookRst")) {
            storePlace();
            FormLdChk("frmRaceRst", 1);
            Grid* result = nullptr;
            if (!refreshGrid(grid_id::RaceRest, result)) return;
            if (!result || GridZeroChk(*result)) {
                MsgInfo("レース結果はありません。");
            } else {
                auto* view = new frmRaceRst(m_windows, m_measurer, RaceTitle, MainWindows::area());
                RaceRstForm = view;
                MainWindows::ShowInArea(view);
            }
        } else if (key == QLatin1String("PreRace") || key == QLatin1String("NextRace") ||
                   key == QLatin1String("Pre2Race") || key == QLatin1String("Next2Race")) {
            const std::string current = raceKey();
            struct GoOn {
                frmKaime& w;
                const std::string before;
                ~GoOn() { w.goOnWithHeldMoves(before); }
            } goOn{*this, current};
            changeRace([&]() {
                const std::optional<std::string> next = raceAfter(key, current);
                if (!next) return false;
                m_selRaceKey1 = next->substr(0, 14);
                m_selRaceKey2 = next->substr(14, 2);
                return true;
            });
        }
    } catch (const std::exception& e) {
        setEnabled(true);
        SetMousePointer(1);
        LogProcError("frmKaime:ToBar1_ButtonClick", e.what());
    }
}

// The window's place for the odds, result and IPAT windows: inside the main window's area the
// child window that holds this one.
void frmKaime::storePlace() const {
    const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    KaimeTop = frame->y() * kTwips;
    KaimeLeft = frame->x() * kTwips;
}

bool frmKaime::refreshGrid(int16_t id, Grid*& out) {
    out = nullptr;
    frmDG* store = usableStore();
    if (!store) {
        MsgInfo(kStoreBusy);
        return false;
    }
    {
        BusyScopeHolder hold(*this);
        store->GetGridData(id);
    }
    // The refresh let events run: the store may have been replaced meanwhile.
    CurRaceKey = raceKey();
    store = usableStore();
    if (!store) {
        MsgInfo(kStoreBusy);
        return false;
    }
    store->SetGridData(id, out);
    return true;
}

void frmKaime::ToBar1_ButtonMenuClick(const QString& menuKey, const QString& itemKey) {
    if (busy() || m_unloaded) return;
    WindowCloseGuard::Busy handler(this);
    try {
        const std::string value = MenuKeyValue(itemKey.toStdString());
        struct GoOn {
            frmKaime& w;
            const std::string before;
            ~GoOn() { w.goOnWithHeldMoves(before); }
        } goOn{*this, raceKey()};
        changeRace([&]() {
            if (menuKey == QLatin1String("JyoSel")) m_selRaceKey1 = value;
            if (menuKey == QLatin1String("RaceSel")) m_selRaceKey2 = value;
            return true;
        });
    } catch (const std::exception& e) {
        setEnabled(true);
        SetMousePointer(1);
        LogProcError("frmKaime:ToBar1_ButtonMenuClick", e.what());
    }
}

// A race change: the race left is saved first (a failed save, or its question dismissed, keeps
// the window on it), then the new race is set up, and once it is, the race left's windows are
// closed. Without a usable data store nothing changes; a set-up refused or failed once the window
// has changed sets the race left up again. A change that does not happen closes nothing.
void frmKaime::changeRace(const std::function<bool()>& choose) {
    if (!usableStore()) {
        MsgInfo(kStoreBusy);
        return;
    }
    bool onNewRace = false;
    {
        BusyScopeHolder hold(*this);
        // The change's boxes wait for its end: none is shown over a window whose paints are held.
        struct BoxesHeld {
            frmKaime& w;
            explicit BoxesHeld(frmKaime& window) : w(window) { ++w.m_holdBoxes; }
            ~BoxesHeld() {
                if (--w.m_holdBoxes == 0) w.m_boxesAfterChange.clear();
            }
        } boxesHeld(*this);
        {
            // The window shows what it showed until the change ends, then the new race at once:
            // its input is blocked by disabling it, which alone would paint all of it greyed and
            // then again, and each part of the set-up would paint on its own (the tables' new
            // sizes moving the parts below them in a second paint).
            PaintHold updatesHeld(this, PaintHold::Release::OpaqueParts);
            onNewRace = runRaceChange(choose);
        }
        std::vector<HeldBox> boxes;
        boxes.swap(m_boxesAfterChange);
        if (!boxes.empty() && isVisible()) repaint();  // whole, under the box
        for (const HeldBox& box : boxes) {
            if (box.error)
                MsgError(box.text);
            else
                MsgInfo(box.text);
        }
    }
    if (onNewRace) setFocus();
}

bool frmKaime::runRaceChange(const std::function<bool()>& choose) {
    const std::string oldKey1 = m_selRaceKey1, oldKey2 = m_selRaceKey2;
    // The keyboard stays with the window's frame meanwhile: disabled, the window drops its focus,
    // and the frame's Ctrl+F4 would no longer reach it (its close is then held until the change
    // has ended, as the close box's).
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    const bool keyboardHere = sub && sub->isAncestorOf(QApplication::focusWidget());
    setEnabled(false);
    if (keyboardHere && !QApplication::focusWidget()) sub->setFocus(Qt::OtherFocusReason);
    // The race chosen is known before the race left is saved: its pages are asked for now and
    // come in while the save runs.
    const bool chosen = choose();
    const std::string newKey1 = m_selRaceKey1, newKey2 = m_selRaceKey2;
    m_selRaceKey1 = oldKey1;
    m_selRaceKey2 = oldKey2;
    if (chosen)
        if (frmDG* store = usableStore()) PrepareRacePages(*store, newKey1 + newKey2);
    std::string failed;
    // Going to another race, the race left's ticks and horse checks are written while the new
    // race opens (their files are not the new race's); the change ends once they are on the
    // disk, and one not saved keeps the window on the race left, as before it.
    const bool elsewhere = chosen && newKey1 + newKey2 != oldKey1 + oldKey2;
    m_leftNotSaved.clear();
    if (saveRace(failed, elsewhere ? &m_leftSaved : nullptr) != LeaveSave::Done) {
        if (!failed.empty()) tell(true, "次のデータを保存できませんでした。" + failed + "\r\n\r\nレースは変更しません。");
        setEnabled(true);
        return false;
    }
    if (!chosen) {
        setEnabled(true);
        return false;
    }
    m_selRaceKey1 = newKey1;
    m_selRaceKey2 = newKey2;
    const KeptRace kept = keepRace();
    SetUp result = SetUp::Refused;
    bool failedPartWay = false;
    try {
        // The purchase list is cleared, set up and its columns fitted one by one: its view takes
        // the list once, at the end of the change.
        GridView::RefreshHold listHeld(*m_gridKaimeLst);
        result = RaceChange();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmKaime:RaceChange", e.what());
        failedPartWay = true;
    }
    // A change that ended before its opening has its save's end heard here.
    if (m_leftSaved.valid()) m_leftNotSaved = m_leftSaved.get();
    // The race left's odds, analysis and result windows stay open on it until the new race is
    // set up: the data store holds the race left again when the change does not happen.
    if (!m_leftNotSaved.empty()) {
        if (!stayOnRace(kept, oldKey1, oldKey2)) return false;
        setEnabled(true);
        tell(true, "次のデータを保存できませんでした。" + m_leftNotSaved + "\r\n\r\nレースは変更しません。");
        return false;
    }
    if (result == SetUp::Refused) {
        // The store could not be used, or the set-up failed: the window stays on its race.
        if (!stayOnRace(kept, oldKey1, oldKey2)) return false;
        setEnabled(true);
        if (failedPartWay) tell(true, std::string(kRaceNotOpened) + kRaceKept);
        return false;
    }
    if (result == SetUp::NoRace) {
        m_refused = true;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return false;
    }
    wClose();
    m_engine.Kumi_Ini();
    m_panelView->sync();
    scrollToTopLeft();
    // The race has something to tell: presses of the race buttons already made reach the
    // disabled window first, so that a race they go on from does not speak (speakForRace).
    if (m_raceNotice && m_raceNotice->key == raceKey()) DoEvents();
    setEnabled(true);
    return true;
}

void frmKaime::tell(bool error, const std::string& text) {
    if (m_holdBoxes > 0) {
        m_boxesAfterChange.push_back({error, text});
    } else if (error) {
        MsgError(text);
    } else {
        MsgInfo(text);
    }
}

void frmKaime::speakForRace() {
    if (!m_raceNotice) return;
    const RaceNotice notice = *m_raceNotice;
    m_raceNotice.reset();
    if (!m_unloaded && !m_refused && notice.key == raceKey()) {
        MsgInfo(notice.text);
        return;
    }
    AppLog.InfoLog("frmKaime:RaceChange " + notice.key + " passed through: " + notice.text + " not shown");
}

bool frmKaime::stayOnRace(const KeptRace& kept, const std::string& key1, const std::string& key2) {
    m_selRaceKey1 = key1;
    m_selRaceKey2 = key2;
    CurRaceKey = raceKey();
    if (m_raceReady) return true;
    try {
        restoreRace(kept);
        m_engine.Kumi_Ini();
        m_panelView->sync();
        return true;
    } catch (const std::exception& e) {
        // Nothing of the race is lost: the race change saved it before it began.
        SetMousePointer(1);
        LogProcError("frmKaime:RaceChange", e.what());
        m_raceReady = false;
        m_refused = true;
        tell(true, kRaceNotOpened);
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return false;
    }
}

void frmKaime::fixLeftWidth() {
    if (m_chkSBH->isChecked()) {
        m_leftScroll->setMinimumWidth(0);
        m_leftScroll->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    const int content =
        std::max(GridView::twipsToPixels(sbh::kCompactWidth), m_panelView->sizeHint().width());
    const int scrollBar = m_leftScroll->verticalScrollBar()->sizeHint().width();
    m_leftScroll->setFixedWidth(content + scrollBar + 2 * m_leftScroll->frameWidth());
}

void frmKaime::scrollToTopLeft() {
    for (QAbstractScrollArea* a :
         {static_cast<QAbstractScrollArea*>(m_leftScroll), static_cast<QAbstractScrollArea*>(m_gridSBH)}) {
        a->horizontalScrollBar()->setValue(0);
        a->verticalScrollBar()->setValue(0);
    }
}

bool frmKaime::RaceUpDate() {
    BusyScopeHolder hold(*this);
    UbanSort();
    frmDG* store = usableStore();
    if (!store) {
        MsgInfo(kStoreBusy);
        return false;
    }
    const std::string key = raceKey();
    ShowOddsGet(*store, m_windows);
    for (int16_t id : {grid_id::RaceList, grid_id::OzTanPuku}) {
        CurRaceKey = key;
        if (!(store = usableStore())) {
            MsgInfo(kStoreBusy);
            return false;
        }
        store->GetGridData(id);
    }
    if (!(store = usableStore())) {
        MsgInfo(kStoreBusy);
        return false;
    }
    Grid* odds = nullptr;
    Grid* analysis = nullptr;
    Grid* axis = nullptr;
    store->SetGridData(grid_id::OzTanPuku, odds);
    store->SetGridData(grid_id::PreData, analysis);
    store->SetGridData(grid_id::TRQ, axis);
    const bool oddsFailed = store->JraFetchFailed(grid_id::OzTanPuku);
    if (odds) showOddsState(*store, *odds);
    {
        RedrawPause pause(m_sbh);
        if (axis) FillAxis(m_sbh, *axis);
        MyJCsvToGrid(key, m_sbh);
        if (odds) FillOdds(m_sbh, *odds, false, oddsFailed);
        if (analysis) FillAnalysis(m_sbh, *analysis, {OZCHK, KJN_MODE}, false);
    }
    FitHorseTable(m_sbh, m_measurer);
    SBH_CHANGE(m_chkSBH->isChecked());
    return true;
}

}  // namespace kestrova
