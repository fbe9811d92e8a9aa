/*
 * Lays out the handle-name dialog and passes its input to ContestHandleForm, which holds the text
 * and the locked, busy and notice flags. A click on either handle button goes through run(), which
 * copies the box into the form, calls the form's step and then lets showState() bring the controls
 * in line with the form. In between, the form reports the start and end of work through onBusy,
 * which switches the buttons. Both closeEvent() and reject() refuse to close while the form is
 * busy.
 */
#include "ui/tfjv/frmCorvane.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/common/GridView.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

frmCorvane* CorvaneForm = nullptr;

namespace {

int px(int twips) {
    return GridView::twipsToPixels(twips);
}

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QFont gothic(double points, bool bold) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Positions and sizes are in twips. The text is read as UTF-8, and an invalid colour keeps the
// widget's normal text colour.
QLabel* label(QWidget* parent, const char* text, int left, int top, int width, int height,
              const QColor& colour, bool bold = false, double points = 10.5) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    place(l, left, top, width, height);
    l->setFont(gothic(points, bold));
    l->setWordWrap(false);
    if (colour.isValid()) l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return l;
}

void frame(QWidget* parent, int left, int top, int width, int height, const QColor& colour) {
    auto* f = new QFrame(parent);
    place(f, left, top, width, height);
    f->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(colour.name()));
    // Puts the frame beneath its sibling widgets, so that it cannot cover the controls standing
    // inside it.
    f->lower();
}

}  // namespace

frmCorvane::frmCorvane(QtWindowRegistry* windows, QWidget* parent) : QDialog(parent) {
    // exec() honours this attribute by deleting the dialog when its loop ends, so the dialog must
    // be made with new.
    setAttribute(Qt::WA_DeleteOnClose);
    if (windows) windows->add(this, QStringLiteral("frmCorvane"));
    CorvaneForm = this;
    build();
    // Set after build(), because it uses the buttons, and before Form_Load(), so that the form has
    // it from its first step. The end of work does not free the two handle buttons when the form
    // has become locked; the close button and the links depend on busy alone.
    m_form.onBusy = [this](bool busy) {
        cmd_HDREG->setEnabled(!busy && !m_form.locked);
        cmd_HDSET->setEnabled(!busy && !m_form.locked);
        cmd_Close->setEnabled(!busy);
        for (auto* b : cmdLnk) b->setEnabled(!busy);
        // Lets the switched buttons repaint at once; user input is held back, so no click is
        // handled in the middle of the form's step.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_form.Form_Load();
    showState();
}

frmCorvane::~frmCorvane() {
    // A later dialog may already have taken the pointer, so it is cleared only while it still
    // names this one.
    if (CorvaneForm == this) CorvaneForm = nullptr;
}

void frmCorvane::build() {
    setWindowTitle(QStringLiteral("Corvane 参加登録"));
    setFixedSize(px(8025), px(6840));
    // A default QColor is invalid, which label() takes as "set no colour".
    const QColor none;
    frame(this, 120, 120, 7815, 1935, Qt::red);
    label(this, "● ハンドルネームを登録する前に確認して下さい。", 240, 240, 7485, 375, Qt::red);
    const char* links[3] = {"◆ 概要とルール ◆", "◆ プライバシーポリシー ◆",
                            "◆ ハンドルネームの表示について ◆"};
    for (int i = 0; i < 3; ++i) {
        cmdLnk[i] = new QPushButton(QString::fromUtf8(links[i]), this);
        cmdLnk[i]->setObjectName(QStringLiteral("cmdLnk%1").arg(i));
        // The links stand 480 twips apart, at tops 600, 1080 and 1560; the last ends at 1935,
        // inside the red frame that ends at 2055.
        place(cmdLnk[i], 240, 600 + 480 * i, 7575, 375);
        connect(cmdLnk[i], &QPushButton::clicked, this, [this, i] { m_form.cmdLnk_Click(i); });
    }
    frame(this, 120, 2160, 7815, 2535, Qt::blue);
    label(this, "● ハンドルネームの登録", 240, 2280, 3405, 375, Qt::blue);
    label(this, "Corvaneに参加するにはハンドルネームを登録する必要があります。", 240, 2640, 7125, 375, none);
    label(this, "ご希望のハンドルネームを全角（半角不可）２０文字以内で指定して下さい。", 240, 2880, 7125,
          375, none);
    label(this, "ハンドルネームに記号・特殊文字等は使用できません。", 240, 3120, 7125, 375, none);
    label(this, "※ 一度、登録したハンドルネームは変更できません。", 240, 3480, 7155, 375, Qt::red, true);
    label(this, "　よく注意して登録して下さい。", 240, 3720, 7155, 375, Qt::red, true);
    txtHDNM = new QLineEdit(this);
    txtHDNM->setObjectName(QStringLiteral("txtHDNM"));
    txtHDNM->setFont(gothic(11.25, false));
    place(txtHDNM, 240, 4080, 3615, 375);
    cmd_HDREG = new QPushButton(QStringLiteral("ハンドルネーム登録"), this);
    cmd_HDREG->setObjectName(QStringLiteral("cmd_HDREG"));
    cmd_HDREG->setFont(gothic(12, true));
    place(cmd_HDREG, 3960, 4000, 3135, 495);
    const QColor brown(192, 64, 0);
    frame(this, 120, 4800, 7815, 1095, brown);
    label(this, "● ハンドルネームを設定（１台目のPC でハンドルネームを登録済の場合）", 240, 4920, 7605, 375,
          brown);
    cmd_HDSET = new QPushButton(QStringLiteral("ハンドルネーム設定"), this);
    cmd_HDSET->setObjectName(QStringLiteral("cmd_HDSET"));
    cmd_HDSET->setFont(gothic(12, true));
    place(cmd_HDSET, 3960, 5280, 3135, 495);
    // Made hidden; showState() shows it once the form sets noticeVisible.
    lblHDMSG = label(this, ContestHandleForm::kRegisteredNotice, 240, 6220, 4005, 375, Qt::red, true, 14.25);
    lblHDMSG->setObjectName(QStringLiteral("lblHDMSG"));
    lblHDMSG->hide();
    cmd_Close = new QPushButton(QStringLiteral("閉じる"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    cmd_Close->setFont(gothic(12, false));
    place(cmd_Close, 6360, 6120, 1455, 615);
    setTabOrder(cmdLnk[0], cmdLnk[1]);
    setTabOrder(cmdLnk[1], cmdLnk[2]);
    setTabOrder(cmdLnk[2], txtHDNM);
    setTabOrder(txtHDNM, cmd_HDREG);
    setTabOrder(cmd_HDREG, cmd_HDSET);
    setTabOrder(cmd_HDSET, cmd_Close);
    connect(cmd_HDREG, &QPushButton::clicked, this, [this] { run(&ContestHandleForm::cmd_HDREG_Click); });
    connect(cmd_HDSET, &QPushButton::clicked, this, [this] { run(&ContestHandleForm::cmd_HDSET_Click); });
    connect(cmd_Close, &QPushButton::clicked, this, &QDialog::close);
}

// Runs one form step between two copies: the box's text goes in first, since the form does not see
// the widget, and showState() brings back whatever the step changed.
void frmCorvane::run(void (ContestHandleForm::*step)()) {
    m_form.text = txtHDNM->text().toStdString();
    (m_form.*step)();
    showState();
}

void frmCorvane::showState() {
    txtHDNM->setText(QString::fromStdString(m_form.text));
    txtHDNM->setReadOnly(m_form.locked);
    cmd_HDREG->setEnabled(!m_form.locked && !m_form.busy);
    cmd_HDSET->setEnabled(!m_form.locked && !m_form.busy);
    lblHDMSG->setVisible(m_form.noticeVisible);
    // A one-time request from the form: it is cleared here, so a later showState() does not pull
    // the focus back to the box.
    if (m_form.focusBox) {
        m_form.focusBox = false;
        txtHDNM->setFocus();
    }
}

void frmCorvane::closeEvent(QCloseEvent* event) {
    if (m_form.busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape comes here without passing closeEvent() first, so busy has to be tested here as well.
void frmCorvane::reject() {
    if (!m_form.busy) QDialog::reject();
}

void ShowCorvaneDialog(QWidget* parent) {
    auto* dialog = new frmCorvane(MainWindows::registry(), parent);
    // The dialog is already deleted when exec() returns, so it must not be used after this line.
    dialog->exec();
}

}  // namespace kestrova
