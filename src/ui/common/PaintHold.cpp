#include "ui/common/PaintHold.h"

#include <QCoreApplication>
#include <QEvent>

namespace kestrova {

PaintHold::PaintHold(QWidget* widget) {
    if (!widget || !widget->updatesEnabled()) return;
    m_widget = widget;
    widget->setUpdatesEnabled(false);
}

PaintHold::~PaintHold() {
    if (!m_widget) return;
    settleLayouts();
    m_widget->setUpdatesEnabled(true);
}

void PaintHold::settleLayouts() {
    // A layout worked out may ask its parent's to follow: a few rounds reach the window's top.
    for (int round = 0; round < 4; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace kestrova
