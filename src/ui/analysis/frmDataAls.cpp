/*
 * Shows the analysis board of one race, where the user marks horses, expands the marks into
 * candidates for three places and hands them to the bet window. The state lives in m_board:
 * handlers change it through the analysis functions, then showState() copies it to the labels,
 * caption and grid view. InitF creates the widgets before mDataAls fills the board and GridAdj
 * sizes its columns, since both use them. The m_running flag keeps grid clicks, reloads and
 * closing away from the board while the all-races run works on it.
 */
#include "ui/analysis/frmDataAls.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <exception>

#include "analysis/Candidates.h"
#include "analysis/DayRun.h"
#include "analysis/MarkActions.h"
#include "analysis/StoreDayRunHost.h"
#include "core/Clipboard.h"
#include "core/Globals.h"
#include "core/GridHelpers.h"
#include "core/Paths.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "racedata/frmDG.h"
#include "ui/analysis/WindowTrap.h"
#include "ui/data/frmPreDataGet.h"
#include "ui/analysis/frmUserOpt.h"
#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

// Set by the constructor and null while no analysis window is open.
frmDataAls* DataAlsForm = nullptr;

namespace {

constexpr const char* kWindow = "frmDataAls";

// In twips: at 15 per pixel the client area is 1164 by 669 pixels.
constexpr int kClientWidth = 17460, kClientHeight = 10035;
constexpr int kNormalGridWidth = 17415;
// The division cuts off the remainder, so this gives 1466 pixels against 1161 for the normal
// width.
constexpr int kWideGridWidth = 22000;

int px(int twips) {
    return twips / 15;
}

// Red is the lowest byte and blue the third, so 0x0000FF gives rgb(255, 0, 0).
QString colorStyle(uint32_t rgb) {
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(rgb & 0xFF)
        .arg((rgb >> 8) & 0xFF)
        .arg((rgb >> 16) & 0xFF);
}

}  // namespace

// The window deletes itself on close, so whoever creates it must not delete it or keep using the
// pointer afterwards. The registry, store and bet link are held by reference and have to outlive
// it.
frmDataAls::frmDataAls(QtWindowRegistry& windows, frmDG& store, BetWindowLink& bet, const QString& raceInfo0,
                       const QString& raceInfo1)
    : QWidget(nullptr), m_windows(windows), m_store(store), m_bet(bet) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmDataAls"));
    DataAlsForm = this;
    m_board.caption = (raceInfo0 + QStringLiteral("  ") + raceInfo1).toStdString();
    setWindowTitle(QString::fromStdString(m_board.caption));
    AppLog.InfoLog("frmDataAls:Form_Load");
    InitF();
}

frmDataAls::~frmDataAls() {
    // A newer window may have taken over the pointer already; then it is left alone.
    if (DataAlsForm == this) DataAlsForm = nullptr;
}

QSize frmDataAls::sizeHint() const {
    return QSize(px(kClientWidth), px(kClientHeight));
}

// Looks a button up by the object name InitF gave it; null when no button has that name.
QPushButton* frmDataAls::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromUtf8(name));
}

