#pragma once

#include <functional>

namespace kestrova {

// "Let pending window messages run once": the JRA client and the page handlers call it between
// pages. Without a pump of its own it lets the application's events run (core DoEvents).
void SetJraMessagePump(std::function<void()> pump);
void JraDoEvents();

}  // namespace kestrova
