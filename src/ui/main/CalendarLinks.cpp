/*
 * Holds the single CalendarLinks instance and looks up its clock on each call, so a clock set
 * later takes effect.
 */
#include "ui/main/CalendarLinks.h"

#include "ui/main/WallClock.h"

namespace kestrova {

CalendarLinks& MainLinks() {
    static CalendarLinks links;
    return links;
}

const WallClock& CalendarClock() {
    static const SystemWallClock system;
    const WallClock* clock = MainLinks().clock;
    return clock ? *clock : system;
}

}  // namespace kestrova
