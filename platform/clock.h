// Monotonic clocks (CLOCK_MONOTONIC); the origin is arbitrary, only differences matter.
#pragma once

#include <cstdint>

namespace platform {

std::uint64_t monotonicMillis();
std::int64_t monotonicMicros();

// counter / frequency seconds in microseconds, exact and free of overflow for any counter.
std::int64_t ticksToMicros(std::uint64_t counter, std::uint64_t frequency);

} // namespace platform
