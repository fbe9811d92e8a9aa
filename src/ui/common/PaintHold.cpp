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
    // A window of its own (not one inside the main window's area) works its layouts out in the
    // event loop, before its next paint.
    if (!m_widget->isWindow()) settleLayouts(m_widget);
    m_widget->setUpdatesEnabled(true);
}

void PaintHold::settleLayouts(QWidget* widget) {
    // A layout worked out may ask its parent's to follow: a few rounds reach the held widget.
    for (int round = 0; round < 3; ++round) {
        const QList<QWidget*> inside = widget->findChildren<QWidget*>();
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            if (!(*it)->isWindow()) QCoreApplication::sendPostedEvents(*it, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
    }
}

}  // namespace kestrova
