#pragma once

#include <QColor>
#include <QString>

#include "ui/main/LabelState.h"

class QLabel;
class QWidget;

namespace kestrova {

// Creates and draws the plain labels of the side panel and the meeting calendar.
class LabelPainter {
public:
    struct Style {
        QString family = QStringLiteral("ＭＳ Ｐゴシック");
        double pointSize = 11.25;
        bool bold = false;
        int alignment = 0;  // Qt::Alignment; 0: left and vertically centred
        bool border = false;
    };

    // A label at a rectangle given in twips (15 per pixel), hidden until drawn. `name` becomes its
    // object name.
    static QLabel* make(QWidget* parent, const QString& name, int left, int top, int width, int height,
                        const Style& style);
    // Shows a label's state: caption, tag (property "Tag"), tooltip, visibility and colours.
    static void paint(QLabel* label, const LabelState& state);
    // Sets only the colours.
    static void setColors(QLabel* label, uint32_t back, uint32_t fore);

    static QColor toQColor(uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
    static int px(int twips) { return (twips + 7) / 15; }
};

}  // namespace kestrova