void frmDataAls::InitF() {
    TrapHandler(this, kWindow, "InitF", [&] {
        resize(sizeHint());
        m_toolbar = new QToolBar(this);
        m_toolbar->setGeometry(0, 0, px(4680), px(615));
        QAction* close = m_toolbar->addAction(QStringLiteral("閉じる"));
        close->setObjectName(QStringLiteral("Close"));
        m_toolbar->addSeparator();
        QAction* useOpt = m_toolbar->addAction(QStringLiteral("ユーザー設定"));
        useOpt->setObjectName(QStringLiteral("UseOpt"));
        connect(close, &QAction::triggered, this, [this] {
            showNormal();
            this->close();
        });
        connect(useOpt, &QAction::triggered, this, [this] { OpenUserOptForm(m_windows, m_store); });
        // Sends the toolbar's double-clicks to eventFilter, which toggles the size just as
        // cmd_Wide does.
        m_toolbar->installEventFilter(this);
        auto* wide = new QPushButton(
            QStringLiteral(
                "ここをクリックすると画面を拡大します。もう一度クリックすると元のサイズに戻ります。"),
            this);
        wide->setObjectName(QStringLiteral("cmd_Wide"));
        wide->setGeometry(px(4680), 0, px(12735), px(615));
        connect(wide, &QPushButton::clicked, this, [this] { ToBar1_DblClick(); });

        m_view = new GridView(m_board.grid, this);
        m_view->setObjectName(QStringLiteral("GridDataAls"));
        m_view->setGridWordWrap(true);
        m_view->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));  // the font the widths are measured in
        m_view->setGeometry(0, px(1080), px(kNormalGridWidth), px(7335));
        // The key, mark, name and jockey columns and the title rows stay in view.
        m_view->setFrozenRows(alscol::kFirstHorseRow);
        m_view->setFrozenColumns(alscol::kFixedCols);
        // Hovering and clicking write the same AlsMouseRow and AlsMouseCol, so these hold
        // whichever cell came last.
        connect(m_view, &GridView::cellHovered, this, [this](int r, int c) {
            AlsMouseRow = r;
            AlsMouseCol = c;
            m_view->setToolTipText(cellToolTip(r, c));
        });
        connect(m_view, &GridView::cellClicked, this, [this](int r, int c) { GridDataAls_Click(r, c); });

        m_lblSelLst = new QLabel(this);
        m_lblSelLst->setObjectName(QStringLiteral("lblSelLst"));
        m_lblSelLst->setGeometry(px(60), px(660), px(11000), px(360));
        auto* legend = new QLabel(this);
        legend->setObjectName(QStringLiteral("lblUmaSgn"));
        QString legendText;
        for (size_t i = 0; i < kUserSgnArr.size(); ++i)
            legendText += QString::number(i + 1) + QStringLiteral(".") + QString::fromUtf8(kUserSgnArr[i]) +
                          QStringLiteral(" ");
        legend->setText(legendText);
        legend->setGeometry(px(11200), px(660), px(6000), px(360));

        const char* titles[] = {"１着候補", "２着候補", "３着候補"};
        const uint32_t colours[] = {alscolor::kGold, alscolor::kSilver, alscolor::kBronze};
        // One row per place, 420 twips or 28 pixels apart. The index k is also the place in
        // m_board.candidates that showState() reads for the label.
        for (int k = 0; k < 3; ++k) {
            auto* title = new QLabel(QString::fromUtf8(titles[k]), this);
            title->setStyleSheet(colorStyle(colours[k]));
            title->setGeometry(px(60), px(8500 + 420 * k), px(1100), px(360));
            m_lblCkouho[k] = new QLabel(this);
            m_lblCkouho[k]->setObjectName(QStringLiteral("lblCkouho%1").arg(k));
            m_lblCkouho[k]->setStyleSheet(colorStyle(colours[k]));
            m_lblCkouho[k]->setGeometry(px(1180), px(8500 + 420 * k), px(5000), px(360));
            // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter.
            m_lblCkouho[k]->installEventFilter(this);
        }
        struct Button {
            const char* name;
            const char* caption;
            void (frmDataAls::*handler)();
            int left, top;
        };
        const Button buttons[] = {
            {"cmdUseSgn", "①ユーザー設定より印を作成", &frmDataAls::cmdUseSgn_Click, 6400, 8500},
            {"cmdSysCpy", "①システム印をそのまま使用", &frmDataAls::cmdSysCpy_Click, 6400, 8960},
            {"cmdUcls", "印をリセット", &frmDataAls::cmdUcls_Click, 6400, 9420},
            {"cmdUsave", "印を保存", &frmDataAls::cmdUsave_Click, 9100, 9420},
            {"CmdTenkai", "②着候補に展開　　　　　　", &frmDataAls::CmdTenkai_Click, 9100, 8500},
            {"cmdKaimeSet", "③買い目画面にセット　　　", &frmDataAls::cmdKaimeSet_Click, 9100, 8960},
            {"cmdAllKaimeSet", "全レース一括セット ＆ ユ印出力", &frmDataAls::cmdAllKaimeSet_Click, 12200,
             8500},
            {"cmdTFSGN", "TF 馬印出力", &frmDataAls::cmdTFSGN_Click, 12200, 8960},
        };
        for (const Button& b : buttons) {
            auto* w = new QPushButton(QString::fromUtf8(b.caption), this);
            w->setObjectName(QString::fromUtf8(b.name));
            w->setGeometry(px(b.left), px(b.top), px(2600), px(400));
            connect(w, &QPushButton::clicked, this, b.handler);
        }

        // The settings are read before mDataAls, which lays the board out with the user titles.
        m_board.weights = ReadWeightSlots(IniFilePath());
        m_userTitles = ReadUserTitles(IniFilePath());
        m_board.SelColLst = {};
        mDataAls();
        GridAdj();
        // Fires once, 100 ms later, so the option check and its message box run from the event
        // loop and not inside the constructor.
        m_tim1 = new QTimer(this);
        m_tim1->setSingleShot(true);
        m_tim1->setInterval(100);
        connect(m_tim1, &QTimer::timeout, this, [this] { Tim1_Timer(); });
        m_tim1->start();
        // With this window as the context object, Qt drops the connection when the window is
        // destroyed.
        connect(&PreDataLoaded(), &PreDataEvents::loaded, this, [this] { ShowDownloadedData(); });
    });
}

