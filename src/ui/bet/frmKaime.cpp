#include "ui/bet/frmKaime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <future>

#include "bet/BetGlobals.h"
#include "bet/DependentWindows.h"
#include "bet/HorseTable.h"
#include "bet/MemberPages.h"
#include "bet/RaceLabels.h"
#include "core/Globals.h"
#include "core/BusyPointer.h"
#include "core/GridHelpers.h"
#include "core/Options.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racefiles/AxisHorseFile.h"
#include "racefiles/DividendList.h"
#include "racefiles/HorseTicks.h"
#include "racefiles/PurchaseList.h"
#include "racefiles/RedrawPause.h"
#include "racefiles/SelectionTicks.h"
#include "racefiles/VoteSettlement.h"
#include "ui/bet/FittingScrollArea.h"
#include "ui/bet/FrameCloseKey.h"
#include "ui/bet/SelectionPanelView.h"
#include "ui/common/ButtonCaption.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowPlacement.h"
#include "ui/data/frmODDSGET.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

frmKaime* KaimeForm = nullptr;

BetWindowLinks& BetLinks() {
    static BetWindowLinks links;
    return links;
}

namespace {

constexpr int kTwips = 15;
constexpr uint32_t kVotedRed = 255;  // RGB(255, 0, 0)

Grid* storeGrid(frmDG& store, int16_t id) {
    Grid* g = nullptr;
    store.SetGridData(id, g);
    return g;
}

}  // namespace

frmKaime::frmKaime(QtWindowRegistry& windows) : frmKaime(windows, Unopened{}) {
    open();
}

frmKaime::frmKaime(QtWindowRegistry& windows, Unopened) : QWidget(nullptr), m_windows(windows) {
    setAttribute(Qt::WA_DeleteOnClose);
    // First of the window's filters: a close while a handler runs is held until it has ended.
    WindowCloseGuard::install(this);
    setWindowTitle(QStringLiteral("買い目作成 ＆ IPAT投票"));
    buildWindow();
}

void frmKaime::open() {
    setObjectName(QStringLiteral("frmKaime"));
    m_windows.add(this, QStringLiteral("frmKaime"));
    m_purchase = CreatePurchaseList(*this);
    m_engine.setUserMarkHost(this);
    Form_Load();
}

frmKaime::BusyScopeHolder::BusyScopeHolder(frmKaime& w) : m_w(w), m_closeHeld(&w) {
    ++m_w.m_busy;
}

frmKaime::BusyScopeHolder::~BusyScopeHolder() {
    --m_w.m_busy;
}

frmKaime::~frmKaime() {
    m_engine.setUserMarkHost(nullptr);
    if (KaimeForm == this) KaimeForm = nullptr;
}

void frmKaime::Form_Load() {
    AppLog.InfoLog("frmKaime:Form_Load");
    try {
        FormLdChk("frmKaisai", 1);
        InitF();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmKaime:Form_Load", e.what());
        // A half set-up race is never shown: the opener closes the window, which saves nothing.
        m_raceReady = false;
        m_refused = true;
        MsgError(kRaceNotOpened);
    }
}

void frmKaime::InitF() {
    BusyScopeHolder busy(*this);
    move(PnlLeft / kTwips + PnlWidth / kTwips, PnlTop / kTwips);
    for (QLabel* l : m_lblRaceInfo) l->clear();
    CalcTop = {};
    CalcLeft = {};
    int centred = 2;
    DrawBtnCaption(*m_cmdBUYINS, "投票済表示", kVotedRed, centred, false);
    DrawBtnCaption(*m_cmdBUYCLS, "投票済クリア", kVotedRed, centred, false);
    m_selRaceKey1 = CurRaceKey.substr(0, 14);
    m_selRaceKey2 = CurRaceKey.size() >= 16 ? CurRaceKey.substr(14, 2) : "";
    SetIniInfo(IniFilePath(), m_ozf);
    for (int i = 0; i < 2; ++i) m_lblOZF[i]->setText(QString::fromStdString(m_ozf.bound[i]));
    const SetUp result = RaceChange();
    if (result != SetUp::Ready) {
        m_refused = true;
        return;
    }
    m_engine.Kumi_Ini();
    m_panelView->sync();
    m_chkSBH->setChecked(false);
    if (frmDG* store = usableStore()) {
        if (Grid* timetable = storeGrid(*store, grid_id::TimeTable)) m_index.build(*timetable);
        if (Grid* days = storeGrid(*store, grid_id::KaisaiDay)) {
            for (const RaceMenuItem& item : MeetingMenu(*days)) {
                QAction* a = m_jyoMenu->addAction(QString::fromStdString(item.text));
                a->setData(QString::fromStdString(item.key));
            }
        }
    }
    QTimer::singleShot(100, this, [this] { Tim1_Timer(); });
}

