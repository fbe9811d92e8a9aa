#pragma once
// The bet window an opening uses, built ahead while the program waits for the user.
#include <functional>

class QWidget;

namespace kestrova {

class QtWindowRegistry;

// Opens a bet window for CurRaceKey (the opener MainWindows::OpenKaimeForm uses): returns it, or
// null when the race was refused (the window has then closed itself and brought the calendar
// back) or a bet window is still busy with a set-up. The window built ahead is used when there is
// one for the same registry.
QWidget* OpenBetWindow(QtWindowRegistry& windows);

// While kept, one bet window without a race (its widgets, layout and style) is built a moment
// after the program is left waiting with no bet window open: at the start and after each bet
// window is gone. An opening then begins with its race's pages instead of the window's building.
// `registry` gives the program's window registry (null while there is none: nothing is built).
void KeepBetWindowAhead(std::function<QtWindowRegistry*()> registry);
// Stops building ahead and deletes the window kept.
void DropBetWindowAhead();
// True while a window built ahead waits for an opening.
bool BetWindowAheadReady();

}  // namespace kestrova
