#include "platform/clock.h"

#include <pthread.h>
#include <time.h>

namespace platform {

namespace {
constexpr std::uint64_t nanosPerSecond = 1'000'000'000;

timespec monotonicNow()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}
} // namespace

std::uint64_t monotonicMillis()
{
    const timespec ts = monotonicNow();
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000;
}

std::int64_t monotonicMicros()
{
    const timespec ts = monotonicNow();
    return ticksToMicros(static_cast<std::uint64_t>(ts.tv_sec) * nanosPerSecond + static_cast<std::uint64_t>(ts.tv_nsec),
                         nanosPerSecond);
}

std::int64_t ticksToMicros(std::uint64_t counter, std::uint64_t frequency)
{
    // Whole seconds and the remainder apart, so no intermediate product overflows.
    const std::uint64_t whole = counter / frequency;
    const std::uint64_t rest = counter % frequency;
    return static_cast<std::int64_t>(whole * 1'000'000 + rest * 1'000'000 / frequency);
}

std::int64_t threadCpuMicros(std::thread& thread)
{
    clockid_t clock{};
    timespec ts{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

} // namespace platform
