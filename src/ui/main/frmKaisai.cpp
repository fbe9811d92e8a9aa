/*
 * Draws one meeting day as a board of three columns and lets the user change the day, change the
 * week mode or open a race. Construction makes the labels once; after that InitF picks a day,
 * DateChange passes the store's grids through m_board, and DrawBoard copies the result to the
 * labels. WeekMode, SelKaisaiDate and CurRaceKey are program-wide, so they outlive the window and
 * carry the choice to the next one. A change of week mode reloads the data store in DateChgSub.
 * Several steps let events run or close the window, and code after them checks a QPointer or keeps
 * away from the members.
 */
#include "ui/main/frmKaisai.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <exception>
#include <stdexcept>

#include "bet/MemberPages.h"
#include "core/Globals.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "core/WebPageOpener.h"
#include "racedata/RaceDataGlobals.h"
#include "racedata/frmDG.h"
#include "ui/common/PaintHold.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/data/frmPreDataGet.h"
#include "ui/main/CalendarLinks.h"
#include "ui/main/DataFormLoader.h"
#include "ui/main/LabelPainter.h"
#include "ui/main/MainGlobals.h"
#include "ui/main/MainWindows.h"
#include "ui/main/RaceBoardLayout.h"
#include "ui/main/frmMain.h"

