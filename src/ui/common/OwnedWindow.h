#pragma once

class QWidget;

namespace kestrova {

// Shows a window that belongs to another one (its parent's window, the owner) in front of its
// owner. While the owner is not on the screen yet, the window waits and is shown just after the
// owner: a window mapped before its owner would be covered by it where no window manager keeps
// dialogs above their owners. A window without a parent is shown at once.
void ShowInFrontOfOwner(QWidget* window);

}  // namespace kestrova