frmDG* frmKaime::usableStore() {
    if (!DataForm || DataForm->refreshing()) return nullptr;
    return DataForm;
}

frmKaime::SetUp frmKaime::RaceChange() {
    BusyScopeHolder busy(*this);
    AppLog.TraceLog("frmKaime:RaceChange");
    const std::string kept = CurRaceKey;
    CurRaceKey = m_selRaceKey1 + m_selRaceKey2;
    AppLog.InfoLog("frmKaime:RaceChange " + CurRaceKey);
    m_noRaceFlg = 0;

    // A refusal up to the odds download leaves the window as it was, its race still set up.
    frmDG* store = usableStore();
    if (!store) {
        CurRaceKey = kept;
        tell(false, kStoreBusy);
        return SetUp::Refused;
    }
    if (!store->ListsRace(CurRaceKey)) {
        CurRaceKey = kept;
        tell(false, "選択したレースはありません！");
        m_noRaceFlg = 1;
        return SetUp::NoRace;
    }
    const std::string key = CurRaceKey;
    // A message box below lets window events run: the store is taken anew after one.
    const auto takeStore = [&]() -> frmDG* {
        CurRaceKey = key;
        frmDG* s = usableStore();
        if (!s) tell(false, kStoreBusy);
        return s;
    };
    // The race's pages (card, odds, result) are read together behind the progress dialog, with no
    // window event run meanwhile. The window is set up once: from the race's card and win odds as
    // soon as the store holds them (the other odds and the result may still be coming), then what
    // shows the others once all are in; nothing of it is painted before the opening ends. The
    // race's member pages are read beside them.
    std::future<RaceMemberPages> memberPages = ReadRaceMemberPages(key);
    frmDG& opening = *store;
    bool setUpRan = false;
    std::exception_ptr setUpFailure;
    // The store keeps what the opening replaces until the race is set up: a set-up that does not
    // end on the race (refused, failed, the race left's lists not saved) puts the race left back
    // in the store before anything reads it again (the race left set up again included), so that
    // its odds, card and fetch states are there as before the press. A store replaced meanwhile
    // kept nothing of it.
    store->KeepOpenedRace();
    struct RaceLeftInStore {
        bool ready = false;
        ~RaceLeftInStore() {
            if (!DataForm) return;
            if (ready) {
                DataForm->KeepOpenedRace();
            } else if (DataForm->PutRaceLeftBack()) {
                AppLog.InfoLog("frmKaime:RaceChange the data store holds the race left again");
            }
        }
    } raceLeft;
    const bool opened = ShowRaceOpening(*store, key, m_windows, [&] {
        // The race left's lists were written while the pages came: one not saved keeps the
        // window on the race left, unchanged, and the store gets the race left back (the race
        // change says so).
        if (m_leftSaved.valid() && !(m_leftNotSaved = m_leftSaved.get()).empty()) return;
        setUpRan = true;
        try {
            setUpRace(opening, key, memberPages);
        } catch (...) {
            setUpFailure = std::current_exception();
        }
    });
    if (!setUpRan) {
        CurRaceKey = kept;
        return SetUp::Refused;
    }
    // From here the window has changed: a refusal leaves m_raceReady false for the caller to set
    // the race left up again.
    if (setUpFailure) std::rethrow_exception(setUpFailure);
    if (!opened || !(store = takeStore())) return SetUp::Refused;
    // The odds state names every bet type whose odds could not be read: known once all are in.
    // The window is laid out with it, and the race's voted list read, once the opening has ended,
    // with no window event run between the steps.
    const EventsHeldForSetUp eventsHeld;
    if (const Grid* odds = storeGrid(*store, grid_id::OzTanPuku)) showOddsState(*store, *odds);
    int32_t voted = 0;
    VoteCsvToGrid(key, m_kaimeLst, voted, 1);
    paintVotedButton(voted != 0);
    const Grid* result = storeGrid(*store, grid_id::RaceRest);
    showLayout(result && !GridZeroChk(*result));
    // The window is painted once with the race: the tables' own layout, otherwise left for the
    // next round of events, would paint them again.
    m_gridSBH->layOutNow();
    m_gridKaimeLst->layOutNow();
    m_raceReady = true;
    m_everSetUp = true;
    raceLeft.ready = true;
    return SetUp::Ready;
}

