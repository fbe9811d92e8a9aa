#pragma once

class QWidget;

namespace kestrova {

// Shows a window that belongs to another one (its parent's window, the owner) in front of its
// owner. While the owner is not on the screen yet, the window waits and is shown just after the
// owner: a window mapped before its owner would be covered by it where no window manager keeps
// dialogs above their owners. A window without a parent is shown at once.
void ShowInFrontOfOwner(QWidget* window);

// Shows a window of its own (a top-level window) wholly on its screen (with the frame a window
// manager has put around it, once it has one), in front and active: the window the user must act on
// next. Called again once the boxes that followed its showing have closed, it takes the front back
// from the window they belonged to. Nothing for a null window.
void BringToFront(QWidget* window);

}  // namespace kestrova
