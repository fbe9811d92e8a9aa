/*
 * Reads 32-bit pixels straight out of a mapped XWD file, reports when a rectangle of them changes,
 * and sends fake pointer and key events over an X connection. Framebuffer::open() has to succeed
 * before a RegionWatch built on it is used; reset() then stores a reference picture, and each
 * poll() compares the live pixels with it and replaces it once a change has settled. XInput stands
 * apart with its own connection, which its open() must make before any other call.
 */
#include "ScreenWatch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

namespace kestrova::screenbench {

namespace {

// The XWD header's fields are 32-bit big-endian numbers.
uint32_t HeaderField(const unsigned char* base, int index) {
    // The index counts 4-byte fields, so kWidth (4) reads bytes 16 to 19.
    const unsigned char* p = base + 4 * index;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
constexpr int kHeaderSize = 0, kWidth = 4, kHeight = 5, kBitsPerPixel = 11, kBytesPerLine = 12, kColors = 19;
constexpr size_t kXwdColorSize = 12;

// The far edges are taken before x and y are clamped, so a rectangle hanging over the left edge
// loses only its hidden part: x -10 with w 30 becomes x 0 with w 20. A rectangle wholly outside
// gets a width or height of 0, never a negative one.
Rect Clipped(Rect r, int width, int height) {
    const int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    r.w = std::max(x1 - r.x, 0);
    r.h = std::max(y1 - r.y, 0);
    return r;
}

}  // namespace

Framebuffer::~Framebuffer() {
    if (m_map) munmap(m_map, m_size);
}

std::string Framebuffer::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
    struct stat st {};
    // The last header field read here, kColors, ends at byte 80, so this size check must come
    // before any HeaderField call.
    if (fstat(fd, &st) != 0 || st.st_size < 100) {
        ::close(fd);
        return path + " is not a framebuffer file";
    }
    m_size = static_cast<size_t>(st.st_size);
    // A shared mapping shows what the server draws later without reading the file again. It also
    // outlives the descriptor, which can be closed at once.
    m_map = mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m_map == MAP_FAILED) {
        // MAP_FAILED is not null, and the destructor unmaps whatever is not null.
        m_map = nullptr;
        return "cannot map " + path;
    }
    const auto* base = static_cast<const unsigned char*>(m_map);
    m_width = static_cast<int>(HeaderField(base, kWidth));
    m_height = static_cast<int>(HeaderField(base, kHeight));
    m_bytesPerLine = static_cast<int>(HeaderField(base, kBytesPerLine));
    // The pixels follow the header and the colour table: a 100-byte header with 256 colours puts
    // them at 100 + 256 * 12 = 3172.
    const size_t offset = HeaderField(base, kHeaderSize) + HeaderField(base, kColors) * kXwdColorSize;
    if (HeaderField(base, kBitsPerPixel) != 32) return "the screen is not of 32 bits a pixel";
    if (offset + size_t(m_bytesPerLine) * size_t(m_height) > m_size) return "the framebuffer file is short";
    // Set only after both checks pass, so copy() and holds() may be used only when open() returned
    // "".
    m_pixels = base + offset;
    return "";
}

void Framebuffer::copy(const Rect& rect, std::vector<uint32_t>& out) const {
    const Rect r = Clipped(rect, m_width, m_height);
    // Rows are packed to the clipped width here, while rows in the file are m_bytesPerLine apart.
    out.resize(size_t(r.w) * size_t(r.h));
    for (int row = 0; row < r.h; ++row)
        std::memcpy(out.data() + size_t(row) * r.w, m_pixels + size_t(r.y + row) * m_bytesPerLine + size_t(r.x) * 4,
                    size_t(r.w) * 4);
}

bool Framebuffer::holds(const Rect& rect, const std::vector<uint32_t>& pixels, const std::vector<Rect>& masks) const {
    const Rect r = Clipped(rect, m_width, m_height);
    // A picture of another size never matches. This is how a watch that was never reset, with its
    // empty m_last, reports a change on the first poll of a visible rectangle.
    if (pixels.size() != size_t(r.w) * size_t(r.h)) return false;
    for (int row = 0; row < r.h; ++row) {
        const auto* now = reinterpret_cast<const uint32_t*>(m_pixels + size_t(r.y + row) * m_bytesPerLine) + r.x;
        const uint32_t* was = pixels.data() + size_t(row) * r.w;
        const int y = r.y + row;
        bool masked = false;
        // Only rows that a mask crosses need the slow comparison by pixel. They can't go through
        // memcmp, because read() stored the masked pixels as 0 while the screen still holds their
        // real values.
        for (const Rect& m : masks) masked = masked || (y >= m.y && y < m.y + m.h);
        if (!masked) {
            if (std::memcmp(now, was, size_t(r.w) * 4) != 0) return false;
            continue;
        }
        for (int col = 0; col < r.w; ++col) {
            const int x = r.x + col;
            bool under = false;
            for (const Rect& m : masks) under = under || (y >= m.y && y < m.y + m.h && x >= m.x && x < m.x + m.w);
            if (!under && now[col] != was[col]) return false;
        }
    }
    return true;
}

