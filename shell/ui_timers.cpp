#include "shell/ui_timers.h"

#include <algorithm>

void startUiTimers(UiTimers& timers, std::uint64_t now)
{
    timers.nextAnimation = now + animationTimerMs;
    timers.nextPoll = now + pollTimerMs;
}

namespace {
// After a late tick the next one is a whole period away, so no burst of catch-up ticks follows.
void reschedule(std::uint64_t& next, std::uint64_t period, std::uint64_t now)
{
    next += period;
    if (next <= now) next = now + period;
}
} // namespace

int takeDueTimer(UiTimers& timers, std::uint64_t now)
{
    if (now >= timers.nextAnimation) {
        reschedule(timers.nextAnimation, animationTimerMs, now);
        return animationTimer;
    }
    if (now >= timers.nextPoll) {
        reschedule(timers.nextPoll, pollTimerMs, now);
        return pollTimer;
    }
    return 0;
}

int timerWaitMs(const UiTimers& timers, std::uint64_t now, bool animationWork)
{
    const std::uint64_t next = animationWork ? std::min(timers.nextAnimation, timers.nextPoll) : timers.nextPoll;
    return next <= now ? 1 : static_cast<int>(std::min<std::uint64_t>(next - now, pollTimerMs));
}
