/*
 * Computes where windows go and moves them there. The rectangle functions are pure and end in the
 * same per-axis clamp; the functions that move widgets choose the bounds, either the area's
 * viewport or the available part of a screen, and pass them to that clamp.
 */
#include "ui/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kestrova::WindowPlacement {

namespace {

int clampAxis(int wanted, int size, int low, int length) {
    // The outer max lets the low edge win. In 0 to 1000, a size of 300 wanted at 900 lands at 700;
    // a size of 1200 gives -200 and so starts at 0.
    return std::max(low, std::min(wanted, low + length - size));
}

QWidget* frameOf(QWidget* window) {
    return qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window;
}

}  // namespace

QPoint inside(const QPoint& wanted, const QSize& size, const QRect& bounds) {
    return {clampAxis(wanted.x(), size.width(), bounds.left(), bounds.width()),
            clampAxis(wanted.y(), size.height(), bounds.top(), bounds.height())};
}

QPoint beside(const QRect& field, const QSize& size, const QRect& screen) {
    QPoint place(field.right() + 1, field.top());
    // QRect's right() is left + width - 1, hence the + 1. With a screen 1024 wide from 0 and a
    // field from 800 to 899, a 300 wide window would end at 1200, so it goes left, to 500.
    if (place.x() + size.width() > screen.right() + 1) {
        if (field.left() - size.width() >= screen.left()) {
            place.setX(field.left() - size.width());
        } else {
            place.setX(field.left());
            const bool roomBelow = field.bottom() + 1 + size.height() <= screen.bottom() + 1;
            place.setY(roomBelow ? field.bottom() + 1 : field.top() - size.height());
        }
    }
    return inside(place, size, screen);
}

QRect mainWindow(const QRect& wanted, const QSize& needed, const QRect& screen, bool& maximise) {
    maximise = needed.width() > screen.width() || needed.height() > screen.height();
    if (maximise) return screen;
    // Each dimension grows separately: 800x600 wanted with 1000x500 needed gives 1000x600.
    const QSize size = wanted.size().expandedTo(needed).boundedTo(screen.size());
    return {inside(wanted.topLeft(), size, screen), size};
}

QRect screenOf(const QWidget* widget) {
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QScreen* screenHolding(const QRect& place) {
    QScreen* screen = QGuiApplication::screenAt(place.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

void placeInArea(QWidget* window, const QPoint& wanted, QMdiArea* area) {
    if (!window) return;
    QWidget* frame = frameOf(window);
    if (area && frame != window) {
        frame->move(inside(wanted, frame->size(), area->viewport()->rect()));
        return;
    }
    // A top-level window is measured with its title bar and borders, since move() places the outer
    // frame.
    frame->move(inside(wanted, frame->frameGeometry().size(), screenOf(frame)));
}

void keepInArea(QWidget* window, QMdiArea* area) {
    if (!window) return;
    placeInArea(window, frameOf(window)->pos(), area);
}

}  // namespace kestrova::WindowPlacement
