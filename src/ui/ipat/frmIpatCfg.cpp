/*
 * Edits the three IPAT accounts and the choice among them, in a dialog that deletes itself on
 * closing. The constructor builds a frame of five boxes per account and FormsIni fills them from
 * the stored accounts. Leaving a box checks it through the event filter, and m_invalid remembers
 * the box that failed, so that OK and Cancel check it again before going on. OK then gathers the
 * boxes into one Accounts value, checks it as a whole and stores it before anything else is told.
 */
#include "ui/ipat/frmIpatCfg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Options.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/EditHelpers.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/main/MainWindows.h"
#include "ui/main/frmMain.h"

namespace kestrova {

namespace acct = ipat_account;

// Becomes null by itself when the window it points to is destroyed.
QPointer<frmIpatCfg> IpatCfgForm;

namespace {

constexpr const char* kSaveFailed = "IPAT環境設定を保存できませんでした。設定ファイルを確認して下さい。";

// A `maxLength` of 0 keeps Qt's own limit. `numbersOnly` just turns the input method off; letters
// can still be typed, as the INET-ID needs, and the content is judged later in ValidateBox.
QLineEdit* box(QWidget* parent, int maxLength, bool numbersOnly) {
    auto* e = new QLineEdit(parent);
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (numbersOnly) e->setAttribute(Qt::WA_InputMethodEnabled, false);
    return e;
}

}  // namespace

frmIpatCfg::frmIpatCfg(QtWindowRegistry& windows, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_windows(windows) {
    AppLog.TraceLog("frmIpatCfg:Form_Load");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IPAT環境設定"));
    auto* top = new QVBoxLayout(this);

    auto* fraKZ = new QGroupBox(QStringLiteral("IPAT口座の選択"), this);
    auto* choose = new QHBoxLayout(fraKZ);
    auto* group = new QButtonGroup(this);
    const char* names[] = {"口座A", "口座B", "口座C"};
    for (int i = 0; i < 3; ++i) {
        OptKZ1[i] = new QRadioButton(QString::fromUtf8(names[i]), fraKZ);
        group->addButton(OptKZ1[i], i);
        choose->addWidget(OptKZ1[i]);
    }
    top->addWidget(fraKZ);

    const char* frames[] = {"口座Aの設定", "口座Bの設定", "口座Cの設定"};
    const char* captions[] = {"口座名称", "INET-ID", "加入者番号", "暗証番号", "P-ARS番号"};
    auto* accounts = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(QString::fromUtf8(frames[i]), this);
        frame->setObjectName(QStringLiteral("FraKZ") + QChar('A' + i));
        auto* grid = new QGridLayout(frame);
        TxtName[i] = box(frame, 0, false);
        txtId[i] = box(frame, 8, true);
        TxtKNO[i] = box(frame, 8, true);
        txtPass[i] = box(frame, 4, true);
        TxtPNO[i] = box(frame, 4, true);
        // Same order as `captions`: the index f pairs each box with its label.
        QLineEdit* row[] = {TxtName[i], txtId[i], TxtKNO[i], txtPass[i], TxtPNO[i]};
        for (int f = 0; f < 5; ++f) {
            grid->addWidget(new QLabel(QString::fromUtf8(captions[f]), frame), f, 0);
            grid->addWidget(row[f], f, 1);
            row[f]->installEventFilter(this);
        }
        accounts->addWidget(frame);
    }
    top->addLayout(accounts);
    for (const char* guide : {"INET-ID：8桁の英数字(半角)", "加入者番号：8桁の数字(半角)", "暗証番号：4桁の数字(半角)",
                              "P-ARS番号：4桁の数字(半角)", "口座名称：任意の名称を入力して下さい"})
        top->addWidget(new QLabel(QString::fromUtf8(guide), this));

    ChkPass = new QCheckBox(QStringLiteral("暗証番号を表示する"), this);
    top->addWidget(ChkPass);
    auto* buttons = new QHBoxLayout;
    CmdOK = new QPushButton(QStringLiteral("Ｏ Ｋ"), this);
    CmdCan = new QPushButton(QStringLiteral("キャンセル"), this);
    CmdHELP = new QPushButton(QStringLiteral("ヘルプ(&H)"), this);
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCan);
    buttons->addWidget(CmdHELP);
    top->addLayout(buttons);

