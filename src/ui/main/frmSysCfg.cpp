/*
 * Shows the program's settings as a form and hands them back for storing when the user presses OK.
 * Form_Load first builds the controls and then fills them through the member FormsIni; values()
 * later gathers their state into one SysCfgValues for both the check and the store. The work on
 * the settings themselves is done by free functions of the same names in the namespace. An event
 * filter on the number boxes tidies their text as the focus comes and goes. Size and position are
 * settled at the first show.
 */
#include "ui/main/frmSysCfg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/EditHelpers.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/common/WindowPlacement.h"
#include "ui/main/frmMain.h"

namespace kestrova {

frmSysCfg* SysCfgForm = nullptr;

namespace {

// The index is that of m_chk and of chkCfg in SysCfgValues. FormsIni sets these texts, so the
// check boxes are blank until it has run.
const char* const kChkCaptions[] = {"IPAT投票時に合計金額入力画面で投票を一度止める",
                                    "払戻データを１０分毎に自動取得する",
                                    "分析データがあれば常に分析データ画面を開く",
                                    "横を表示する（縦を表示する場合はチェックしない）", "Corvaneに参加する"};
// The index is also that of the lower and upper bounds in m_ozf and m_ozt; a changed order here
// would put the wrong label beside a filter.
const char* const kSikiNames[] = {"単　勝", "複　勝", "枠　連", "馬　連",
                                  "ワイド", "馬　単", "３連複", "３連単"};

// Gives for example "txtOZF(3)" for name "txtOZF" and index 3.
QString arrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

// Every heading gets the same object name, as does every caption below, so a search by that name
// finds several widgets.
QGroupBox* heading(const QString& text, QWidget* parent) {
    auto* box = new QGroupBox(text, parent);
    box->setObjectName(QStringLiteral("lblMIDASHI"));
    return box;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lblTLT"));
    return label;
}

}  // namespace

frmSysCfg::frmSysCfg(QtWindowRegistry& windows, QWidget* parent) : QDialog(parent) {
    // The dialog has to be created with new, since closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    windows.add(this, QStringLiteral("frmSysCfg"));
    Form_Load();
}

frmSysCfg::~frmSysCfg() {
    // Deletion comes some time after the close, when SysCfgForm may already point to a newer
    // dialog; that pointer must stay.
    if (SysCfgForm == this) SysCfgForm = nullptr;
}

void frmSysCfg::Form_Load() {
    AppLog.InfoLog("frmSysCfg:Form_Load");
    try {
        setWindowTitle(QStringLiteral("環境設定"));
        // Has to come first: FormsIni writes through the control pointers that are set here.
        buildControls();
        FormsIni();
        // Sized and placed when first shown: only then do the controls count in the layouts.
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:Form_Load", e.what());
    }
}

// Makes one numeric entry box. The width follows the length limit: with a limit of 5 and digits 8
// pixels wide it is at most 8 * 6 + 16 = 64 pixels. The parent given here is temporary, as the
// layout that takes the box moves it under its group.
QLineEdit* frmSysCfg::numberBox(const SysCfgBox& box, const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMaxLength(NumberBoxMaxLength(box));
    // As wide as its digits, not as a text box.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (edit->maxLength() + 1) +
                          16);
    // Keeps a Japanese input method from composing full-width characters in the box.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Sends the focus events to eventFilter, which does the selecting and tidying.
    edit->installEventFilter(this);
    return edit;
}