// Fills the board when data arrives while the window is open. A single horse row that already has
// data is enough to leave the whole board as it is, and a run in progress also prevents the
// refill.
void frmDataAls::ShowDownloadedData() {
    if (m_running) return;
    TrapHandler(this, kWindow, "ShowDownloadedData", [&] {
        for (int r = alscol::kFirstHorseRow; r <= m_board.lastRow(); ++r)
            if (m_board.hasData(r)) return;  // the marks made on the data shown stay
        // Filled anew, as a new opening fills it.
        m_board.SelColLst = {};
        m_board.selName.clear();
        m_board.selTip.clear();
        m_board.candidates = {};
        m_board.weights = ReadWeightSlots(IniFilePath());
        m_userTitles = ReadUserTitles(IniFilePath());
        mDataAls();
        GridAdj();
    });
}

// Rebuilds the board from the store's grids and a list of runners. RestoreMarks has to follow
// LayOutBoard, as it puts the saved marks on the board just laid out, and showState() comes last
// to display both.
void frmDataAls::mDataAls() {
    TrapHandler(this, kWindow, "mDataAls", [&] {
        Grid* pre = nullptr;
        Grid* trq = nullptr;
        // Grids 80 and 82 are taken as the store holds them, while grid 3 below is refreshed with
        // GetGridData first.
        m_store.SetGridData(80, pre);
        m_store.SetGridData(82, trq);
        // The two numbers belong to the grid they stand beside: 16 and 24 go with the bet window's
        // horse table, 4 and 8 with the race card. A change of source needs its own pair.
        RunnerSource runners{m_bet.horseTable(), 16, 24};
        if (!runners.grid) {
            // No horse table to read: the race card of the race.
            m_store.GetGridData(3);
            Grid* card = nullptr;
            m_store.SetGridData(3, card);
            runners = RunnerSource{card, 4, 8};
        }
        LayOutBoard(m_board, pre, runners, trq, m_userTitles);
        RestoreMarks(m_board, IniFilePath());
        showState();
    });
}

void frmDataAls::GridAdj() {
    TrapHandler(this, kWindow, "GridAdj", [&] {
        // Each column fitted, with room for the view's own cell padding.
        for (int c = 0; c < m_board.grid.cols(); ++c) {
            sAutoColWidth(m_board.grid, m_measurer, c);
            m_board.grid.setColWidth(c, m_board.grid.colWidth(c) + 150);
        }
        // Hides the first two columns. This must come after the loop, which would give them a
        // fitted width again.
        m_board.grid.setColWidth(0, 0);
        m_board.grid.setColWidth(1, 0);
        m_view->applySizes();
    });
}

