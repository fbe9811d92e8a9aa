#pragma once

class QWidget;

namespace kestrova {

class QtWindowRegistry;

// Unloads `window` through the registry (its close handler may refuse); a window the registry
// does not hold is closed directly.
void UnloadWindow(QtWindowRegistry& windows, QWidget* window);

// Opens the IPAT account dialog, or brings the loaded one forward. With an owner (the main
// window) the dialog is its child window, in front of it, and shown only once the owner is on the
// screen; `modal` makes it take the owner's input until it is answered (the start-up question).
void ShowIpatCfg(QtWindowRegistry& windows, QWidget* owner = nullptr, bool modal = false);
// Unloads a loaded vote history window and opens a new one.
void ReopenVoteHist(QtWindowRegistry& windows);

}  // namespace kestrova
