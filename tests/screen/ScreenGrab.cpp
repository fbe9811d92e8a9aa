// Writes what the X display shows (the root window's pixels, windows included) as a binary PPM
// to standard output, or to the file named by the first argument.
//
// The root window is read in one GetImage request. xwd -root composes its image window by window
// instead whenever windows use a colormap other than the screen's default (every Qt window has its
// own), and then shows a window that overlaps another window of the same colormap as a black
// rectangle although the screen shows it drawn.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

namespace {

int Bits(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int Width(unsigned long mask) {
    mask >>= Bits(mask);
    int width = 0;
    while (mask & 1) {
        mask >>= 1;
        ++width;
    }
    return width;
}

// One colour channel of a pixel, scaled to 0..255.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    const int width = Width(mask);
    if (width == 0) return 0;
    const unsigned long value = (pixel & mask) >> Bits(mask);
    return static_cast<unsigned char>(value * 255 / ((1UL << width) - 1));
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_grab: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "screen_grab: the display could not be read\n");
        XCloseDisplay(display);
        return 1;
    }
    const Visual* visual = attributes.visual;
    std::vector<unsigned char> rgb(static_cast<size_t>(image->width) * image->height * 3);
    size_t at = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            rgb[at++] = Channel(pixel, visual->red_mask);
            rgb[at++] = Channel(pixel, visual->green_mask);
            rgb[at++] = Channel(pixel, visual->blue_mask);
        }
    FILE* out = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
    bool ok = out != nullptr;
    if (ok) {
        ok = std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height) > 0 &&
             std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
        if (out != stdout) ok = std::fclose(out) == 0 && ok;
        else ok = std::fflush(out) == 0 && ok;
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!ok) std::fprintf(stderr, "screen_grab: the picture could not be written\n");
    return ok ? 0 : 1;
}