    connect(ChkPass, &QCheckBox::toggled, this, [this] { ChkPass_Click(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCan, &QPushButton::clicked, this, [this] { CmdCan_Click(); });

    adjustSize();
    // The main window: the owner when there is one (the main window opens the dialog while it
    // loads, before MainForm is set).
    const QWidget* main = parent ? parent->window() : static_cast<const QWidget*>(MainForm);
    const int mainWidth = main ? main->width() : width();
    // Uses the width adjustSize has just settled. With a main window 1000 wide and a dialog 600
    // wide, x is 200; a dialog wider than the main window is held at 0 instead of going negative.
    move(std::max(0, (mainWidth - width()) / 2), 0);
    m_windows.add(this, QStringLiteral("frmIpatCfg"));
    // Last, because it writes to the boxes, the account buttons and the check box made above.
    FormsIni();
}

frmIpatCfg::~frmIpatCfg() { AppLog.TraceLog("frmIpatCfg:Form_Unload"); }

void frmIpatCfg::FormsIni() {
    const acct::Accounts a = acct::Load();
    for (int i = 0; i < 3; ++i) {
        TxtName[i]->setText(QString::fromStdString(a.boxes[i][acct::Name]));
        txtId[i]->setText(QString::fromStdString(a.boxes[i][acct::InetId]));
        TxtKNO[i]->setText(QString::fromStdString(a.boxes[i][acct::KanyuNo]));
        txtPass[i]->setText(QString::fromStdString(a.boxes[i][acct::AnNo]));
        TxtPNO[i]->setText(QString::fromStdString(a.boxes[i][acct::ParsNo]));
    }
    // A stored choice outside 0 to 2 falls back to the first account, so one button is set in any
    // case.
    OptKZ1[a.chosen >= 0 && a.chosen < 3 ? a.chosen : 0]->setChecked(true);
    ChkPass->setChecked(false);
    // Called directly because setChecked emits toggled only on a change: on a fresh dialog the
    // check box is already off, and the boxes would stay readable.
    ChkPass_Click();
}

// Changes only how the text is drawn; text() returns the real characters in both modes, so
// current() does not depend on the check box.
void frmIpatCfg::ChkPass_Click() {
    for (QLineEdit* e : txtPass) e->setEchoMode(ChkPass->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

bool frmIpatCfg::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        // Deferred until the focus event has been dealt with, since a mouse click that brings the
        // focus would otherwise place the cursor and drop the selection. With `edit` as context
        // the call lapses if the box is gone.
        QTimer::singleShot(0, edit, [edit] { TextSelAll(*edit); });
    } else if (edit && event->type() == QEvent::FocusOut) {
        ValidateBox(edit);
    }
    return QWidget::eventFilter(watched, event);
}

// Finds the field by comparing the pointer with the boxes; a name box matches none of them and
// keeps the initial Name. On failure the box is remembered in m_invalid, the notice is shown and
// the focus is sent back.
bool frmIpatCfg::ValidateBox(QLineEdit* edit) {
    acct::Field field = acct::Name;
    for (int i = 0; i < 3; ++i) {
        if (edit == txtId[i]) field = acct::InetId;
        if (edit == TxtKNO[i]) field = acct::KanyuNo;
        if (edit == txtPass[i]) field = acct::AnNo;
        if (edit == TxtPNO[i]) field = acct::ParsNo;
    }
    const auto notice = acct::Validate(field, edit->text().toStdString());
    if (!notice) {
        // Only the box that failed can clear the mark: if an INET-ID is refused and another box
        // then passes, the INET-ID stays marked.
        if (m_invalid == edit) m_invalid = nullptr;
        return true;
    }
    m_invalid = edit;
    MsgInfo(notice->text, notice->title);
    // Queued so that the focus returns after the change of focus now under way has finished.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    return false;
}

acct::Accounts frmIpatCfg::current() const {
    acct::Accounts a;
    a.chosen = -1;
    for (int i = 0; i < 3; ++i) {
        if (OptKZ1[i]->isChecked()) a.chosen = i;
        // The order must agree with the acct::Field indexes by which FormsIni reads `boxes`; a
        // swap would store one field as another.
        a.boxes[i] = {TxtName[i]->text().toStdString(), txtId[i]->text().toStdString(), TxtKNO[i]->text().toStdString(),
                      txtPass[i]->text().toStdString(), TxtPNO[i]->text().toStdString()};
    }
    return a;
}

void frmIpatCfg::CmdOK_Click() {
    AppLog.TraceLog("frmIpatCfg:cmdOK_Click");
    // Checks the marked box against its present text, so a value corrected meanwhile lets OK go on
    // and one still wrong keeps the dialog open.
    if (m_invalid && !ValidateBox(m_invalid)) return;
    const acct::Accounts a = current();
    if (const auto notice = acct::CheckForOk(a)) {
        MsgInfo(notice->text, notice->title);
        return;
    }
    // A failed save leaves the dialog open with the entries intact, and SetIPATInfo is not
    // reached.
    if (!acct::Save(a)) {
        LogProcError("frmIpatCfg:cmdOK_Click", "the IPAT accounts could not be stored");
        MsgError(kSaveFailed);
        return;
    }
    SetIPATInfo();
    MainWindows::OpenPnlForm();
    unloadSelf();
}

// Discards the edits, but a box still marked invalid holds the dialog open here too until its text
// passes.
void frmIpatCfg::CmdCan_Click() {
    if (m_invalid && !ValidateBox(m_invalid)) return;
    unloadSelf();
}

void frmIpatCfg::unloadSelf() { UnloadWindow(m_windows, this); }

}  // namespace kestrova
