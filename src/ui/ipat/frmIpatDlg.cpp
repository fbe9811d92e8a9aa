#include "ui/ipat/frmIpatDlg.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"
#include "ui/ipat/IpatWindows.h"

namespace kestrova {

QPointer<frmIpatDlg> IpatDlgForm;

namespace {
constexpr int kTwipsPerPixel = 15;
}  // namespace

frmIpatDlg::frmIpatDlg(QtWindowRegistry& windows) : QWidget(nullptr, Qt::Dialog), m_windows(windows) {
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