namespace kestrova {

frmKaisai* KaisaiForm = nullptr;

namespace {

// These two sizes serve until BuildControls has measured the board; see sizeHint.
constexpr int kClientWidth = 10575;  // twips
constexpr int kClientHeight = 9345;  // twips
// Column c is shifted by 3480 * c, so the header of column 2 is designed at 360 + 6960 = 7320
// twips.
constexpr int kColumnStep = 3480;    // twips between the board's columns (the designed board)
constexpr const char* kNoObject = "Object variable or With block variable not set";

const char* const kColumnLetters[] = {"A", "B", "C"};

// "lblKMA1_DblClick" and its relatives: the handler names the log lines carry.
std::string HandlerName(const char* prefix, int column, int line) {
    std::string name = std::string("frmKaisai:") + prefix + kColumnLetters[column];
    if (line > 0) name += std::to_string(line);
    return name + "_DblClick";
}

// The widest texts a race row holds: a jump race over turf and dirt with a full field, and a long
// race title.
constexpr const char* kWidestLine1 = " 障害4歳以上オープン";
constexpr const char* kWidestLine2 = " 10:00 芝→ダート2880m 18頭";

// Measures the fonts with the same family, size and weight as the label styles. The widths come
// from the sample texts above and not from the day's races, so the board keeps its size when
// another day is shown.
RaceBoardLayout MeasuredLayout(const LabelPainter::Style& text, const LabelPainter::Style& number,
                               const LabelPainter::Style& header) {
    const auto fontOf = [](const LabelPainter::Style& style) {
        QFont font(style.family);
        font.setPointSizeF(style.pointSize);
        font.setBold(style.bold);
        return font;
    };
    const QFontMetrics textMetrics(fontOf(text));
    const QFontMetrics headerMetrics(fontOf(header));
    RaceBoardLayout::Needs needs;
    needs.textLineHeight = textMetrics.height();
    needs.numberHeight = QFontMetrics(fontOf(number)).height();
    needs.line1Width = textMetrics.horizontalAdvance(QString::fromUtf8(kWidestLine1));
    needs.line2Width = textMetrics.horizontalAdvance(QString::fromUtf8(kWidestLine2));
    needs.myWidth = headerMetrics.horizontalAdvance(QStringLiteral("My"));
    needs.headerHeight = headerMetrics.height();
    return RaceBoardLayout(needs);
}

// Turns a missing data store into an exception, so that a caller's catch block logs it instead of
// a null pointer being followed.
frmDG& Store() {
    if (!DataForm) throw std::runtime_error(kNoObject);
    return *DataForm;
}

}  // namespace

frmKaisai::frmKaisai(QtWindowRegistry& windows) : QWidget(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmKaisai"));
    // The controls must exist before Form_Load, because InitF paints into the labels straight
    // away.
    BuildControls();
    Form_Load();
}

frmKaisai::~frmKaisai() {
    // A closed window is deleted later, when a newer calendar may already be in KaisaiForm; only
    // the window's own entry is cleared.
    if (KaisaiForm == this) KaisaiForm = nullptr;
}

// Makes the labels and both week buttons once, at their designed twip positions, and then moves
// the board's labels to the places worked out from the font sizes. Later day changes only repaint,
// show or hide these labels, so nothing is created per race.
void frmKaisai::BuildControls() {
    using namespace label_color;
    // A plain size, not a fixed one: a fixed size would hold the main window's area open.
    resize(sizeHint());
    // A child widget does not paint its own window colour without this, and the white palette set
    // below would have no effect.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_toBar1 = new QToolBar(this);
    m_toBar1->setObjectName(QStringLiteral("ToBar1"));
    m_toBar1->setGeometry(0, 0, width(), 44);
    m_toBar1->setIconSize(QSize(24, 24));

    QFont buttonFont(QStringLiteral("ＭＳ Ｐゴシック"));
    buttonFont.setPointSizeF(9.75);
    m_cmdThisWeek = new QPushButton(QStringLiteral("最 新 の 開 催"), this);
    m_cmdThisWeek->setObjectName(QStringLiteral("Cmd_ThisWeek"));
    m_cmdThisWeek->setGeometry(LabelPainter::px(2280), LabelPainter::px(720), LabelPainter::px(2055),
                               LabelPainter::px(375));
    m_cmdThisWeek->setFont(buttonFont);
    m_cmdThisWeek->setToolTip(QStringLiteral("最新の開催の番組表を表示します。"));
    connect(m_cmdThisWeek, &QPushButton::clicked, this, [this] { Cmd_ThisWeek_Click(); });
    m_cmdPrev = new QPushButton(QStringLiteral("過去の開催日 選択"), this);
    m_cmdPrev->setObjectName(QStringLiteral("Cmd_Prev"));
    m_cmdPrev->setGeometry(LabelPainter::px(4320), LabelPainter::px(720), LabelPainter::px(2055),
                           LabelPainter::px(375));
    m_cmdPrev->setFont(buttonFont);
    m_cmdPrev->setToolTip(QStringLiteral("過去の開催日を選択します。"));
    connect(m_cmdPrev, &QPushButton::clicked, this, [this] { Cmd_Prev_Click(); });

    LabelPainter::Style plain;
    // A black panel behind the week mode text. It is 375 twips tall from 720 and the text label
    // 255 tall from 795, which leaves 75 above the text and 45 below. It is made first because
    // later siblings lie in front.
    QLabel* weekBack = LabelPainter::make(this, QStringLiteral("lblWeekModeB"), 360, 720, 1935, 375, plain);
    LabelPainter::setColors(weekBack, kBlack, kBlack);
    weekBack->show();
    LabelPainter::Style centred;
    centred.alignment = Qt::AlignCenter;
    m_lblWeekMode = LabelPainter::make(this, QStringLiteral("lblWeekMode"), 360, 795, 1935, 255, centred);
    LabelPainter::setColors(m_lblWeekMode, kBlack, Rgb(0, 192, 0));
    m_lblWeekMode->show();
    QLabel* msgBack = LabelPainter::make(this, QStringLiteral("lblMsgB"), 360, 8760, 10095, 375, plain);
    LabelPainter::setColors(msgBack, kBlack, kBlack);
    msgBack->show();
    m_lblMsg = LabelPainter::make(this, QStringLiteral("lblMsg"), 360, 8880, 10095, 375, plain);
    LabelPainter::setColors(m_lblMsg, kBlack, kRed);
    m_lblMsg->setToolTip(
        QStringLiteral("重要なお知らせがあるときはクリックしてWEBページを確認してください！"));
    // A QLabel has no clicked signal, so the click is picked up in eventFilter.
    m_lblMsg->installEventFilter(this);
    m_lblMsg->show();

    LabelPainter::Style header;
    header.bold = true;
    header.alignment = Qt::AlignCenter;
    LabelPainter::Style text;
    text.family = QStringLiteral("ＭＳ ゴシック");
    text.pointSize = 9.75;
    text.border = true;
    // Copied once the text style is complete, so the race number shares its typeface and border
    // and differs only in size and alignment.
    LabelPainter::Style number = text;
    number.pointSize = 12;
    number.alignment = Qt::AlignCenter;
    LabelPainter::Style marker;
    marker.border = true;
    const RaceBoardLayout layout = MeasuredLayout(text, number, header);
    for (int c = 0; c < 3; ++c) {
        const int x = kColumnStep * c;
        const QString letter = QString::fromLatin1(kColumnLetters[c]);
        m_header[c] = LabelPainter::make(this, QStringLiteral("lblKaisai%1_0").arg(letter), 360 + x, 1200,
                                         3135, 255, header);
        for (int i = 0; i < RaceBoard::kRows; ++i) {
            // Rows are 600 twips apart: row 11 starts at 1560 + 6600 = 8160 and ends at 8655, just
            // above the notice panel at 8760.
            const int top = 1560 + 600 * i;
            // The digit in a label's name is its line index plus one, and the row follows the
            // underscore: column 1, index 3, row 4 gives "lblKMB4_4".
            auto name = [&](const QString& base) { return QStringLiteral("%1_%2").arg(base).arg(i); };
            m_lblKM[c][4][i] = LabelPainter::make(this, name(QStringLiteral("lblKM%1%2").arg(letter).arg(5)),
                                                  120 + x, top, 135, 495, marker);
            LabelPainter::setColors(m_lblKM[c][4][i], kGreen, kBlack);
            m_lblKM[c][3][i] = LabelPainter::make(this, name(QStringLiteral("lblKM%1%2").arg(letter).arg(4)),
                                                  240 + x, top, 135, 495, marker);
            LabelPainter::setColors(m_lblKM[c][3][i], kRed, kBlack);
            m_lblKM[c][2][i] = LabelPainter::make(this, name(QStringLiteral("lblKM%1%2").arg(letter).arg(3)),
                                                  360 + x, top, 615, 495, number);
            m_lblKM[c][0][i] = LabelPainter::make(this, name(QStringLiteral("lblKM%1%2").arg(letter).arg(1)),
                                                  960 + x, top, 2535, 315, text);
            m_lblKM[c][1][i] = LabelPainter::make(this, name(QStringLiteral("lblKM%1%2").arg(letter).arg(2)),
                                                  960 + x, top + 240, 2535, 255, text);
            m_lblMy[c][i] = LabelPainter::make(this, name(QStringLiteral("lblMy%1").arg(letter)), 3120 + x,
                                               top, 375, 225, header);
            // Only the two text lines and the number are watched. The markers at index 3 and 4 get
            // no filter, so a double-click on them opens no race.
            for (int line = 0; line < 3; ++line) m_lblKM[c][line][i]->installEventFilter(this);
            m_lblMy[c][i]->installEventFilter(this);
            m_lblMy[c][i]->raise();
        }
    }
    // The designed places, grown to what the fonts need.
    for (int c = 0; c < 3; ++c) {
        m_header[c]->setGeometry(layout.header(c));
        for (int i = 0; i < RaceBoard::kRows; ++i) {
            m_lblKM[c][4][i]->setGeometry(layout.greenMarker(c, i));
            m_lblKM[c][3][i]->setGeometry(layout.redMarker(c, i));
            m_lblKM[c][2][i]->setGeometry(layout.number(c, i));
            m_lblKM[c][0][i]->setGeometry(layout.line1(c, i));
            m_lblKM[c][1][i]->setGeometry(layout.line2(c, i));
            m_lblMy[c][i]->setGeometry(layout.my(c, i));
        }
    }
    msgBack->setGeometry(layout.noticeBack());
    m_lblMsg->setGeometry(layout.notice());
    // From here on sizeHint reports this size, and showEvent's adjustSize fits the MDI frame to
    // it.
    m_client = layout.client();
    resize(m_client);
}

// Runs in the first set-up only and makes m_dayMenu, which FillDayMenu needs. The days themselves
// are added there, once the store's grid has been read.
void frmKaisai::BuildToolbar() {
    m_toBar1->clear();
    // The key serves both as the action's object name, by which button() finds it, and as the
    // command that ToBar1_ButtonClick compares.
    auto add = [this](const QString& key, QStyle::StandardPixmap image, const QString& tip) {
        QAction* action = m_toBar1->addAction(style()->standardIcon(image), QString());
        action->setObjectName(key);
        action->setToolTip(tip);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, [this, key] { ToBar1_ButtonClick(key); });
        return action;
    };
    add(QStringLiteral("Close"), QStyle::SP_DialogCloseButton, QStringLiteral("閉じる"));
    m_toBar1->addSeparator();
    m_dayMenu = new QMenu(this);
    m_dayMenu->setObjectName(QStringLiteral("KaisaiMenu"));
    m_kaisaiButton = new QToolButton(m_toBar1);
    m_kaisaiButton->setObjectName(QStringLiteral("KaisaiButton"));
    m_kaisaiButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_kaisaiButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_kaisaiButton->setMenu(m_dayMenu);
    QAction* kaisai = m_toBar1->addWidget(m_kaisaiButton);
    // The action that wraps the drop-down gets the key, since button() searches actions; the tool
    // button inside keeps the separate name "KaisaiButton".
    kaisai->setObjectName(QStringLiteral("Kaisai"));
    m_kaisaiButton->setToolTip(QStringLiteral("開催日選択"));
    m_kaisaiButton->setStatusTip(QStringLiteral("開催日選択"));
    // A click on the face of the drop-down button does nothing.
    connect(m_kaisaiButton, &QToolButton::clicked, this,
            [this] { ToBar1_ButtonClick(QStringLiteral("Kaisai")); });
    auto* placeholder = new QWidget(m_toBar1);
    placeholder->setFixedWidth(LabelPainter::px(620));
    m_toBar1->addWidget(placeholder);
    add(QStringLiteral("TARSELjkLST"), QStyle::SP_FileDialogListView, QStringLiteral("Tarsel一覧"));
}

