#include "platform/window/display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {

namespace {

std::atomic<void (*)()> lostHandler{nullptr};
std::atomic<bool> lost{false};

// The X library's fatal I/O error: it ends the process if this returns, so it never does.
int onFatalIoError(Display*)
{
    if (lost.exchange(true)) {
        // Another thread is ending the process already.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (void (*handler)() = lostHandler.load()) handler();
    std::_Exit(1);
}

} // namespace

void setDisplayLostHandler(void (*handler)()) { lostHandler.store(handler); }

bool displayLost() { return lost.load(); }

void watchForDisplayLoss()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onFatalIoError);
}

} // namespace platform
