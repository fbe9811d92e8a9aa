#include "ui/icon/ProgramIcon.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

QPixmap drawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;

    // Turf: a rounded square, lighter at the top.
    QLinearGradient turf(0, 0, 0, s);
    turf.setColorAt(0, QColor(0x3c, 0x9a, 0x4a));
    turf.setColorAt(1, QColor(0x17, 0x5e, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(turf);
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.2, s * 0.2);

    // The course: a white oval rail.
    QPen rail(QColor(255, 255, 255, 200), std::max(1.0, s * 0.05));
    p.setPen(rail);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.1, s * 0.17, s * 0.8, s * 0.66));

    // The horseshoe: a thick gold arc open at the bottom, with nail holes on larger sizes.
    const QRectF shoe(s * 0.27, s * 0.22, s * 0.46, s * 0.52);
    const double startDeg = -55;
    const double spanDeg = 290;
    QPainterPath arc;
    arc.arcMoveTo(shoe, startDeg);
    arc.arcTo(shoe, startDeg, spanDeg);
    QPen gold(QColor(0xf4, 0xc4, 0x30), s * 0.13, Qt::SolidLine, Qt::FlatCap);
    p.setPen(gold);
    p.drawPath(arc);
    if (size >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6b, 0x4a, 0x06));
        const QPointF centre = shoe.center();
        const double rx = shoe.width() / 2;
        const double ry = shoe.height() / 2;
        const double hole = s * 0.022;
        for (double deg : {-30.0, 15.0, 60.0, 120.0, 165.0, 210.0}) {
            const double rad = deg * std::numbers::pi / 180.0;
            p.drawEllipse(QPointF(centre.x() + rx * std::cos(rad), centre.y() - ry * std::sin(rad)), hole,
                          hole);
        }
    }
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace

const QIcon& ProgramIcon() {
    static const QIcon icon = [] {
        QIcon drawn;
        // Every size is sent to the window system with each new top-level window (each progress
        // dialog of a race opening among them): the largest, 256, alone was three quarters of it.
        for (int size : {16, 24, 32, 48, 64, 128}) drawn.addPixmap(drawIcon(size));
        return drawn;
    }();
    return icon;
}

}  // namespace kestrova
