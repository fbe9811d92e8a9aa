#include "ui/main/frmMain.h"
#include "ui/main/CalendarLinks.h"

#include <QAction>
#include <QCoreApplication>
#include <QBrush>
#include <QCloseEvent>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <exception>
#include <stdexcept>

#include "core/Globals.h"
#include "core/Options.h"
#include "core/SoundPlayer.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "racedata/jra/cJRA.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowCloseGuard.h"
#include "ui/common/WindowPlacement.h"
#include "ui/data/frmPreDataGet.h"
#include "ui/main/AxisFileImport.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainImageList.h"
#include "ui/main/MainSettings.h"
#include "ui/main/MainWindows.h"
#include "ui/main/RefundAutoFetch.h"
#include "ui/main/WallClock.h"
#include "ui/main/frmAbout.h"
#include "ui/main/frmRefundData.h"
#include "ui/main/frmSysCfg.h"

namespace kestrova {

frmMain* MainForm = nullptr;

namespace {

constexpr int kTwipsPerPixel = 15;
// The designed placement, used where the settings keys leave it open. The window opens at least
// this large: its area then holds the side panel and the bet window beside it.
constexpr int kDesignedLeft = 0, kDesignedTop = 0, kDesignedWidth = 1720, kDesignedHeight = 980;

// Windows of parts of the program that this version does not have yet: the box says so.
void NotAvailableYet(const char* what) {
    MsgInfo(std::string(what) + "は、このバージョンではまだ使用できません。");
}

}  // namespace

void TFLink_Show() {
    AppLog.TraceLog("TFLink_Show");
    const auto& show = MainLinks().showTfLink;
    if (show)
        show();
    else
        AppLog.ErrorLog("TFLink_Show<<The export window frmTFLink is not wired>>");
}

void Corvane_Show() {
    AppLog.TraceLog("Corvane_Show");
    const auto& show = MainLinks().showCorvane;
    if (show)
        show();
    else
        AppLog.ErrorLog("Corvane_Show<<The contest dialog frmCorvane is not wired>>");
}

frmMain::frmMain(QtWindowRegistry& windows, const WallClock* clock, JraClientFactory jraFactory, QWidget* parent)
    : QMainWindow(parent),
      m_windows(windows),
      m_ownClock(clock ? nullptr : std::make_unique<SystemWallClock>()),
      m_clock(clock ? *clock : *m_ownClock),
      m_timer(m_clock),
      m_refund(std::make_shared<RefundAutoFetch>(jraFactory ? std::move(jraFactory) : cJRA::Factory())) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmMain"));
    MainForm = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(QBrush(QColor(224, 224, 224)));
    setCentralWidget(m_mdi);
    MainWindows::setContext(&m_windows, m_mdi);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StBar1"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(11.25);
    bar->setFont(font);
    static const char* const kTips[] = {"今日の日付", "現在時刻", "締切時刻", "締切時刻", "締切時刻", "IPAT設定情報"};
    static const int kStretch[] = {0, 0, 1, 1, 1, 1};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setToolTip(QString::fromUtf8(kTips[i]));
        panel->setFont(font);
        panel->setMinimumWidth(120);
        bar->addPermanentWidget(panel, kStretch[i]);
        m_panels[i] = panel;
    }

    // The timer runs from the window's creation; ticks that come while the load waits on a box
    // are handled as usual.
    m_tim1 = new QTimer(this);
    m_tim1->setObjectName(QStringLiteral("Tim1"));
    connect(m_tim1, &QTimer::timeout, this, &frmMain::Tim1_Timer);
    m_tim1->start(1000);

    MDIForm_Load();
}

frmMain::~frmMain() {
    if (MainForm == this) MainForm = nullptr;
    if (MainWindows::area() == m_mdi) MainWindows::setContext(nullptr, nullptr);
}

void frmMain::MDIForm_Load() {
    constexpr const char* kLabel = "frmMain:MDIForm_Load";
    try {
        AppLog.TraceLog(kLabel);
        const LocalTime now = m_clock.now();
        m_panels[0]->setText(QString::fromStdString(now.dateJapanese()));
        m_panels[1]->setText(QString::fromStdString(now.timeText()));
        for (int i = 2; i < 5; ++i) m_panels[static_cast<size_t>(i)]->clear();
        setWindowTitle(QStringLiteral("Kestrova"));
        applyPlacement();
        OptIniGet();
        SetIPATInfo();
        ToBar1_SET();
        // Emptied before the load: the timer ticks while the load lets events run, and an alarm
        // sounded then stays recorded.
        AlarmDone.clear();
        frmLoads();
        m_tim1->setInterval(1000);
        RefundBusy = false;
        AppClosing = false;
        SelKaisaiDate.clear();
    } catch (const std::exception& e) {
        LogProcError(kLabel, e.what());
    }
}

