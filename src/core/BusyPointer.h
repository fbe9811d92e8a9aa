#pragma once

namespace kestrova {

// The hourglass (busy) or the normal pointer, with no window event run (unlike SetMousePointer):
// for the steps of a window that is being set up.
void SetBusyPointer(bool busy);

}  // namespace kestrova