void frmKaime::setUpRace(frmDG& store, const std::string& key, std::future<RaceMemberPages>& memberPages) {
    // Until the set-up ends the window holds no complete race.
    m_raceReady = false;
    m_rstFlg = 0;
    m_sortFlags.fill(0);
    m_engine.panel().selectOptUser(0);
    m_optKIN[0]->setChecked(true);
    m_txtKIN->clear();
    m_txtSOUKIN->clear();
    m_purchase->KaimeCls();
    m_purchase->ResetSortModes(false);

    m_txtSOUKIN->setText(QString::fromStdString(SOUZAN.toString()));
    const Grid* card = storeGrid(store, grid_id::RaceList);
    const RaceLabels labels = card ? MakeRaceLabels(*card) : RaceLabels{};
    RaceTitle = labels.title;
    RaceInfo0 = labels.info0;
    RaceInfo1 = labels.info1;
    m_lblRaceInfo[0]->setText(QString::fromStdString(labels.info0));
    m_lblRaceInfo[1]->setText(QString::fromStdString(labels.info1));
    {
        // The table is filled, read into from the member pages and its columns fitted three
        // times: its view takes all of it at once, and is sized below.
        GridView::RefreshHold hold(*m_gridSBH);
        fillHorseTable(store);
        RaceMemberPages member = memberPages.get();
        GetORV(m_sbh, m_measurer, key, member.orv);
        RvLineLabel rv;
        GetRvLine(key, rv, member.rvLine);
        m_lblRvLine->setText(QString::fromStdString(rv.caption));
        m_lblRvLine->setToolTip(QString::fromStdString(rv.tooltip));
        GetTYA(m_sbh, m_measurer, member.tya);
    }
    CurRaceKey = key;
}

QString frmKaime::oddsStateText(const frmDG& store, const Grid& winOdds) {
    std::vector<int> failed;
    for (int siki = 2; siki <= 7; ++siki)
        if (store.JraFetchFailed(static_cast<int16_t>(grid_id::OzWaku + siki - 2))) failed.push_back(siki);
    return QString::fromStdString(OddsStateLabel(winOdds, store.JraFetchFailed(grid_id::OzTanPuku), failed));
}

void frmKaime::showOddsState(const frmDG& store, const Grid& winOdds) {
    m_lblRaceInfo[2]->setText(oddsStateText(store, winOdds));
    const bool winFailed = store.JraFetchFailed(grid_id::OzTanPuku);
    for (int siki = 0; siki < 8; ++siki) {
        const bool failed =
            siki < 2 ? winFailed : store.JraFetchFailed(static_cast<int16_t>(grid_id::OzWaku + siki - 2));
        m_panelView->markOddsFailed(siki, failed);
    }
}