// Looks a toolbar entry up by the key stored as its object name. Null when no entry has it, as is
// the case before BuildToolbar has run.
QAction* frmKaisai::button(const QString& key) const {
    for (QAction* a : m_toBar1->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

// Appends one menu entry per meeting day, so the menu must be new or just cleared, or the old days
// would stay listed. The items are kept in m_items because InitF chooses the opening day from them
// and ToBar1_ButtonMenuClick looks the picked day up there.
void frmKaisai::FillDayMenu() {
    Grid* days = nullptr;
    // The call hands the grid back through the pointer; if it stays null, the list is simply
    // empty.
    Store().SetGridData(grid_id::KaisaiDay, days);
    m_items = days ? KaisaiCalendar::DayItems(*days) : std::vector<KaisaiCalendar::DayItem>{};
    for (const auto& item : m_items) {
        QAction* action = m_dayMenu->addAction(QString::fromStdString(item.text));
        const QString key = QString::fromStdString(item.key);
        action->setObjectName(key);
        // The key is captured by value because the loop variable is gone, and m_items may have
        // been refilled, by the time the entry is picked.
        connect(action, &QAction::triggered, this, [this, key] { ToBar1_ButtonMenuClick(key); });
    }
    if (m_kaisaiButton) {
        m_kaisaiButton->setToolTip(QStringLiteral("▼をクリックして開催日を切替えます"));
        m_kaisaiButton->setStatusTip(m_kaisaiButton->toolTip());
    }
}

void frmKaisai::Form_Load() {
    AppLog.TraceLog("frmKaisai:Form_Load");
    try {
        InitF(0);
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:Form_Load", e.what());
    }
}

// Moves the MDI frame if there is one, otherwise the widget itself; moving the widget inside its
// frame would only shift it within the frame.
void frmKaisai::Place() {
    QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    outer->move(LabelPainter::px(PnlLeft + PnlWidth), LabelPainter::px(PnlTop));
}

// During construction the widget has no parent, so InitF could place only the bare widget. Size
// and position are therefore settled again here, when it is shown inside its frame.
void frmKaisai::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->adjustSize();
    if (!m_unloaded) Place();
}

void frmKaisai::InitF(int mode) {
    AppLog.TraceLog("frmKaisai:InitF");
    try {
        Place();
        // The board is emptied and drawn before anything can fail, so an error or a store without
        // days leaves a blank board and not the races of the former day.
        m_board.ClearLabels();
        DrawBoard();
        // The menu lives as long as the window: the first set-up makes it, and later ones only
        // empty it before it is filled again.
        if (mode == 0)
            BuildToolbar();
        else
            m_dayMenu->clear();
        FillDayMenu();
        setWindowTitle(QString());
        const int index = KaisaiCalendar::ChooseDay(m_items, CalendarClock().now());
        if (index < 0) {
            // A day picked without race data (the caller tells the user and goes back): nothing to
            // show, not a failure.
            AppLog.InfoLog("frmKaisai:InitF: no meeting day to show; the race data read holds no day");
            return;
        }
        const std::string& key = m_items[static_cast<size_t>(index)].key;
        // An item's key is the day plus one character at the end, so a key of nine characters
        // gives a day of eight.
        const std::string day = key.substr(0, key.size() - 1);
        // The first set-up keeps a day chosen in an earlier calendar, so returning from the bet
        // window shows the same day again. After a week mode switch the old day belongs to the
        // replaced data and is overwritten.
        if (mode != 0 || SelKaisaiDate.empty()) SelKaisaiDate = day;
        m_shown = SelKaisaiDate;
        setWindowTitle(QString::fromStdString(KaisaiCalendar::Caption(m_shown)));
        // Reads m_shown, which must be set by now.
        DateChange();
        m_lblWeekMode->setText(QString::fromStdString(KaisaiCalendar::WeekModeText(WeekMode)));
        m_lblMsg->setText(QString::fromStdString(KaisaiCalendar::NoticeCaption(NoticeFlag, NoticeText)));
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:InitF", e.what());
    }
}

// Fetches the three grids afresh on each call, because a refresh may have replaced them, and lets
// m_board work out the rows for m_shown. The data store is not reloaded here, which makes this the
// short way to change days within the loaded data.
void frmKaisai::DateChange() {
    AppLog.TraceLog("frmKaisai:DateChange");
    try {
        Grid* days = nullptr;
        Grid* races = nullptr;
        Grid* trq = nullptr;
        Store().SetGridData(grid_id::KaisaiDay, days);
        Store().SetGridData(grid_id::TimeTable, races);
        Store().SetGridData(grid_id::TRQ, trq);
        m_board.Fill(m_shown, days, races, trq);
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:DateChange", e.what());
    }
    // Outside the try block, so the labels follow the state of m_board even when filling it
    // failed.
    DrawBoard();
}

// Copies m_board's state to the labels and decides nothing itself. Whoever changes the board has
// to call it afterwards, or the screen keeps the old races.
void frmKaisai::DrawBoard() {
    const RaceBoard::State& state = m_board.state();
    for (int c = 0; c < 3; ++c) {
        LabelPainter::paint(m_header[c], state[c].header);
        for (int i = 0; i < RaceBoard::kRows; ++i) {
            const RaceBoard::Row& row = state[c].rows[i];
            LabelPainter::paint(m_lblKM[c][0][i], row.line1);
            LabelPainter::paint(m_lblKM[c][1][i], row.line2);
            LabelPainter::paint(m_lblKM[c][2][i], row.number);
            // The markers got their colours in BuildControls, so only their visibility changes.
            m_lblKM[c][3][i]->setVisible(row.redMarker);
            m_lblKM[c][4][i]->setVisible(row.greenMarker);
            LabelPainter::paint(m_lblMy[c][i], row.my);
        }
    }
}

// Asked by the button handlers before they touch WeekMode, and again by DateChgSub itself, since
// events may have run in between. Every refusal is logged, but only the refund case shows a
// message.
bool frmKaisai::SwitchAllowed() {
    switch (KaisaiCalendar::DaySwitchBlock(m_switching)) {
        case KaisaiCalendar::SwitchBlock::None:
            return true;
        case KaisaiCalendar::SwitchBlock::RefundBusy:
            AppLog.WarnLog("frmKaisai:DateChgSub: refused while the refunds are being fetched");
            MsgInfo(KaisaiCalendar::kRefundBusyMessage, kProductName);
            return false;
        case KaisaiCalendar::SwitchBlock::StoreBusy:
            AppLog.WarnLog("frmKaisai:DateChgSub: refused while the data store is refreshing");
            return false;
        case KaisaiCalendar::SwitchBlock::Switching:
            AppLog.WarnLog("frmKaisai:DateChgSub: refused while another switch is running");
            return false;
    }
    // A value without a case above counts as a refusal.
    return false;
}

void frmKaisai::setSwitching(bool on) {
    // SwitchAllowed passes this flag on, so a second switch is refused even when it is started by
    // a call and not by a click.
    m_switching = on;
    // The whole window rests while the data store is replaced: no click reaches the old board.
    setEnabled(!on);
}

// Reloads the store, reads the race list, rebuilds KaisaiLst from it, runs a download window if
// one is needed, and redraws through InitF(1). Events run between these steps and may destroy the
// window, so each such step is followed by a test of self, and a lost window means leaving without
// touching a member. An exception is logged and gives false.
bool frmKaisai::DateChgSub() {
    AppLog.TraceLog("frmKaisai:DateChgSub");
    if (!SwitchAllowed()) return false;
    QPointer<frmKaisai> self(this);
    setSwitching(true);
    bool done = false;
    try {
        if (!DataFormLoader::Load()) throw std::runtime_error(kNoObject);
        if (!self) return false;
        // Replaces the key of any race opened earlier and must come before the request below,
        // which is for the races of all meetings.
        CurRaceKey = kAllRacesKey;
        Store().GetGridData(grid_id::RaceList);
        DoEvents();
        if (!self) return false;
        Grid* cards = nullptr;
        // GetGridData has made the store read the list; this call only points cards at it.
        Store().SetGridData(grid_id::RaceList, cards);
        if (!cards) throw std::runtime_error(kNoObject);
        RebuildKaisaiLst(*cards);
        Store().GetGridData(grid_id::PreDataCheck);
        if (!self) return false;
        // Looked at only after the PreDataCheck request. Text here brings up the download window
        // before the board is rebuilt.
        if (!AnalysisDaysText.empty()) {
            auto* download = new frmPreDataGet(Store(), MainForm);
            PreDataGetForm = download;
            download->show();
            download->PreData_Load();
            DoEvents();
            QThread::msleep(100);
            // The global is tested and not the local pointer: events have run since, and download
            // cannot tell whether its window still exists.
            if (PreDataGetForm) PreDataGetForm->kill();
            if (!self) return false;
        }
        PnlRaceDate.clear();
        InitF(1);
        if (KaisaiCalendar::WeekModeText(WeekMode) != "最新の開催モード") {
            m_lblWeekMode->setText(QStringLiteral("過去の開催モード"));
            m_shown = SelKaisaiDate = PrevKaisaiDate;
        } else {
            m_lblWeekMode->setText(QStringLiteral("最新の開催モード"));
            // front() on an empty list is undefined, so this case is thrown, logged and reported
            // as a failed switch, although InitF has already run.
            if (KaisaiLst.empty())
                throw std::out_of_range("Subscript out of range: the meeting list is empty");
            // The first field of a list entry begins with the day; its first eight characters are
            // kept.
            m_shown = SelKaisaiDate = KaisaiLst.front().fields[0].substr(0, 8);
        }
        // Set last, so an exception in any step above leaves it false.
        done = true;
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:DateChgSub", e.what());
    }
    if (!self) return false;
    // Reached after success and after a logged failure alike; without it the window would stay
    // disabled.
    setSwitching(false);
    return done;
}

void frmKaisai::Cmd_ThisWeek_Click() {
    AppLog.TraceLog("frmKaisai:ThisWeek_Click");
    try {
        // Asked before WeekMode changes, because a refused switch must not leave the mode out of
        // step with the loaded data.
        if (!SwitchAllowed()) return;
        WeekMode = "0";
        DateChgSub();
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:ThisWeek_Click", e.what());
    }
}

void frmKaisai::Cmd_Prev_Click() {
    AppLog.TraceLog("frmKaisai:Prev_Click");
    try {
        if (!SwitchAllowed()) return;
        // An unset link cannot be called, so it is turned into a logged error.
        const auto& picker = MainLinks().showPrevPicker;
        if (!picker) throw std::runtime_error("The past-day picker frmPrev is not wired");
        // The picker writes its choice straight into these two globals, so the old values are
        // saved first to be put back if the switch cannot go ahead.
        const std::string weekMode = WeekMode;
        const std::string prevDay = PrevKaisaiDate;
        QPointer<frmKaisai> self(this);
        const bool chosen = picker();
        // The picker lets events run, so the window may be gone even when a day was chosen.
        if (!self || !chosen) return;
        // The picker's choice counts only together with the switch: when the switch cannot run
        // now, the mode stays the one the data store was loaded for.
        if (!SwitchAllowed()) {
            WeekMode = weekMode;
            PrevKaisaiDate = prevDay;
            return;
        }
        if (!DateChgSub() || !self) return;
        // A past day without race cards (the vendor serves none for it): say so and bring back the
        // calendar shown before, rather than an empty board titled with another day.
        if (KaisaiCalendar::WeekModeText(WeekMode) != "最新の開催モード" && KaisaiLst.empty()) {
            // Copied before PrevKaisaiDate is put back, since the message has to name the day that
            // was picked and not the one restored.
            const std::string chosen = PrevKaisaiDate;
            WeekMode = weekMode;
            PrevKaisaiDate = prevDay;
            // A second full reload, this time for the restored mode and day. The message after it
            // uses only the local copy, so it needs no member if the window has gone meanwhile.
            DateChgSub();
            MsgInfo(KaisaiCalendar::NoDayDataMessage(chosen), kProductName);
        }
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:Prev_Click", e.what());
    }
}

void frmKaisai::lblMsg_Click() {
    AppLog.TraceLog("frmKaisai:lblMsg_Click");
    try {
        // With any other flag a click on the notice does nothing.
        if (NoticeFlag == "1") OpenWebPageForUser(11, "");
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:lblMsg_Click", e.what());
    }
}

// Runs the command whose key BuildToolbar attached to the button. "Kaisai" matches no branch and
// so has no effect of its own.
void frmKaisai::ToBar1_ButtonClick(const QString& key) {
    SetMousePointer(1);
    AppLog.TraceLog("frmKaisai:ToBar1_ButtonClick");
    try {
        if (key == QStringLiteral("Close")) {
            close();
        } else if (key == QStringLiteral("TARSELjkLST")) {
            // Checked first, so that without data the calendar stays as it is and is not replaced.
            if (TarselDataCount < 1) {
                MsgInfo("Tarselデータは未発表です。", kProductName);
                return;
            }
            TRQSilent = true;
            try {
                Store().GetGridData(grid_id::TRQ);
            } catch (...) {
                // The flag is program-wide and would stay on after a failed read. It is reset
                // here, and the exception goes on to the outer handler, which logs it.
                TRQSilent = false;
                throw;
            }
            TRQSilent = false;
            // This calendar is replaced by a new one that shows the fresh data; from here on only
            // program-wide state is touched.
            MainWindows::OpenKaisaiForm();
            DoEvents();
            SetMousePointer(0);
            // When the link is not wired this is only logged, and the new calendar stays open.
            const auto& open = MainLinks().openTarselList;
            if (open)
                open();
            else
                AppLog.ErrorLog(
                    "frmKaisai:ToBar1_ButtonClick<<The strongest-axis list frmTarselLst is not wired>>");
            SetMousePointer(1);
        }
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:ToBar1_ButtonClick", e.what());
    }
}

// Shows another day of the data already loaded, so no switch check is needed. A key that is not in
// m_items changes nothing.
void frmKaisai::ToBar1_ButtonMenuClick(const QString& key) {
    AppLog.TraceLog("frmKaisai:ToBar1_ButtonMenuClick");
    try {
        const std::string wanted = key.toStdString();
        for (const auto& item : m_items) {
            if (item.key != wanted) continue;
            // The day is stored program-wide too, so that a calendar opened later starts on it.
            m_shown = SelKaisaiDate = item.key.substr(0, item.key.size() - 1);
            setWindowTitle(QString::fromStdString(KaisaiCalendar::CaptionOfItem(item)));
            DateChange();
            return;
        }
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:ToBar1_ButtonMenuClick", e.what());
    }
}

void frmKaisai::lblKM_DblClick(int column, int line, int index) {
    const std::string name = HandlerName("lblKM", column, line);
    AppLog.TraceLog(name);
    try {
        if (column < 0 || column > 2 || line < 1 || line > 3 || index < 0 || index >= RaceBoard::kRows)
            return;
        const RaceBoard::Row& row = m_board.state()[column].rows[index];
        // Each of the three labels in a row has its own tag, so the race is taken from the one
        // that was clicked.
        const LabelState& label = line == 1 ? row.line1 : line == 2 ? row.line2 : row.number;
        CurRaceKey.clear();
        // Kaime_Loads takes the race from this global. An empty tag makes it return at once, and
        // the calendar stays.
        CurRaceKey = label.tag;
        Kaime_Loads();
    } catch (const std::exception& e) {
        LogProcError(name, e.what());
    }
}

void frmKaisai::lblMy_DblClick(int column, int index) {
    const std::string name = HandlerName("lblMy", column, 0);
    AppLog.TraceLog(name);
    try {
        lblKM_DblClick(column, 3, index);
    } catch (const std::exception& e) {
        LogProcError(name, e.what());
    }
}

void frmKaisai::Kaime_Loads() {
    AppLog.TraceLog("frmKaisai:Kaime_Loads");
    try {
        // Both tests come before anything is closed, so a refusal leaves the calendar on screen.
        if (CurRaceKey.empty() || MainWindows::RefuseKaimeForm()) return;
        // The race's pages (the store's and the member pages) are asked for at once: they come in
        // while the calendar closes and the bet window is made.
        if (DataForm) PrepareRacePages(*DataForm, CurRaceKey);
        // The area goes on showing the calendar until the bet window has its race, then shows
        // the bet window in one paint (an empty area meanwhile would be painted by the events
        // that run while the race's pages come in).
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        // The frame is looked up before close(), and the hold lasts until the method returns, so
        // it also covers the way back to the calendar.
        PaintHold areaHeld(sub ? sub->mdiArea() : nullptr);
        // The calendar goes first; from here on only program-wide state is touched.
        close();
        // Unloading an open bet window makes it open a calendar itself (frmKaime::Form_Unload);
        // the new bet window unloads that one again in its Form_Load.
        FormLdChk("frmKaime", 1);
        // Mode 0 only asks whether the window is still loaded after the unload request above.
        if (FormLdChk("frmKaime", 0)) {
            // The open bet window stays on its race (its save question was dismissed): nothing
            // opens, and the calendar comes back.
            MainWindows::OpenKaisaiForm();
            return;
        }
        MainWindows::OpenKaimeForm();
    } catch (const std::exception& e) {
        LogProcError("frmKaisai:Kaime_Loads", e.what());
    }
}

void frmKaisai::closeEvent(QCloseEvent* event) {
    event->accept();
    // From now on showEvent no longer moves the window.
    m_unloaded = true;
    // The frame would otherwise stay behind in the area without its calendar.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

// m_client is invalid until the end of BuildControls, whose first resize already asks for this
// size; the designed size answers until then.
QSize frmKaisai::sizeHint() const {
    return m_client.isValid() ? m_client
                              : QSize(LabelPainter::px(kClientWidth), LabelPainter::px(kClientHeight));
}

// Receives the events of the watched labels and turns them into handler calls. Each branch returns
// true directly after its handler, because the handler may have closed the window and the label
// needs no further processing.
bool frmKaisai::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lblMsg && event->type() == QEvent::MouseButtonRelease) {
        lblMsg_Click();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < RaceBoard::kRows; ++i) {
                for (int line = 0; line < 3; ++line)
                    if (watched == m_lblKM[c][line][i]) {
                        lblKM_DblClick(c, line + 1, i);
                        return true;
                    }
                if (watched == m_lblMy[c][i]) {
                    lblMy_DblClick(c, i);
                    return true;
                }
            }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrova
