/*
 * Shows a small busy window with a label and a cycling progress bar while other code works. The
 * bar reflects elapsed timer ticks, not real progress, and it moves only while events are
 * processed, so the working code has to call doEvents() regularly. The window refuses to close
 * until kill() is called.
 */
#include "updater/frmPopUp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/SsLogging.h"
#include "ui/icon/ProgramIcon.h"

namespace kestrova {

namespace {
constexpr int kTwipsPerPixel = 15;
}

frmPopUp::frmPopUp(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
    setWindowTitle(QString());
    setWindowIcon(ProgramIcon());
    // Twips divided by 15 give a fixed window of 312 by 115 pixels.
    setFixedSize(4680 / kTwipsPerPixel, 1725 / kTwipsPerPixel);

    auto* outer = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(Frame1);
    auto* inner = new QVBoxLayout(Frame1);
    lblMode0 = new QLabel(QStringLiteral("アップデートを実行中です。"), Frame1);
    ProgBar = new QProgressBar(Frame1);
    ProgBar->setTextVisible(false);
    inner->addWidget(lblMode0);
    inner->addWidget(ProgBar);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmPopUp::Form_Load() {
    AppLog.InfoLog("VtUpdater実行中Ｆ…");
    ProgBar->setMaximum(16);
    ProgBar->setMinimum(0);
    ProgBar->setValue(0);
    Timer1->start();
}

void frmPopUp::Timer1_Timer() {
    // Wraps before stepping: from 0 the bar shows 5, 10, 15, and then 5 again, because 15 + 5
    // exceeds the maximum of 16.
    if (ProgBar->value() + 5 > ProgBar->maximum()) ProgBar->setValue(0);
    ProgBar->setValue(ProgBar->value() + 5);
}

void frmPopUp::showBusy() {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    m_killed = false;
    show();
    raise();
    activateWindow();
    // Paints at once instead of waiting for the event loop, which may not run again until the
    // caller's next doEvents().
    repaint();
    doEvents();
}

void frmPopUp::kill() {
    Timer1->stop();
    // Must be set before close(), since closeEvent() ignores the request while it is false.
    m_killed = true;
    close();
}

void frmPopUp::closeEvent(QCloseEvent* event) {
    // The close box, Alt+F4 or the window manager's menu would leave the update running unseen.
    if (m_killed)
        event->accept();
    else
        event->ignore();
}

void frmPopUp::doEvents() {
    // Handles pending events and returns; timer ticks and close requests can be delivered inside
    // this call.
    QApplication::processEvents();
}

}  // namespace kestrova