void frmSysCfg::buildControls() {
    // Two columns of settings in a scrolling page, the buttons under it: the window fits a
    // 1366 x 768 screen as it is and scrolls on a smaller one.
    auto* outer = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SettingsPage"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* page = new QWidget(m_scroll);
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // The page already has its layout at this point, which QScrollArea needs to size it. The
    // groups are added to the two columns afterwards.
    m_scroll->setWidget(page);
    outer->addWidget(m_scroll, 1);
    // The column that receives the next group; it is switched to the right one further down.
    QVBoxLayout* root = left;
    for (int i = 0; i < 5; ++i) {
        m_chk[i] = new QCheckBox(this);
        m_chk[i]->setObjectName(arrayName("chkCfg", i));
    }
    // Only the first three are numbers: the balance, the stake rate and the highlight percentage.
    // Index 3 holds a folder and is made separately.
    for (int i = 0; i < 3; ++i) m_opt[i] = numberBox({SysCfgBox::OPT, i}, arrayName("txtOPT", i));
    m_opt[3] = new QLineEdit(this);
    m_opt[3]->setObjectName(arrayName("txtOPT", 3));
    // The folder cannot be typed; it changes through the folder button, the reset button or
    // FormsIni.
    m_opt[3]->setReadOnly(true);
    m_opt[3]->setBackgroundRole(QPalette::Button);
    m_opt[3]->setStyleSheet(QStringLiteral("background-color: palette(button);"));
    for (int n = 0; n < 8; ++n) {
        m_ozf[n] = numberBox({SysCfgBox::OZF, n}, arrayName("txtOZF", n));
        m_ozt[n] = numberBox({SysCfgBox::OZT, n}, arrayName("txtOZT", n));
    }

    // Puts one control into a titled group of its own. root is captured by reference, so the group
    // lands in whichever column is current when the call is made.
    auto single = [&](const char* title, QWidget* w) {
        auto* box = heading(QString::fromUtf8(title), this);
        auto* l = new QVBoxLayout(box);
        l->addWidget(w);
        root->addWidget(box);
    };
    single("IPAT投票設定", m_chk[0]);
    single("払戻データ取得設定", m_chk[1]);
    single("分析データ画面設定", m_chk[2]);

    {
        auto* box = heading(QStringLiteral("自動賭け金 初期設定"), this);
        auto* g = new QGridLayout(box);
        g->addWidget(
            caption(QStringLiteral("IPAT残高(想定額)                   ※IPATの残高を入力(初期値)"), box), 0,
            0);
        g->addWidget(m_opt[0], 0, 1);
        g->addWidget(caption(QStringLiteral("00円"), box), 0, 2);
        g->addWidget(caption(QStringLiteral("賭け金率          ※残高に対して賭け金(掛け率)を設定"), box), 1,
                     0);
        g->addWidget(m_opt[1], 1, 1);
        g->addWidget(caption(QStringLiteral("％"), box), 1, 2);
        root->addWidget(box);
    }
    {
        auto* box = heading(QStringLiteral("単・複オッズ ハイライト設定"), this);
        auto* lines = new QVBoxLayout(box);
        auto* first = new QHBoxLayout;
        auto* l = new QHBoxLayout;
        lines->addLayout(first);
        lines->addLayout(l);
        first->addWidget(caption(QStringLiteral("単・複基準オッズの"), box));
        first->addWidget(m_opt[2]);
        first->addWidget(caption(QStringLiteral("％以下なら単・複オッズについて"), box));
        first->addStretch();
        // The two radio buttons exclude each other because they share this frame as parent; moved
        // to different parents, both could be on at once.
        auto* frame = new QGroupBox(box);
        frame->setObjectName(QStringLiteral("Fra_KJN"));
        auto* fl = new QVBoxLayout(frame);
        m_kjn1 = new QRadioButton(QStringLiteral("オッズを青色で表示する"), frame);
        m_kjn1->setObjectName(QStringLiteral("opt_KJN1"));
        m_kjn2 = new QRadioButton(QStringLiteral("オッズの背景色を変える"), frame);
        m_kjn2->setObjectName(QStringLiteral("opt_KJN2"));
        fl->addWidget(m_kjn1);
        fl->addWidget(m_kjn2);
        l->addWidget(frame);
        l->addWidget(caption(QStringLiteral("使用しない場合は0を設定"), box));
        root->addWidget(box);
    }
    single("WRP（PDF新聞）設定", m_chk[3]);
    left->addStretch();
    root = right;
    {
        auto* box = heading(QStringLiteral("式別毎オッズフィルター"), this);
        auto* g = new QGridLayout(box);
        for (int n = 0; n < 8; ++n) {
            // Four rows in two blocks of four grid columns: label, lower bound, tilde, upper
            // bound. n = 5 gives row 1 and column 4, so its boxes stand in columns 5 and 7.
            const int row = n % 4, col = (n / 4) * 4;
            g->addWidget(caption(QString::fromUtf8(kSikiNames[n]), box), row, col);
            g->addWidget(m_ozf[n], row, col + 1);
            g->addWidget(caption(QStringLiteral("～"), box), row, col + 2);
            g->addWidget(m_ozt[n], row, col + 3);
        }
        root->addWidget(box);
    }
    {
        auto* box = heading(QStringLiteral("TARGET frontier JVに馬印取込み設定"), this);
        auto* g = new QGridLayout(box);
        g->addWidget(caption(QStringLiteral("TARGET frontier JVがインストールされてるフォルダ"), box), 0, 0,
                     1, 6);
        g->addWidget(m_opt[3], 1, 0, 1, 5);
        m_folderButton = new QToolButton(box);
        m_folderButton->setObjectName(QStringLiteral("cmd_TFJV_SGN"));
        m_folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        connect(m_folderButton, &QToolButton::clicked, this, [this] { cmd_TFJV_SGN_Click(); });
        g->addWidget(m_folderButton, 1, 5);
        for (int k = 0; k < 7; ++k) {
            m_sgn[k] = new QComboBox(box);
            m_sgn[k]->setObjectName(arrayName("cmb_TFJV_SGN", k));
            // Long item names show in the open list; the closed box keeps a column's width.
            m_sgn[k]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            m_sgn[k]->setMinimumContentsLength(12);
            // Filled downwards, three to a block, below the folder's two rows: k = 4 gives row 3
            // and column 2, k = 6 gives row 2 and column 4.
            const int row = 2 + k % 3, col = (k / 3) * 2;
            // 0xFF12 is the full-width digit 2, so k = 0 to 6 is labelled 2 to 8; the array index
            // is the mark's number less two.
            g->addWidget(caption(QStringLiteral("印%1").arg(QChar(0xFF12 + k)), box), row, col);
            g->addWidget(m_sgn[k], row, col + 1);
        }
        m_resetButton = new QPushButton(QStringLiteral("使用しない状態に戻す"), box);
        m_resetButton->setObjectName(QStringLiteral("cmd_TFJV_SGN_RESET"));
        connect(m_resetButton, &QPushButton::clicked, this, [this] { cmd_TFJV_SGN_RESET_Click(); });
        g->addWidget(m_resetButton, 5, 0, 1, 6);
        root->addWidget(box);
    }
    single("Corvane参加設定", m_chk[4]);
    right->addStretch();

    // Added to the outer layout and not to the page, so the buttons stay in sight while the
    // settings scroll.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    m_ok->setObjectName(QStringLiteral("CmdOK"));
    // Keeps OK from becoming the dialog's default button, so that Enter in a number box does not
    // store and close.
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCan"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { CmdCan_Click(); });
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);
}