// The pixels must come from copy() with the same rectangle, since they are indexed by its clipped
// width and height.
bool Framebuffer::writePpm(const Rect& rect, const std::vector<uint32_t>& pixels, const std::string& path) const {
    const Rect r = Clipped(rect, m_width, m_height);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", r.w, r.h);
    std::vector<unsigned char> row(size_t(r.w) * 3);
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const uint32_t p = pixels[size_t(y) * r.w + x];  // 0x00RRGGBB in the server's order
            row[3 * x] = (p >> 16) & 0xff;
            row[3 * x + 1] = (p >> 8) & 0xff;
            row[3 * x + 2] = p & 0xff;
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

// Masked pixels are set to 0 so that two reads agree whatever is drawn under the mask. With the
// rectangle at (100, 50) and 200 wide, screen pixel (110, 52) is element 2 * 200 + 10 = 410.
void RegionWatch::read(std::vector<uint32_t>& out) const {
    m_fb.copy(m_rect, out);
    const Rect r = Clipped(m_rect, m_fb.width(), m_fb.height());
    for (const Rect& m : masks) {
        const int x0 = std::max(m.x, r.x), x1 = std::min(m.x + m.w, r.x + r.w);
        const int y0 = std::max(m.y, r.y), y1 = std::min(m.y + m.h, r.y + r.h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) out[size_t(y - r.y) * r.w + (x - r.x)] = 0;
    }
}

void RegionWatch::reset() { read(m_last); }

bool RegionWatch::poll(Clock::time_point start, std::vector<Change>& changes, bool keepPictures) {
    // Compared where the server keeps the picture: a look that finds nothing new costs one pass
    // over the rectangle, so the watcher takes little of the machine it measures.
    if (m_fb.holds(m_rect, m_last, masks)) return false;
    read(m_now);
    if (m_now == m_last) return false;
    // Taken before the settling loop, so the reported time is that of the first sight and leaves
    // out the waiting.
    const auto seen = Clock::now();
    // Read again until two reads agree: a picture the server was drawing while it was read.
    std::vector<uint32_t> again;
    // The limit of 200 rounds keeps a picture that never rests, such as an animation, from holding
    // poll() forever; at 1 ms a round that is at least 200 ms. After each disagreement the swap
    // leaves the newest read in m_now.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(settleMs * 1000)));
        read(again);
        if (again == m_now) break;
        m_now.swap(again);
    }
    // The settled picture becomes the reference for the next poll. The change counts even if the
    // picture settled back to what it was before.
    m_last.swap(m_now);
    Change c;
    c.ms = std::chrono::duration<double, std::milli>(seen - start).count();
    if (keepPictures) c.pixels = m_last;
    changes.push_back(std::move(c));
    return true;
}

XInput::~XInput() {
    if (m_display) XCloseDisplay(m_display);
}

// The error handler is set for the whole process, not just this connection. Xlib's default one
// would end the program on the first protocol error.
std::string XInput::open(const std::string& display) {
    // A window listed a moment ago may be gone when it is asked about: such errors are ignored.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    m_display = XOpenDisplay(display.c_str());
    if (!m_display) return "cannot open the display " + display;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
        return "the display has no XTest extension";
    return "";
}

void XInput::moveTo(int x, int y) {
    // The last argument of the XTest calls is a delay, and CurrentTime is 0, so nothing waits.
    // XSync returns once the server has processed the requests; False keeps queued events.
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSync(m_display, False);
}

void XInput::click(int x, int y, int times) {
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    }
    XSync(m_display, False);
}

// Names are X keysym names split at '+', so the plus key itself is written "plus". Unknown names
// are left out. "Control_L+F4" presses Control_L, then F4, and releases F4 before Control_L, so
// the modifier is held around the whole key stroke.
void XInput::key(const std::string& combination) {
    std::vector<KeyCode> codes;
    std::stringstream in(combination);
    std::string name;
    while (std::getline(in, name, '+')) {
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym != NoSymbol) codes.push_back(XKeysymToKeycode(m_display, sym));
    }
    for (KeyCode c : codes) XTestFakeKeyEvent(m_display, c, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
    XSync(m_display, False);
}

void XInput::focus(Window w) {
    XRaiseWindow(m_display, w);
    XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

std::vector<std::pair<Window, Rect>> XInput::windowsNamed(const std::string& name, bool exact) {
    std::vector<std::pair<Window, Rect>> found;
    const Window root = DefaultRootWindow(m_display);
    // With True the atom is looked up but not created; None means that nothing on this server has
    // used the name yet, so there is no list to read.
    const Atom clientList = XInternAtom(m_display, "_NET_CLIENT_LIST", True);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    if (clientList == None) return found;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return found;
    // Xlib hands 32-bit property items back as an array of long, which is the width of Window, so
    // the cast holds on 64-bit systems too.
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char* title = nullptr;
        unsigned long n = 0;
        std::string text;
        if (XGetWindowProperty(m_display, windows[i], netName, 0, 1024, False, utf8, &type, &format, &n, &after,
                               &title) == Success &&
            title) {
            text.assign(reinterpret_cast<char*>(title), n);
            XFree(title);
        }
        // A window without a _NET_WM_NAME is compared as an empty name.
        if (exact ? text != name : text.find(name) == std::string::npos) continue;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(m_display, windows[i], &a) || a.map_state != IsViewable) continue;
        int x = 0, y = 0;
        Window child = 0;
        // The attributes give a position relative to the parent, which may be a window manager's
        // frame, so the window's own corner is translated to the root instead.
        XTranslateCoordinates(m_display, windows[i], root, 0, 0, &x, &y, &child);
        found.push_back({windows[i], Rect{x, y, a.width, a.height}});
    }
    XFree(data);
    return found;
}

}  // namespace kestrova::screenbench
