#include "ui/common/PaintHold.h"

#include <QCoreApplication>
#include <QEvent>

namespace kestrova {

PaintHold::PaintHold(QWidget* widget, Release release) : m_release(release) {
    if (!widget || !widget->updatesEnabled()) return;
    m_widget = widget;
    widget->setUpdatesEnabled(false);
}

PaintHold::~PaintHold() {
    if (!m_widget) return;
    // A window of its own (not one inside the main window's area) works its layouts out in the
    // event loop, before its next paint.
    if (!m_widget->isWindow()) settleLayouts(m_widget);
    if (m_release == Release::EveryPart) {
        m_widget->setUpdatesEnabled(true);
        return;
    }
    // What setUpdatesEnabled(true) does, with a paint asked for only where one is needed.
    m_widget->setAttribute(Qt::WA_ForceUpdatesDisabled, false);
    allowUpdates(m_widget);
    m_widget->update();
}

void PaintHold::allowUpdates(QWidget* widget) {
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    for (QObject* child : widget->children()) {
        auto* inside = qobject_cast<QWidget*>(child);
        // A part held on its own stays held, as Qt leaves it.
        if (!inside || inside->isWindow() || inside->testAttribute(Qt::WA_ForceUpdatesDisabled) ||
            !inside->testAttribute(Qt::WA_UpdatesDisabled))
            continue;
        allowUpdates(inside);
        // A part that paints all of its own area is left out of the paint of the part around it:
        // it is asked for its own.
        if (inside->isVisible() && (inside->autoFillBackground() || inside->testAttribute(Qt::WA_OpaquePaintEvent) ||
                                    inside->testAttribute(Qt::WA_PaintOnScreen)))
            inside->update();
    }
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