void frmKaime::fillHorseTable(frmDG& store) {
    const std::string key = raceKey();
    Grid* card = storeGrid(store, grid_id::RaceList);
    Grid* odds = storeGrid(store, grid_id::OzTanPuku);
    Grid* analysis = storeGrid(store, grid_id::PreData);
    Grid* axis = storeGrid(store, grid_id::TRQ);
    RunnerData runners = card ? FillRaceCard(m_sbh, key, *card) : RunnerData{};
    {
        RedrawPause pause(m_sbh);
        if (odds) FillOdds(m_sbh, *odds, true, store.JraFetchFailed(grid_id::OzTanPuku));
        if (analysis) FillAnalysis(m_sbh, *analysis, {OZCHK, KJN_MODE}, true);
        if (axis) FillAxis(m_sbh, *axis);
        MyJCsvToGrid(key, m_sbh);
        UserChkCsvToGrid(key, m_sbh);
        UmaChkCsvToGrid(key, m_sbh);
        WhitenKeyColumns(m_sbh);
    }
    FitHorseTable(m_sbh, m_measurer);
    m_engine.setRunnerData(runners);
    // the table is sized with the layout (showLayout)
}

void frmKaime::showLayout(bool result, bool restoring) {
    for (QWidget* w : m_layoutControls) w->show();
    for (QWidget* w : m_voteButtons) w->setVisible(!result);
    if (!result) {
        if (!m_purchase->CombiDisp()) m_purchase->cmdBUYINS_Click(true);
        SBH_CHANGE(m_chkSBH->isChecked());
        return;
    }
    SBH_CHANGE(m_chkSBH->isChecked());
    m_rstFlg = 1;
    const std::string key = raceKey();
    // The refunds are loaded in past-day mode too, so that the settled list is right; only the
    // message is this week's.
    DividendCsvToArr(key);
    if (WeekMode == "0" && DividendCnt == 0 && !restoring) {
        static constexpr const char* kNoRefunds = "払戻データが未発表か未取込みです。";
        if (m_holdBoxes > 0)
            m_raceNotice = RaceNotice{key, kNoRefunds};
        else
            MsgInfo(kNoRefunds);
    }
    m_purchase->KaimeCls();
    int32_t found = 0;
    VoteCsvRst(key, m_kaimeLst, found);
    if (found != 0) {
        m_purchase->GridKaimeLstAdj();
        m_purchase->CalcTotals();
    } else {
        SetBusyPointer(false);  // the set-up is not over: no window event runs here
    }
}

void frmKaime::SBH_CHANGE(bool extended) {
    for (QWidget* w : m_listControls) w->setVisible(!extended);
    {
        GridView::RefreshHold hold(*m_gridSBH);
        SizeHorseTable(m_sbh, extended);
    }
    applyTableSize();
}

void frmKaime::applyTableSize() {
    m_gridSBH->applySizes();
    // The view draws its rows at least as tall as its font needs: its height is what its rows
    // take on screen, plus the table's 400 twips below them, plus the horizontal scroll bar.
    int rows = 0;
    for (int r = 0; r < m_sbh.rows(); ++r) rows += m_gridSBH->rowHeight(r);
    const int below = GridView::twipsToPixels(400);
    const int height =
        rows + below + 2 * m_gridSBH->frameWidth() + m_gridSBH->horizontalScrollBar()->sizeHint().height();
    const int width = GridView::twipsToPixels(m_sbh.width());
    m_gridSBH->setFixedSize(width, height);
    fixLeftWidth();
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) return;
    // The layouts cache their sizes: every level is worked out afresh before the window's size is
    // taken, so that each call sees the sizes just set.
    m_leftScroll->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    if (sub->layout()) {
        sub->layout()->invalidate();
        sub->layout()->activate();
    }
    QSize wanted = sub->sizeHint();
    QMdiArea* area = sub->mdiArea();
    if (!area) {
        sub->resize(sub->size().expandedTo(wanted));
        return;
    }
    // The window lies inside the area's visible part, whatever the screen: it moves up and left
    // over the side panel as far as it must, and what the area cannot show scrolls inside it. A
    // long card under the tallest selection panel first gives up the rows it is short of beyond
    // ten runners, and the table scrolls, so the panel stays in view. The room is the whole
    // area, wherever the window stands now, so that each call gives the table the same height.
    const QSize room = area->viewport()->size();
    const int excess = wanted.height() - room.height();
    // The rows beyond the heading and ten runners.
    const int spare = m_sbh.rows() > 11 ? (m_sbh.rows() - 11) * m_gridSBH->rowHeight(1) : 0;
    if (excess > 0 && spare > 0) {
        const int cut = std::min(excess, spare);
        m_gridSBH->setFixedSize(width, height - cut);
        wanted.setHeight(wanted.height() - cut);
    }
    sub->resize(sub->size().expandedTo(wanted).boundedTo(room).expandedTo(sub->minimumSizeHint()));
    WindowPlacement::keepInArea(this, area);
}

