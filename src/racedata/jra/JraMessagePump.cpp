/*
 * Keeps one replaceable pump for the whole process in a function-local static; JraDoEvents falls
 * back to DoEvents while it is empty.
 */
#include "racedata/jra/JraMessagePump.h"

#include <utility>

#include "core/UserInterface.h"

namespace kestrova {

namespace {
std::function<void()>& pump() {
    static std::function<void()> p;
    return p;
}
}  // namespace

void SetJraMessagePump(std::function<void()> p) { pump() = std::move(p); }

void JraDoEvents() {
    if (pump())
        pump()();
    else
        DoEvents();
}

}  // namespace kestrova