void frmMain::applyPlacement() {
    const MainPlacement p = MainSettings::SetIniInfo();
    const auto px = [](int32_t twips) { return twips / kTwipsPerPixel; };
    const QRect wanted(p.left ? px(*p.left) : kDesignedLeft, p.top ? px(*p.top) : kDesignedTop,
                       p.width ? px(*p.width) : kDesignedWidth, p.height ? px(*p.height) : kDesignedHeight);
    // Large enough for the bet window on this screen; where the screen is smaller, maximised.
    // The geometry is set as well: without a window manager nothing else sizes a maximised window.
    // On the screen that holds the stored place (a window left on a second screen opens there
    // again), the primary one when no screen does.
    bool tooSmall = false;
    if (QScreen* holding = WindowPlacement::screenHolding(wanted)) setScreen(holding);
    const QRect screen = WindowPlacement::screenOf(this);
    const QRect fitted =
        WindowPlacement::mainWindow(wanted, QSize(kDesignedWidth, kDesignedHeight), screen, tooSmall);
    setGeometry(p.maximise ? screen : fitted);
    if (p.maximise || tooSmall) setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::frmLoads() {
    constexpr const char* kLabel = "frmMain:frmLoads";
    try {
        AppLog.TraceLog(kLabel);
        if (!DataFormLoader::Load()) throw std::runtime_error("Object variable or With block variable not set");
        CurRaceKey = kAllRacesKey;
        DataForm->GetGridData(grid_id::RaceList);
        DoEvents();
        Grid* raceCards = nullptr;
        if (DataForm) DataForm->SetGridData(grid_id::RaceList, raceCards);
        if (!raceCards) throw std::runtime_error("Object variable or With block variable not set");
        RebuildKaisaiLst(*raceCards);

        DataForm->GetGridData(grid_id::PreDataCheck);
        if (!AnalysisDaysText.empty() &&
            MsgQuestion(AnalysisDaysText + "の分析データが受信可能です。\r\n受信開始しますか？", kProductName) ==
                mb::kResultYes)
            runPreDataDownload();

        PnlRaceDate.clear();
        MainWindows::OpenPnlForm();
        MainWindows::OpenKaisaiForm();

        if (IpatAcctNo.empty()) {
            MsgInfo("IPAT環境を設定して下さい。");
            // The first thing a new user must fill in: in front of this window and taking its
            // input until answered (it waits for this window to be on the screen).
            openIpatCfg(true);
        }
    } catch (const std::exception& e) {
        LogProcError(kLabel, e.what());
    }
}

void frmMain::ToBar1_SET() {
    AppLog.TraceLog("frmMain:ToBar1_SET");
    m_toolBar = addToolBar(QStringLiteral("ToBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    for (const MainToolButton& button : MainToolbar::Buttons(CORVANE == 1)) {
        if (button.separator()) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString key = QString::fromStdString(button.key);
        QAction* action = m_toolBar->addAction(MainImageList::icon(QString::fromStdString(button.image)), QString());
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(QString::fromStdString(button.tooltip));
        action->setWhatsThis(QString::fromStdString(button.tooltip));
        connect(action, &QAction::triggered, this, [this, key] { ToBar1_ButtonClick(key); });
    }
}

void frmMain::ToBar1_ButtonClick(const QString& key) {
    MainToolbar::ToBar1_ButtonClick(key.toStdString(), *this);
}

void frmMain::Tim1_Timer() {
    try {
        const MainTimer::Tick tick = m_timer.Tim1_Timer();
        for (size_t i = 0; i < m_panels.size(); ++i) m_panels[i]->setText(QString::fromStdString(tick.panels[i]));
        if (tick.playAlarm) PlaySnd();
        if (tick.fetchRefunds) startRefundFetch();
        DataFormLoader::PruneRetired();
    } catch (const std::exception& e) {
        LogProcError("frmMain:Tim1_Timer", e.what());
    }
}

void frmMain::startRefundFetch() {
    // The fetch runs after this tick, not inside it: the timer does not tick again while its own
    // handler runs, and the clock keeps running during the fetch. The fetch object is shared so
    // it outlives the window if the window closes while pages are fetched.
    QPointer<frmMain> self(this);
    std::shared_ptr<RefundAutoFetch> fetch = m_refund;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, fetch] {
            if (!self || AppClosing) return;
            fetch->Run(DataForm);
        },
        Qt::QueuedConnection);
}

