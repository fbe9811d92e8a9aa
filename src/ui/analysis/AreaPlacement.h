#pragma once

class QWidget;

namespace kestrova {

// Shows a window whole at its place: the child window that holds it in the main window's area
// (or the window itself when it is a window of its own) is shown normal, neither minimised nor
// maximised, at its full size, with its top-left at (leftTwips, topTwips), kept inside the area's
// visible part (for a window of its own: the screen's available part).
void PlaceWholeInArea(QWidget* window, int leftTwips, int topTwips);

// After the window changed its own size: the child window holding it takes the new size and is
// kept inside the area's visible part. Nothing for a window of its own.
void FollowWindowSize(QWidget* window);

}  // namespace kestrova
