#pragma once

#include <QIcon>

namespace kestrova {

// The icon of Kestrova and VtUpdater: a gold horseshoe over a turf-green course. Drawn once at the
// sizes window managers and title bars ask for, then the same icon on every call (equal cache
// keys), so a window can be checked for it. Needs a QGuiApplication.
const QIcon& ProgramIcon();

}  // namespace kestrova
