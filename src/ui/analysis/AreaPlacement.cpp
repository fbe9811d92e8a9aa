#include "ui/analysis/AreaPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kestrova {

QRect FitInside(const QRect& wanted, const QRect& bounds) {
    const int left = std::max(bounds.left(), std::min(wanted.left(), bounds.left() + bounds.width() - wanted.width()));
    const int top = std::max(bounds.top(), std::min(wanted.top(), bounds.top() + bounds.height() - wanted.height()));
    return QRect(QPoint(left, top), wanted.size());
}

void PlaceWholeInArea(QWidget* window, int leftTwips, int topTwips) {
    if (!window) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    if (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        frame->showNormal();
    // Its full size: the area may have made a new child window smaller to fit it.
    if (sub) sub->resize(sub->sizeHint());
    // Twips, 15 per pixel.
    QRect wanted(QPoint(leftTwips / 15, topTwips / 15), frame->frameGeometry().size());
    QRect bounds;
    if (sub && sub->mdiArea()) {
        bounds = sub->mdiArea()->viewport()->rect();
    } else if (QScreen* screen = frame->screen()) {
        bounds = screen->availableGeometry();
    }
    if (bounds.isEmpty()) {
        frame->move(wanted.topLeft());
        return;
    }
    // move() places the outer frame, title bar included.
    frame->move(FitInside(wanted, bounds).topLeft());
}

void FollowWindowSize(QWidget* window) {
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub || (sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) return;
    sub->adjustSize();
    if (QMdiArea* area = sub->mdiArea()) sub->move(FitInside(sub->geometry(), area->viewport()->rect()).topLeft());
}

}  // namespace kestrova
