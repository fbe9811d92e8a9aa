#include "ui/common/ButtonCaption.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

namespace kestrova {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kMargin = 100;

// (difference rounded half to even) / 2, remainder dropped.
int halfOf(int difference) {
    const double rounded = std::nearbyint(static_cast<double>(difference));
    return static_cast<int>(rounded) / 2;
}
}  // namespace

CaptionPlace PlaceCaption(int buttonWidth, int buttonHeight, int textWidth, int letterHeight, int& align) {
    if (align != 1 && align != 2) align = 0;
    CaptionPlace place;
    if (align == 0) {
        place.left = kMargin;
    } else if (align == 1) {
        place.left = buttonWidth - textWidth - kMargin;
    } else {
        place.left = halfOf(buttonWidth - textWidth);
    }
    place.top = halfOf(buttonHeight - letterHeight);
    return place;
}

void DrawBtnCaption(QPushButton& button, const std::string& text, uint32_t backColor, int& align, bool highlight) {
    button.setText(QString());
    const QSize size = button.size().isValid() && !button.size().isEmpty() ? button.size() : button.sizeHint();

    QFont font = button.font();
    if (highlight) font.setBold(true);
    font.setStrikeOut(false);
    const QColor back = highlight ? QColor(backColor & 0xFF, (backColor >> 8) & 0xFF, (backColor >> 16) & 0xFF)
                                  : button.palette().color(QPalette::Button);
    const QColor fore = highlight ? QColor(255, 255, 255) : QColor(0, 0, 0);

    QPixmap face(size);
    face.fill(back);
    QPainter painter(&face);
    painter.setFont(font);
    painter.setPen(fore);
    const QFontMetrics metrics(font);
    const QString caption = QString::fromStdString(text);
    const CaptionPlace place =
        PlaceCaption(size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel,
                     metrics.horizontalAdvance(caption) * kTwipsPerPixel,
                     metrics.boundingRect(QStringLiteral("W")).height() * kTwipsPerPixel, align);
    painter.drawText(place.left / kTwipsPerPixel, place.top / kTwipsPerPixel + metrics.ascent(), caption);
    painter.end();

    button.setIcon(QIcon(face));
    button.setIconSize(size);
    button.setProperty("captionText", caption);
    button.setProperty("captionHighlighted", highlight);
}

}  // namespace kestrova
