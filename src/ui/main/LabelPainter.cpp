/*
 * Builds labels from twip rectangles and a Style, then redraws them from a LabelState. A label
 * from make stays hidden until paint, which sets its texts and colours before its visibility.
 */
#include "ui/main/LabelPainter.h"

#include <QLabel>
#include <QPalette>

namespace kestrova {

QLabel* LabelPainter::make(QWidget* parent, const QString& name, int left, int top, int width, int height,
                           const Style& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // px rounds to the nearest pixel: 22 twips give 1, 23 give 2.
    label->setGeometry(px(left), px(top), px(width), px(height));
    QFont font(style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    label->setFont(font);
    label->setAlignment(style.alignment ? Qt::Alignment(style.alignment) : Qt::AlignLeft | Qt::AlignVCenter);
    // Without this the label would not fill itself with the Window colour that setColors chooses.
    label->setAutoFillBackground(true);
    if (style.border) label->setFrameShape(QFrame::Box);
    label->hide();
    return label;
}

void LabelPainter::setColors(QLabel* label, uint32_t back, uint32_t fore) {
    // Starts from the label's current palette so that the other colour roles are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, toQColor(back));
    palette.setColor(QPalette::WindowText, toQColor(fore));
    label->setPalette(palette);
}

void LabelPainter::paint(QLabel* label, const LabelState& state) {
    label->setText(QString::fromStdString(state.caption));
    label->setProperty("Tag", QString::fromStdString(state.tag));
    label->setToolTip(QString::fromStdString(state.toolTip));
    setColors(label, state.backColor, state.foreColor);
    label->setVisible(state.visible);
}

}  // namespace kestrova