// Widgets do not follow m_board by themselves, so a handler that changes the board calls this
// after the change.
void frmDataAls::showState() {
    m_lblSelLst->setText(QString::fromStdString(m_board.selName));
    m_lblSelLst->setToolTip(QString::fromStdString(m_board.selTip));
    for (int k = 0; k < 3; ++k) m_lblCkouho[k]->setText(QString::fromStdString(m_board.candidates[k]));
    setWindowTitle(QString::fromStdString(m_board.caption));
    // The board may have been replaced as a whole (the all-races run puts the home race back).
    m_view->gridModel()->refresh();
}

// A click in rows 0 and 1 from column kTarsel onwards is a heading click. On any other cell each
// text found gets its own message box, and an empty list shows none.
void frmDataAls::GridDataAls_Click(int row, int col) {
    TrapHandler(this, kWindow, "GridDataAls_Click", [&] {
        AlsMouseRow = row;
        AlsMouseCol = col;
        // During a run the clicked position is still recorded, but the board is not touched.
        if (m_running) return;
        if (AlsMouseRow <= 1 && AlsMouseCol >= alscol::kTarsel) {
            HeaderClick(m_board, AlsMouseCol);
        } else {
            Grid* trq = nullptr;
            m_store.SetGridData(82, trq);
            for (const std::string& text : TarselInfoTexts(m_board, row, col, trq))
                MsgInfo(text, kTarselInfoTitle);
        }
        showState();
    });
}

// Tests the row first and then that row's own length, so rows of different lengths are fine. A
// position outside the table gives an empty text.
QString frmDataAls::cellToolTip(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(m_board.table.size()) || col < 0 ||
        col >= static_cast<int>(m_board.table[row].size()))
        return {};
    return QString::fromStdString(DataAlsValueText(m_board.table[row][col]));
}

// Returning true consumes the event, so the toolbar or label does not handle it as well;
// everything else goes on to QWidget.
bool frmDataAls::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_toolbar && event->type() == QEvent::MouseButtonDblClick) {
        ToBar1_DblClick();
        return true;
    }
    for (QLabel* label : m_lblCkouho)
        if (watched == label && event->type() == QEvent::MouseButtonPress) {
            lblCkouho_Click();
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

// If MarksFromSettings throws, TrapHandler logs it and showState() is skipped, so the labels keep
// their former text. The handlers below that are built the same way behave alike.
void frmDataAls::cmdUseSgn_Click() {
    TrapHandler(this, kWindow, "cmdUseSgn_Click", [&] {
        MarksFromSettings(m_board, IniFilePath());
        showState();
    });
}

void frmDataAls::cmdSysCpy_Click() {
    TrapHandler(this, kWindow, "cmdSysCpy_Click", [&] {
        UseSystemMarks(m_board, IniFilePath());
        showState();
    });
}

void frmDataAls::cmdUcls_Click() {
    TrapHandler(this, kWindow, "cmdUcls_Click", [&] {
        ResetMarks(m_board, IniFilePath());
        showState();
    });
}

void frmDataAls::cmdUsave_Click() {
    TrapHandler(this, kWindow, "cmdUsave_Click", [&] { SaveMarks(m_board); });
}

void frmDataAls::CmdTenkai_Click() {
    TrapHandler(this, kWindow, "CmdTenkai_Click", [&] {
        ExpandCandidates(m_board, IniFilePath());
        showState();
    });
}

// The text is made from the whole board, so it makes no difference which of the three labels was
// pressed. A failed copy is only logged, without a box.
void frmDataAls::lblCkouho_Click() {
    if (!ClipboardSetText(CandidateClipboardText(m_board)))
        AppLog.WarnLog("frmDataAls:lblCkouho_Click the candidates could not be put on the clipboard");
}

// Only a true result closes the window: done starts as false, so a refused hand-over or an
// exception leaves it open. The close stands outside TrapHandler because its Busy guard would hold
// a close asked for inside.
void frmDataAls::cmdKaimeSet_Click() {
    bool done = false;
    TrapHandler(this, kWindow, "cmdKaimeSet_Click", [&] { done = HandOverCandidates(m_board, m_bet); });
    if (done) {
        showNormal();
        close();
    }
}

// Disabling the direct children is enough, since Qt disables everything inside them too. The flag
// is set first, so closeEvent already defers a close when the action starts.
void frmDataAls::runWithInputsDisabled(const std::function<void()>& action) {
    m_running = true;
    const auto inputs = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : inputs) w->setEnabled(false);
    // The destructor enables the inputs and clears the flag even when the action throws. It refers
    // to the list declared above it, which therefore still exists when it runs.
    struct Restore {
        frmDataAls* self;
        const QList<QWidget*>& inputs;
        ~Restore() {
            for (QWidget* w : inputs) w->setEnabled(true);
            self->m_running = false;
        }
    } restore{this, inputs};
    action();
}