// Sizes and places the window at the first show only; later shows keep what the user has made of
// it.
void frmSysCfg::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        // Before the move, because the centring below works with the width.
        fitScreen();
        // Inside an MDI area the subwindow around the dialog is what has to move.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        const int mainWidth = MainForm ? MainForm->width() : frame->width();
        // Centred across the main window at the top: a main window 1200 wide and a frame 800 wide
        // give x = 200. Without a main window the difference is zero.
        const QPoint wanted((mainWidth - frame->width()) / 2, 0);
        frame->move(WindowPlacement::inside(wanted, frame->size(), WindowPlacement::screenOf(frame)));
    }
    QDialog::showEvent(event);
}

void frmSysCfg::fitScreen() {
    // The whole page where the screen has room for it, else as much as the screen holds.
    const QRect screen = WindowPlacement::screenOf(MainForm ? static_cast<QWidget*>(MainForm) : this);
    // Asked of the page itself, since a scroll area limits its own size hint and would report less
    // than a long page needs.
    const QSize page = m_scroll->widget()->sizeHint();
    // What the dialog needs besides the scroll area: the margins, the spacing and the button row.
    const QSize around = sizeHint() - m_scroll->sizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize want(page.width() + around.width(), page.height() + around.height());
    // Room for the window frame a window manager adds.
    const QSize room = screen.size() - QSize(16, 48);
    // A page that is too high gets a vertical bar, which takes width from it; without the extra
    // width a horizontal bar would appear as well. On a 1366 x 768 screen the room is 1350 x 720,
    // so a wish of 900 x 800 with a 17-pixel bar ends as 917 x 720. The width is tested second so
    // that it includes this addition.
    if (want.height() > room.height()) want.rwidth() += scrollBar;
    if (want.width() > room.width()) want.rheight() += scrollBar;
    resize(want.boundedTo(room));
}

// Loads the settings into the controls. A false result from the loader leaves the controls
// untouched, while an exception part of the way through leaves those already set with their new
// values.
bool frmSysCfg::FormsIni() {
    AppLog.TraceLog("frmSysCfg:FormsIni");
    try {
        SysCfgValues v;
        // The qualification is needed: inside the class the plain name means this member.
        if (!kestrova::FormsIni(v)) return false;
        for (int n = 0; n < 8; ++n) {
            m_ozf[n]->setText(QString::fromStdString(v.txtOZF[n]));
            m_ozt[n]->setText(QString::fromStdString(v.txtOZT[n]));
        }
        for (int i = 0; i < 5; ++i) {
            m_chk[i]->setText(QString::fromUtf8(kChkCaptions[i]));
            m_chk[i]->setChecked(v.chkCfg[i]);
        }
        for (int i = 0; i < 4; ++i) m_opt[i]->setText(QString::fromStdString(v.txtOPT[i]));
        const std::vector<std::string> items = TfjvMarkItems();
        for (int k = 0; k < 7; ++k) {
            // Without the clear, a second call would append the same items again.
            m_sgn[k]->clear();
            for (const std::string& item : items) m_sgn[k]->addItem(QString::fromStdString(item));
            // Only after the items are in, as an index needs an existing item to select.
            m_sgn[k]->setCurrentIndex(v.cmb_TFJV_SGN[k]);
        }
        // Set first so that one of the two is on in either case; checking the second then switches
        // this one off.
        m_kjn1->setChecked(true);
        if (v.opt_KJN2) m_kjn2->setChecked(true);
        return true;
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:FormsIni", e.what());
        return false;
    }
}

