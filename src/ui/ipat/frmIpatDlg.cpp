#include "ui/ipat/frmIpatDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"
#include "ui/main/MainWindows.h"

namespace kestrova {

QPointer<frmIpatDlg> IpatDlgForm;

namespace {

constexpr int kTwipsPerPixel = 15;

// The main window, when the program has one: the dialog is its window, which a window manager keeps
// in front of it.
QWidget* MainWindowOf() {
    QMdiArea* area = MainWindows::area();
    return area ? area->window() : nullptr;
}

}  // namespace

frmIpatDlg::frmIpatDlg(QtWindowRegistry& windows) : QWidget(MainWindowOf(), Qt::Dialog), m_windows(windows) {
    AppLog.InfoLog("frmIpatDlg:Form_Load");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("IPAT"));
    lblMSG = new QLabel(QStringLiteral("通信中..."), this);
    Frame1 = new QGroupBox(this);
    ProgBar1 = new QProgressBar(Frame1);
    ProgBar1->setTextVisible(false);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(ProgBar1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMSG);
    layout->addWidget(Frame1);
    resize(300, 110);
    // Centred across and 1000 twips above the middle of the main window's area; kept on screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int top = (area.height() - height()) / 2 - 1000 / kTwipsPerPixel;
    const int left = (area.width() - width()) / 2;
    move(area.left() + std::max(0, left), area.top() + std::max(0, top));
    ProgBar1->setMaximum(200);
    ProgBar1->setMinimum(0);
    ProgBar1->setValue(0);
    ProgBar1->setValue(100);
    m_windows.add(this, QStringLiteral("frmIpatDlg"));
    IpatDlgForm = this;
    m_handOver.setSingleShot(true);
    m_handOver.setInterval(kHandOverMs);
    // No window of the program took the activation over: the dialog takes it.
    connect(&m_handOver, &QTimer::timeout, this, [this] { comeForward(true, true); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &frmIpatDlg::focusMoved);
    // A window of the program that closes (a box answered, a window opened meanwhile) does not
    // always hand the activation on: without a window manager none is active after it.
    qApp->installEventFilter(this);
}

bool frmIpatDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
            // As it hides, a window that held the activation is still the focus window.
            const QWindow* handle = window->windowHandle();
            windowClosed(handle && handle == QGuiApplication::focusWindow());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmIpatDlg::windowClosed(bool heldActivation) {
    if (!isVisible()) return;
    // The activation passes on asynchronously (a window manager hands it to the closed window's
    // parent, say): the dialog waits a while for it before it takes the activation itself.
    if (heldActivation) {
        m_handOver.start();
        return;
    }
    // Nothing passes on (a progress box closing by itself): in front again once the close has been
    // processed, the keyboard left where it is.
    QTimer::singleShot(0, this, [this] {
        if (!m_handOver.isActive()) comeForward(false, true);
    });
}

void frmIpatDlg::focusMoved(QWindow* now) {
    // None: the activation left the program, or passes on after a close (the hand-over decides).
    if (!now || !isVisible()) return;
    const bool handedOver = m_handOver.isActive();
    m_handOver.stop();
    if (now == windowHandle()) {
        if (handedOver) emit frontSettled();
        return;
    }
    // Another window of the program has the keyboard: the dialog only comes in front of it, once
    // the change has settled (the box's own return, the window manager's activation).
    QTimer::singleShot(0, this, [this, handedOver] { comeForward(false, handedOver); });
}

void frmIpatDlg::comeForward(bool mayActivate, bool afterClose) {
    if (!isVisible()) return;
    // A box (or a menu) is up: it stays in front until it is answered.
    if (!QGuiApplication::modalWindow() && !QApplication::activePopupWidget()) {
        raise();
        // A window that is gone may still be named the focus window (offscreen).
        const QWindow* active = QGuiApplication::focusWindow();
        const bool otherActive = active && active != windowHandle() && active->isVisible();
        if (mayActivate && !otherActive) activateWindow();
    }
    if (afterClose) emit frontSettled();
}

int frmIpatDlg::progress() const { return ProgBar1->value(); }

void frmIpatDlg::showSettle(const std::string& submitted, int secondsLeft) {
    lblMSG->setText(QString::fromUtf8(kSettleWaitText)
                        .arg(QString::fromStdString(submitted))
                        .arg(std::max(0, secondsLeft)));
    lblMSG->adjustSize();
    adjustSize();
}

QString frmIpatDlg::message() const { return lblMSG->text(); }

void frmIpatDlg::kill() {
    AppLog.InfoLog("frmIpatDlg:kill");
    UnloadWindow(m_windows, this);
}

void frmIpatDlg::closeEvent(QCloseEvent* event) {
    AppLog.InfoLog("frmIpatDlg:Form_Unload");
    ProgBar1->setValue(150);
    QWidget::closeEvent(event);
}

}  // namespace kestrova
