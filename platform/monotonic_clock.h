// A monotonic clock that timer rules read (network time-outs, expiries). It follows the system's
// monotonic clock unless a test makes it manual and moves it by hand, so a rule of twelve hours
// is checked without waiting. Reading and moving it are safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

struct MonotonicClock {
    std::atomic<bool> manual{false};
    std::atomic<std::int64_t> manualMicros{0};
};

std::int64_t clockMicros(const MonotonicClock& clock);
std::uint64_t clockMillis(const MonotonicClock& clock);

// From now on the clock reads micros until it is moved again.
void setManualClock(MonotonicClock& clock, std::int64_t micros);
// Moves a manual clock forward (a clock that follows the system is made manual first, at its
// current reading).
void advanceClock(MonotonicClock& clock, std::int64_t micros);

} // namespace platform
