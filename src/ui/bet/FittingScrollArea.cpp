/*
 * Takes its preferred size from the content's own hints and its minimum from the font alone: a
 * line height of 20 gives 160 by 120 pixels.
 */
#include "ui/bet/FittingScrollArea.h"

namespace kestrova {

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize FittingScrollArea::sizeHint() const {
    const int frames = 2 * frameWidth();
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frames, frames);
}

QSize FittingScrollArea::minimumSizeHint() const {
    const int line = fontMetrics().height();
    return {8 * line, 6 * line};
}

}  // namespace kestrova