void frmDataAls::cmdAllKaimeSet_Click() {
    // Refuses a second start, whether the run belongs to this window or is reported by
    // DayRunRunning().
    if (m_running || DayRunRunning()) return;
    // Not held like the other handlers: a close during the run stops it at its next step.
    TrapHandler(kWindow, "cmdAllKaimeSet_Click", [&] {
        runWithInputsDisabled([&] {
            // The callback tells the run whether to go on; it turns false once closeEvent has set
            // m_closeAsked.
            StoreDayRunHost host(m_store, m_bet, [this] { return !m_closeAsked; });
            SetMousePointer(0);
            RunAllRaces(m_board, host, IniFilePath(), m_userTitles);
            // Reached only when the run returns normally; after an exception TrapHandler resets
            // the pointer instead.
            SetMousePointer(1);
            showState();
        });
    });
    // The flag m_running is false again here, so closeEvent accepts this close where it ignored
    // the earlier one.
    if (m_closeAsked) close();
}

// Missing and incomplete settings differ only in the message; both lead to the options window,
// which opens once the box has been answered.
void frmDataAls::Tim1_Timer() {
    TrapHandler(this, kWindow, "Tim1_Timer", [&] {
        const UserOptCheck check = CheckUserOptions(IniFilePath());
        if (check == UserOptCheck::Ok) return;
        MsgInfo(check == UserOptCheck::NotSet ? kUserOptNotSetMessage : kUserOptIncompleteMessage);
        OpenUserOptForm(m_windows, m_store);
    });
}

void frmDataAls::ToBar1_DblClick() {
    TrapHandler(this, kWindow, "ToBar1_DblClick", [&] {
        // Inside the main area the QMdiSubWindow carries the window state, so that frame is
        // toggled and not this widget.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        const bool normal = !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
        if (normal)
            frame->showMaximized();
        else
            frame->showNormal();
        // Here normal is the state before the toggle: a window that was normal has just been
        // maximised and gets the wide grid.
        m_view->resize(px(normal ? kWideGridWidth : kNormalGridWidth), m_view->height());
    });
}

// Sets the grid width again when the window becomes active, in case the frame's state changed by
// another way than ToBar1_DblClick. The m_view test covers events that arrive before InitF has
// created the view.
void frmDataAls::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_view) return;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const bool normal = !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    // Here normal is the present state, so the two widths stand the other way round than in
    // ToBar1_DblClick.
    m_view->resize(px(normal ? kNormalGridWidth : kWideGridWidth), m_view->height());
}

void frmDataAls::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // The run ends at its next step and closes the window then.
        m_closeAsked = true;
        event->ignore();
        return;
    }
    event->accept();
    // The frame that holds the window in the main area is closed along with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

}  // namespace kestrova