void frmMain::MDIForm_Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    constexpr const char* kLabel = "frmMain:MDIForm_Unload";
    try {
        AppLog.TraceLog(kLabel);
        m_tim1->stop();
        // The normal placement: never a minimised or maximised frame.
        QRect r = normalGeometry();
        if (!r.isValid()) r = geometry();
        MainSettings::PutIniInfo(r.top() * kTwipsPerPixel, r.left() * kTwipsPerPixel, r.width() * kTwipsPerPixel,
                                 r.height() * kTwipsPerPixel);
        AppLog.InfoLog("アプリケーションが終了しました。");
        // The log object ends with the main window: nothing is written after this line.
        AppLog.setEnabled(false);
    } catch (const std::exception& e) {
        LogProcError(kLabel, e.what());
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!m_unloaded) {
        // While a vote runs the bet window says so; the program ends once the vote has ended.
        if (MainWindows::RefuseKaimeForm()) {
            WindowCloseGuard::closeWhenAllIdle(this);
            event->ignore();
            return;
        }
        // A window's handler waits (for a page, the IPAT site, a box): the program ends once
        // every one has ended, never under them.
        if (WindowCloseGuard::anyBusy()) {
            WindowCloseGuard::closeWhenAllIdle(this);
            event->ignore();
            return;
        }
        // Closed from its close box, the program ends as by 終了 (without its question): the bet
        // window saves its race first, and when it stays (its save question dismissed) the
        // program goes on.
        const bool closing = AppClosing;
        AppClosing = true;
        const bool gone = unloadKaime();
        AppClosing = closing;
        if (!gone) {
            event->ignore();
            return;
        }
    }
    MDIForm_Unload();
    event->accept();
}

// ---- toolbar commands ----

bool frmMain::unloadKaime() {
    FormLdChk("frmKaime", 1);
    if (!FormLdChk("frmKaime", 0)) return true;
    // Its close held until its handler has ended: the program's end takes that close over and is
    // carried out once every wait has ended, closing the bet window first with its save question.
    for (QWidget* w : m_windows.windows())
        if (w->objectName() == QStringLiteral("frmKaime") && WindowCloseGuard::install(w)->takeHeldClose())
            WindowCloseGuard::closeWhenAllIdle(this);
    return false;
}

void frmMain::unloadMain() {
    close();
}

void frmMain::reopenKaisai() {
    MainWindows::OpenKaisaiForm();
}

bool frmMain::kaisaiLoaded() {
    return FormLdChk("frmKaisai", 0);
}

void frmMain::reopenPanel() {
    MainWindows::OpenPnlForm();
}

void frmMain::showTfLink() {
    TFLink_Show();
}

void frmMain::runPreDataDownload() {
    if (!DataForm) throw std::runtime_error("Object variable or With block variable not set");
    QPointer<frmPreDataGet> dialog = new frmPreDataGet(*DataForm, this);
    PreDataGetForm = dialog;
    dialog->show();
    dialog->PreData_Load();
    DoEvents();
    QEventLoop wait;
    QTimer::singleShot(100, &wait, &QEventLoop::quit);
    wait.exec();
    if (dialog) dialog->kill();
}

void frmMain::runTrqImport() {
    AxisFileImport(DataForm).TRQJKDL();
}

void frmMain::focusMain() {
    activateWindow();
    setFocus();
}

void frmMain::reopenRefundData() {
    FormLdChk("frmRefundData", 1);
    auto* form = new frmRefundData(m_windows);
    RefundDataForm = form;
    MainWindows::ShowInArea(form);
}

void frmMain::reopenVoteHist() {
    if (MainLinks().reopenVoteHist) {
        MainLinks().reopenVoteHist();
        return;
    }
    FormLdChk("frmVoteHist", 1);
    NotAvailableYet("投票履歴");
}

void frmMain::showIpatCfg() {
    openIpatCfg(false);
}

void frmMain::openIpatCfg(bool modal) {
    if (MainLinks().showIpatCfg) {
        MainLinks().showIpatCfg(this, modal);
        return;
    }
    if (FormLdChk("frmIpatCfg", 0)) return;
    NotAvailableYet("IPAT環境の設定画面");
}

void frmMain::showSysCfg() {
    for (QWidget* w : m_windows.windows()) {
        if (w->objectName() != QStringLiteral("frmSysCfg")) continue;
        w->raise();
        w->activateWindow();
        return;
    }
    // A dialog of its own over the main window.
    auto* form = new frmSysCfg(m_windows, this);
    form->show();
}

void frmMain::reopenAbout() {
    FormLdChk("frmAbout", 1);
    auto* form = new frmAbout(m_windows);
    AboutForm = form;
    MainWindows::ShowInArea(form);
}

void frmMain::showCorvane() {
    Corvane_Show();
}

void frmMain::storeGetGridData(int16_t grid) {
    if (DataForm) DataForm->GetGridData(grid);
}

}  // namespace kestrova
