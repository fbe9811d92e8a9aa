#include "ui/analysis/AreaPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "ui/common/WindowPlacement.h"

namespace kestrova {

void PlaceWholeInArea(QWidget* window, int leftTwips, int topTwips) {
    if (!window) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    if (frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        frame->showNormal();
    // Its full size: the area may have made a new child window smaller to fit it.
    if (sub) sub->resize(sub->sizeHint());
    // Twips, 15 per pixel.
    WindowPlacement::placeInArea(window, QPoint(leftTwips / 15, topTwips / 15), sub ? sub->mdiArea() : nullptr);
}

void FollowWindowSize(QWidget* window) {
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    if (!sub || (sub->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) return;
    sub->adjustSize();
    WindowPlacement::keepInArea(window, sub->mdiArea());
}

}  // namespace kestrova