// Reads the controls as they stand, with the texts neither checked nor converted. FormsIni is its
// counterpart, and a setting added to one has to be added to the other.
SysCfgValues frmSysCfg::values() const {
    SysCfgValues v;
    for (int i = 0; i < 5; ++i) v.chkCfg[i] = m_chk[i]->isChecked();
    for (int i = 0; i < 4; ++i) v.txtOPT[i] = m_opt[i]->text().toStdString();
    for (int n = 0; n < 8; ++n) {
        v.txtOZF[n] = m_ozf[n]->text().toStdString();
        v.txtOZT[n] = m_ozt[n]->text().toStdString();
    }
    // Derived from the first button, so neither being checked would also count as the second
    // choice.
    v.opt_KJN2 = !m_kjn1->isChecked();
    // This is -1 for a list without a selection, such as one not yet filled.
    for (int k = 0; k < 7; ++k) v.cmb_TFJV_SGN[k] = m_sgn[k]->currentIndex();
    return v;
}

// Turns the position named by the input check into its control. The index is not tested and must
// be below 4 for OPT and below 8 for the other two kinds; an unknown kind gives null, which InpChk
// tests for.
QLineEdit* frmSysCfg::boxOf(const SysCfgBox& box) const {
    switch (box.kind) {
        case SysCfgBox::OPT:
            return m_opt[static_cast<size_t>(box.index)];
        case SysCfgBox::OZF:
            return m_ozf[static_cast<size_t>(box.index)];
        case SysCfgBox::OZT:
            return m_ozt[static_cast<size_t>(box.index)];
    }
    return nullptr;
}

bool frmSysCfg::InpChk() {
    AppLog.TraceLog("frmSysCfg:InpChk");
    try {
        const InpChkResult r = kestrova::InpChk(values());
        if (r.ok) return true;
        // A failure may come without a text; the focus still moves to the box concerned.
        if (!r.message.empty()) MsgInfo(r.message);
        // The focus event passes through eventFilter, which calls TextSelAll on a number box.
        if (QLineEdit* box = boxOf(r.focus)) box->setFocus(Qt::OtherFocusReason);
        return false;
    } catch (const std::exception& e) {
        LogProcError("frmSysCfg:InpChk", e.what());
        // An error during the check counts as a failed check, so CmdOK_Click stores nothing.
        return false;
    }
}

// Stores without checking, so InpChk has to have succeeded first, as CmdOK_Click sees to.
void frmSysCfg::OptIniSet() {
    AppLog.TraceLog("frmSysCfg:OptIniSet");
    kestrova::OptIniSet(values());
}

void frmSysCfg::CmdOK_Click() {
    AppLog.TraceLog("frmSysCfg:CmdOK_Click");
    // After a failed check the dialog stays open with the entries as typed.
    if (!InpChk()) return;
    OptIniSet();
    close();
}

void frmSysCfg::CmdCan_Click() {
    AppLog.TraceLog("frmSysCfg:CmdCan_Click");
    close();
}

// Passes the present folder in and takes the result over only when one was chosen; any other
// outcome leaves the box as it is.
void frmSysCfg::cmd_TFJV_SGN_Click() {
    AppLog.TraceLog("frmSysCfg:cmd_TFJV_SGN_Click");
    std::string folder = m_opt[3]->text().toStdString();
    if (ChooseTfjvFolder(folder) == TfjvFolderChoice::Chosen)
        m_opt[3]->setText(QString::fromStdString(folder));
}

// Changes the controls alone: the folder becomes empty and each list goes to its first item. The
// store happens with OK, so Cancel still drops the reset.
void frmSysCfg::cmd_TFJV_SGN_RESET_Click() {
    AppLog.TraceLog("frmSysCfg:cmd_TFJV_SGN_RESET_Click");
    m_opt[3]->clear();
    for (QComboBox* box : m_sgn) box->setCurrentIndex(0);
}

// Sees the number boxes' events before the boxes do. It consumes none itself but passes them on to
// QDialog, so the boxes still do their own focus handling.
bool frmSysCfg::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && edit != m_opt[3]) {
        if (event->type() == QEvent::FocusIn) {
            TextSelAll(*edit);
        } else if (event->type() == QEvent::FocusOut) {
            const QString kept = QString::fromStdString(NumberBoxLostFocus(edit->text().toStdString()));
            // setText moves the cursor and clears the undo history, so it is left out when the
            // text is already in its final form.
            if (kept != edit->text()) edit->setText(kept);
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kestrova
