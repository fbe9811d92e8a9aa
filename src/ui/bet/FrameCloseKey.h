#pragma once

class QMdiSubWindow;

namespace kestrova {

// Gives the child window `frame` (nothing for null) Ctrl+F4 as a key of its close, as its close
// box, whatever the desktop's key scheme: Qt gives a child window's close the platform's Close
// keys, which on X11 are Ctrl+W alone. Like the frame's own keys it acts while the keyboard is in
// the frame or in any widget inside it. Nothing is added when the frame has the key already.
void GiveCloseKey(QMdiSubWindow* frame);

}  // namespace kestrova
