#pragma once
// What a person sees of a window, read from the X server's own picture: Xvfb's framebuffer file
// (-fbdir, an XWD image the server draws into), mapped into memory and compared with the last
// picture seen; and the person's clicks and keys, sent through the server (XTest).
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova::screenbench {

using Clock = std::chrono::steady_clock;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Xvfb's screen as the server keeps it in its framebuffer file. 32 bits a pixel only.
class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Maps the file; "" on success, else why not.
    std::string open(const std::string& path);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // A copy of the rectangle's pixels (clipped to the screen), row after row.
    void copy(const Rect& r, std::vector<uint32_t>& out) const;
    // Whether the rectangle (clipped) still holds `pixels`, as copy() gave them, leaving out the
    // pixels under `masks`; compared where the server keeps them, with no copy.
    bool holds(const Rect& r, const std::vector<uint32_t>& pixels, const std::vector<Rect>& masks) const;
    // Writes the rectangle as a binary PPM picture.
    bool writePpm(const Rect& r, const std::vector<uint32_t>& pixels, const std::string& path) const;

private:
    void* m_map = nullptr;
    size_t m_size = 0;
    const unsigned char* m_pixels = nullptr;
    int m_width = 0, m_height = 0, m_bytesPerLine = 0;
};

// One change of the watched rectangle: when it was first seen, after the action's start.
struct Change {
    double ms = 0;
    std::vector<uint32_t> pixels;  // the picture it settled to (kept only when asked)
};

// Watches a rectangle of the screen for changes. A change is counted once the picture holds still
// for a moment (two reads `settleMs` apart agree), so that a picture caught while the server
// draws it counts once.
class RegionWatch {
public:
    RegionWatch(const Framebuffer& fb, Rect r) : m_fb(fb), m_rect(r) {}
    Rect rect() const { return m_rect; }
    // Takes the current picture as the one the next changes are measured from.
    void reset();
    // Looks for a change now (waiting while it settles); true when one was seen.
    bool poll(Clock::time_point start, std::vector<Change>& changes, bool keepPictures);

    double settleMs = 1.0;
    // Rectangles of the screen left out of the comparison (the mouse pointer, which the server
    // draws into the same picture).
    std::vector<Rect> masks;

private:
    void read(std::vector<uint32_t>& out) const;

    const Framebuffer& m_fb;
    Rect m_rect;
    std::vector<uint32_t> m_last, m_now;
};

// Clicks and keys through the X server.
class XInput {
public:
    ~XInput();
    // "" on success, else why not.
    std::string open(const std::string& display);
    Display* display() const { return m_display; }
    void moveTo(int x, int y);
    // Press and release at (x, y); `times` 2 is a double-click. The events are sent together.
    void click(int x, int y, int times = 1);
    // A key with modifiers, e.g. "Control_L+F4".
    void key(const std::string& combination);
    // Top-level windows whose name contains `name`, or is `name` when `exact` (their inside's
    // place on the screen).
    std::vector<std::pair<Window, Rect>> windowsNamed(const std::string& name, bool exact = false);
    // Gives the keyboard to a window.
    void focus(Window w);

private:
    Display* m_display = nullptr;
};

}  // namespace kestrova::screenbench
