#include "ui/common/QtTextMeasurer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QString>
#include <algorithm>

namespace kestrova {

double QtTextMeasurer::textWidth(std::string_view fontName, double fontSize, bool bold, bool italic,
                                 std::string_view text) {
    if (text.empty()) return 0.0;
    QFont font(QString::fromUtf8(fontName.data(), static_cast<qsizetype>(fontName.size())));
    if (fontSize > 0) font.setPointSizeF(fontSize);
    font.setBold(bold);
    font.setItalic(italic);
    const QFontMetricsF metrics(font);
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    double widest = 0.0;
    for (const QString& line : all.split(lineBreak))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * kTwipsPerPixel;
}

}  // namespace kestrova
