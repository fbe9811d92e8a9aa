#pragma once

class QWidget;

namespace kestrova {

// Shows a window that belongs to another one (its parent's window, the owner) in front of its
// owner. While the owner is not on the screen yet, the window waits and is shown just after the
// owner: a window mapped before its owner would be covered by it where no window manager keeps
// dialogs above their owners. A window without a parent is shown at once.
void ShowInFrontOfOwner(QWidget* window);

// Shows a window of its own (a top-level window) wholly on its screen, in front and active: the
// window the user must act on next. A window manager may still hand the focus to another window
// afterwards (the owner of a box that has just closed, which it raises with the box): for up to
// three seconds, until the window has stayed active for half a second, it is brought forward again
// whenever it is not the active window. Nothing for a null window.
void BringToFront(QWidget* window);

}  // namespace kestrova
