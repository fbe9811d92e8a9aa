#pragma once

class QWidget;

namespace kestrova {

class QtWindowRegistry;

// Unloads `window` through the registry (its close handler may refuse); a window the registry
// does not hold is closed directly.
void UnloadWindow(QtWindowRegistry& windows, QWidget* window);

// Opens the IPAT account dialog, or brings the loaded one forward.
void ShowIpatCfg(QtWindowRegistry& windows);
// Unloads a loaded vote history window and opens a new one.
void ReopenVoteHist(QtWindowRegistry& windows);

}  // namespace kestrova