void frmKaime::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownInArea || !qobject_cast<QMdiSubWindow*>(parentWidget())) return;
    m_shownInArea = true;
    // Ctrl+F4 closes the window as its close box does, on every desktop.
    GiveCloseKey(qobject_cast<QMdiSubWindow*>(parentWidget()));
    applyTableSize();
}

void frmKaime::Tim1_Timer() {
    WindowCloseGuard::Busy handler(this);  // the analysis window's load may let events run
    try {
        frmDG* store = usableStore();
        const Grid* analysis = store ? storeGrid(*store, grid_id::PreData) : nullptr;
        if (!analysis || analysis->rows() <= 1 || m_rstFlg != 0 || DataAnlsOpenMode != 1) return;
        if (BetLinks().openAnalysisWindow) {
            FormLdChk("frmDataAls", 1);
            BetLinks().openAnalysisWindow();
        } else {
            AppLog.InfoLog("frmKaime:Tim1_Timer: the analysis window is not available in this version");
        }
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmKaime:Tim1_Timer", e.what());
    }
}

// --- closing

void frmKaime::kill() {
    close();
}

void frmKaime::closeEvent(QCloseEvent* event) {
    // A close while a set-up, a race change or another handler runs is held by the window's
    // close guard until it has ended; one during the close's own saves is the same close.
    if (m_closing) {
        event->ignore();
        return;
    }
    if (!m_unloaded) {
        std::string failed;
        LeaveSave saved = LeaveSave::Done;
        if (m_noRaceFlg == 0 && !m_refused) {
            m_closing = true;
            // The program's end asked for during the save question waits for its answer; kept
            // open, the window stops that end.
            WindowCloseGuard::Waiting answer;
            saved = saveRace(failed);
            if (saved == LeaveSave::Dismissed) WindowCloseGuard::dropClosesWhenAllIdle();
            m_closing = false;
        }
        if (saved == LeaveSave::Dismissed) {
            // The user keeps the window on its race: it stays open, and the program's current
            // race is its race again.
            CurRaceKey = raceKey();
            event->ignore();
            return;
        }
        Form_Unload(failed);
    }
    event->accept();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

namespace {
// Runs one save in its own trap; a failure adds `what` to the list of what was not saved.
void trySave(const char* name, const std::function<bool()>& save, const char* what, std::string& failed) {
    bool saved = false;
    try {
        saved = save();
    } catch (const std::exception& e) {
        LogProcError(name, e.what());
    }
    if (!saved) failed += what;
}


// The race's ticks, then its horse checks and comments, from its horse table.
void SaveTableLists(const std::string& key, Grid& table, std::string& failed) {
    trySave(
        "frmKaime:ChkSave", [&] { return UserChkGridToCsv(key, table); }, "\r\n・印（①②③・ユーザー印）",
        failed);
    trySave(
        "frmKaime:UmaChkSave", [&] { return UmaChkGridToCsv(key, table); }, "\r\n・馬チェックとコメント",
        failed);
}
}  // namespace

void frmKaime::ChkSave(std::string& failed) {
    trySave(
        "frmKaime:ChkSave", [this] { return UserChkGridToCsv(raceKey(), m_sbh); },
        "\r\n・印（①②③・ユーザー印）", failed);
}

void frmKaime::UmaChkSave(std::string& failed) {
    trySave(
        "frmKaime:UmaChkSave", [this] { return UmaChkGridToCsv(raceKey(), m_sbh); },
        "\r\n・馬チェックとコメント", failed);
}

LeaveSave frmKaime::saveRace(std::string& failed, std::future<std::string>* tablesSaved) {
    if (!m_raceReady) {
        // A half-built table never overwrites the race's lists.
        AppLog.WarnLog("frmKaime:saveRace: no race is completely set up; nothing is saved");
        return LeaveSave::Done;
    }
    UbanSort();
    LeaveSave combinations = LeaveSave::Done;
    try {
        combinations = m_purchase->CombiSave();
    } catch (const std::exception& e) {
        LogProcError("frmKaime:CombiSave", e.what());
        combinations = LeaveSave::Failed;
    }
    if (combinations == LeaveSave::Dismissed) return combinations;
    if (tablesSaved && combinations == LeaveSave::Done) {
        // The thread has its own copy of the table, one no view listens to, and the race's key.
        Grid table = m_sbh;
        table.setChangeListener(nullptr);
        *tablesSaved = std::async(std::launch::async, [key = raceKey(), table = std::move(table)]() mutable {
            std::string notSaved;
            SaveTableLists(key, table, notSaved);
            return notSaved;
        });
        return combinations;
    }
    const size_t before = failed.size();
    ChkSave(failed);
    UmaChkSave(failed);
    return failed.size() == before ? combinations : LeaveSave::Failed;
}

void frmKaime::Form_Unload(const std::string& saveFailures) {
    if (m_unloaded) return;
    m_unloaded = true;
    AppLog.TraceLog("frmKaime:Form_Unload");
    std::string failed = saveFailures;
    if (m_everSetUp) {
        m_ozf.bound = {m_lblOZF[0]->text().toStdString(), m_lblOZF[1]->text().toStdString()};
        if (!PutIniInfo(IniFilePath(), m_ozf)) failed += "\r\n・買い目画面の設定";
    }
    if (!failed.empty()) MsgError("次のデータを保存できませんでした。" + failed);
    try {
        wClose();
    } catch (const std::exception& e) {
        LogProcError("frmKaime:Form_Unload", e.what());
    }
    if (!AppClosing) {
        try {
            MainWindows::OpenKaisaiForm();
            FormLdChk("frmUserOpt", 1);
            FormLdChk("frmDataAls", 1);
        } catch (const std::exception& e) {
            SetMousePointer(1);
            LogProcError("frmKaime:Form_Unload", e.what());
        }
    }
}

frmKaime::KeptRace frmKaime::keepRace() const {
    KeptRace kept;
    kept.sbh = m_sbh;
    kept.runners = m_engine.panel().runners();
    for (size_t i = 0; i < m_lblRaceInfo.size(); ++i) kept.raceInfo[i] = m_lblRaceInfo[i]->text();
    kept.rvLine = m_lblRvLine->text();
    kept.rvLineTip = m_lblRvLine->toolTip();
    kept.title = RaceTitle;
    kept.info0 = RaceInfo0;
    kept.info1 = RaceInfo1;
    kept.rstFlg = m_rstFlg;
    kept.equalPayout = m_optKIN[1]->isChecked();
    kept.txtKin = m_txtKIN->text();
    kept.txtSoukin = m_txtSOUKIN->text();
    return kept;
}

void frmKaime::restoreRace(const KeptRace& kept) {
    AppLog.InfoLog("frmKaime:RaceChange refused; " + raceKey() + " is set up again");
    {
        RedrawPause pause(m_sbh);
        m_sbh = kept.sbh;
        m_sbh.setRedraw(false);  // the copy brought its own switch: the pause's end redraws the view
    }
    m_engine.setRunnerData(kept.runners);
    for (size_t i = 0; i < m_lblRaceInfo.size(); ++i) m_lblRaceInfo[i]->setText(kept.raceInfo[i]);
    m_lblRvLine->setText(kept.rvLine);
    m_lblRvLine->setToolTip(kept.rvLineTip);
    RaceTitle = kept.title;
    RaceInfo0 = kept.info0;
    RaceInfo1 = kept.info1;
    m_rstFlg = 0;
    m_sortFlags.fill(0);
    int32_t voted = 0;
    VoteCsvToGrid(raceKey(), m_kaimeLst, voted, 1);
    paintVotedButton(voted != 0);
    // The lists as the race's files hold them: the race change saved them before it began.
    m_purchase->KaimeCls();
    showLayout(kept.rstFlg != 0, true);
    // The amount mode and boxes as the user left them.
    m_optKIN[kept.equalPayout ? 1 : 0]->setChecked(true);
    m_txtKIN->setText(kept.txtKin);
    m_txtSOUKIN->setText(kept.txtSoukin);
    m_raceReady = true;
}

// --- services

std::string frmKaime::raceKey() const {
    return m_selRaceKey1 + m_selRaceKey2;
}

void frmKaime::UbanSort() {
    SortByHorseNumber(m_sbh);
    m_sortFlags.fill(0);
    m_purchase->ResetSortModes(true);
}

bool frmKaime::SetCHAKUK(const std::string& ck1, const std::string& ck2, const std::string& ck3,
                         const std::string& sgn) {
    if (busy()) return false;
    const bool ok = kestrova::SetCHAKUK(m_sbh, ck1, ck2, ck3, sgn);
    if (ok) {
        // It sorted the table by horse number: every header sort starts over.
        m_sortFlags.fill(0);
        m_purchase->ResetSortModes(true);
    }
    return ok;
}

void frmKaime::SetRaceOZ() {
    if (OddsKaimeCnt > 0) m_purchase->SetRaceOZGrid(OddsKaimeLst);
}

// --- BetWindowHost

std::string frmKaime::combinationText() const {
    std::string trimmed = m_txtKumi2;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    return trimmed.empty() ? m_engine.panel().TxtKUMI : m_txtKumi2;
}

int frmKaime::takeBetType() {
    const int forced = m_forceSiki;
    m_forceSiki = 0;
    return forced != 0 ? forced - 1 : m_engine.panel().SikiCD;
}

bool frmKaime::exactaBothWays() const {
    return m_engine.panel().optUser().isSelected(1) && m_engine.panel().chkUtMlt() == 1;
}

void frmKaime::compactHorseTable() {
    m_chkSBH->setChecked(false);
    SBH_CHANGE(false);
}

void frmKaime::paintVotedButton(bool highlighted) {
    int centred = 2;
    DrawBtnCaption(*m_cmdBUYINS, "投票済表示", kVotedRed, centred, highlighted);
}

std::string frmKaime::oddsFilterBound(int index) const {
    return index == 0 || index == 1 ? m_lblOZF[index]->text().toStdString() : std::string();
}

void frmKaime::setOddsFilterBound(int index, const std::string& text) {
    if (index == 0 || index == 1) m_lblOZF[index]->setText(QString::fromStdString(text));
}

// --- UserMarkHost

std::vector<UserMarkRow> frmKaime::userMarkRows() {
    std::vector<UserMarkRow> rows;
    for (int r = 1; r < m_sbh.rows(); ++r)
        rows.push_back({m_sbh.text(r, sbh::kHorse), m_sbh.text(r, sbh::kTick1), m_sbh.text(r, sbh::kTick2),
                        m_sbh.text(r, sbh::kTick3)});
    return rows;
}

void frmKaime::walkHorseTable(int row, bool markRead) {
    m_sbh.setRow(row);
    if (markRead) m_sbh.setCol(sbh::kHorse);
}

void frmKaime::cmdFIX_Click() {
    m_purchase->cmdFIX_Click();
}

bool frmKaime::voteRunning() const {
    return m_purchase->voteBusy();
}

// --- opening

bool RefuseBetWindowWhileVoting() {
    if (!KaimeForm || !KaimeForm->voteRunning()) return false;
    // The window voting keeps its race and its list: no second window on the same files. The
    // opener set the race it wanted as the current race: the voting window's race is again.
    CurRaceKey = KaimeForm->raceKey();
    MsgInfo(frmKaime::kVoteRunning);
    return true;
}

}  // namespace kestrova
