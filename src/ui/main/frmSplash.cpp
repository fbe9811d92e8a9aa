/*
 * Builds the frameless, always-on-top start window and takes it down again. The constructor
 * registers the window and runs Form_Load, which stacks the painted picture above a version line
 * and centres the whole on its screen. kill closes the window, and the delete-on-close attribute
 * then destroys the object.
 */
#include "ui/main/frmSplash.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

#include "core/ProgramVersion.h"
#include "core/SsLogging.h"
#include "core/UserInterface.h"
#include "ui/common/QtWindowRegistry.h"

namespace kestrova {

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 280;

// The product picture: the name on a dark green field with a thin rail.
QPixmap productPicture() {
    // 240 of the 280 pixels in height; the last 40 are left for the version line. A new QPixmap
    // has undefined contents, so the fill below has to cover all of it.
    QPixmap pixmap(kWidth, kHeight - 40);
    QPainter p(&pixmap);
    QLinearGradient field(0, 0, 0, pixmap.height());
    field.setColorAt(0.0, QColor(0x1f, 0x5c, 0x3a));
    // The same colour as the version label's background (#0e331f), so the picture runs into the
    // strip below it without an edge.
    field.setColorAt(1.0, QColor(0x0e, 0x33, 0x1f));
    p.fillRect(pixmap.rect(), field);
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xf2), 3));
    // At y = 180, from x = 40 to 440: below both texts, whose areas end at y = 160.
    p.drawLine(40, pixmap.height() - 60, kWidth - 40, pixmap.height() - 60);
    QFont title(QStringLiteral("Sans Serif"), 40, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawText(QRect(0, 40, kWidth, 90), Qt::AlignCenter, QStringLiteral("Kestrova"));
    QFont sub(QStringLiteral("Sans Serif"), 12);
    p.setFont(sub);
    p.setPen(QColor(0xd8, 0xe8, 0xd8));
    p.drawText(QRect(0, 130, kWidth, 30), Qt::AlignCenter, QStringLiteral("JRA 馬券作成支援"));
    return pixmap;
}
}  // namespace

frmSplash::frmSplash(QtWindowRegistry& windows, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Needs an instance made with new; a pointer to it must not be used after kill().
    setAttribute(Qt::WA_DeleteOnClose);
    windows.add(this, QStringLiteral("frmSplash"));
    Form_Load();
}

void frmSplash::Form_Load() {
    AppLog.InfoLog("frmSplash:Form_Load");
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setPixmap(productPicture());
    layout->addWidget(m_picture);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_version->setContentsMargins(0, 0, 16, 0);
    m_version->setStyleSheet(QStringLiteral("color: #f2f2f2; background: #0e331f;"));
    m_version->setText(QStringLiteral("Ver. ") + QString::fromLatin1(kProgramVersion));
    // The stretch gives the label the height the picture leaves free.
    layout->addWidget(m_version, 1);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // center() is in desktop coordinates, so this also holds on a second screen. An area of
        // 1920 x 1040 at the origin has its centre at (959, 519) and puts the window at (719,
        // 379).
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

void frmSplash::kill() {
    try {
        AppLog.InfoLog("frmSplash:kill");
        close();
    } catch (const std::exception& e) {
        SetMousePointer(1);
        LogProcError("frmSplash:kill", e.what());
    }
}

}  // namespace kestrova
