#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMdiArea;
class QScreen;
class QWidget;

namespace kestrova {

// Where windows open: beside the field they serve, inside the main window's area, on the screen.
// The pure functions take rectangles in one coordinate system and never give a place left of or
// above the rectangle they keep a window in.
namespace WindowPlacement {

// The top-left of a window of `size` wanted at `wanted` inside `bounds`: moved left and up only as
// far as it must to end at the right and bottom edges, and never left of or above `bounds`' own
// corner (a window larger than `bounds` starts at that corner).
QPoint inside(const QPoint& wanted, const QSize& size, const QRect& bounds);

// The top-left of a window of `size` that opens beside `field` (both on the screen): right of the
// field, top edges level; where that runs past the screen, left of it; where neither side has room,
// below the field, else above it; always inside `screen`.
QPoint beside(const QRect& field, const QSize& size, const QRect& screen);

// The geometry a main window opens with: `wanted` grown to at least `needed`, kept inside
// `screen`. When `needed` is larger than the screen in either direction, the screen itself with
// `maximise` set.
QRect mainWindow(const QRect& wanted, const QSize& needed, const QRect& screen, bool& maximise);

// Moves a window of the main window's area (the child window around it when it has one) to
// `wanted`, in the area's coordinates, kept inside the area's visible part: it never opens at a
// negative place or past the area's edge unless it is larger than the area, which then scrolls.
// Without an area the window is moved to `wanted` on its screen, kept inside the screen.
void placeInArea(QWidget* window, const QPoint& wanted, QMdiArea* area);

// Moves a window that is already in an area back inside the area's visible part (see above).
void keepInArea(QWidget* window, QMdiArea* area);

// The available rectangle of the screen a widget is on (the primary screen without one).
QRect screenOf(const QWidget* widget);

// The screen that holds the centre of `place` (global coordinates), the primary screen when none
// does; null only without any screen.
QScreen* screenHolding(const QRect& place);

}  // namespace WindowPlacement

}  // namespace kestrova
