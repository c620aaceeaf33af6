#include "platform/window/screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

struct ScreenProbe {
    Display* display = nullptr;
    Window root = 0;
    Visual* visual = nullptr;
};

ScreenProbe* openScreenProbe()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const int screen = DefaultScreen(display);
    return new ScreenProbe{display, RootWindow(display, screen), DefaultVisual(display, screen)};
}

void closeScreenProbe(ScreenProbe* probe)
{
    if (!probe) return;
    XCloseDisplay(probe->display);
    delete probe;
}

bool screenProbeSize(ScreenProbe* probe, int& width, int& height)
{
    if (!probe) return false;
    const int screen = DefaultScreen(probe->display);
    width = DisplayWidth(probe->display, screen);
    height = DisplayHeight(probe->display, screen);
    return true;
}

bool readScreenPixel(ScreenProbe* probe, int x, int y, std::uint32_t& rgb)
{
    if (!probe) return false;
    XImage* image = XGetImage(probe->display, probe->root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Scale each channel's mask down to eight bits, whatever the visual's layout.
    auto channel = [pixel](unsigned long mask) {
        if (mask == 0) return 0u;
        unsigned long value = pixel & mask;
        while ((mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        return static_cast<unsigned>(value * 255 / mask);
    };
    rgb = (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) | channel(image->blue_mask);
    XDestroyImage(image);
    return true;
}

} // namespace platform
