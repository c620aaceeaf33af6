#include "shell/frame_tick.h"

#include <chrono>
#include <thread>

#include "core/shell_services.h"
#include "shell/window_procedure.h"

std::atomic<std::uint8_t> frameTickStop{0};

void frameTickLoop()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto animatedStep = std::chrono::nanoseconds(16666667);
    constexpr auto idleStep = std::chrono::milliseconds(80);
    constexpr auto lateLimit = std::chrono::milliseconds(20);
    constexpr auto longestWait = std::chrono::milliseconds(120);
    auto deadline = Clock::now();
    while (!frameTickStop.load()) {
        const auto now = Clock::now();
        // A late thread starts afresh rather than catching up with a burst of ticks.
        if (deadline < now - lateLimit) deadline = now;
        deadline += animating.load() ? std::chrono::duration_cast<Clock::duration>(animatedStep)
                                     : std::chrono::duration_cast<Clock::duration>(idleStep);
        std::this_thread::sleep_until(std::min(deadline, Clock::now() + longestWait));
        if (animating.load() && !frameTickStop.load() && frameTickPending.exchange(1) == 0) {
            postWindowMessage(mainWindow, frameTickMessage);
        }
    }
}
