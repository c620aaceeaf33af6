// Monotonic clocks (CLOCK_MONOTONIC); the origin is arbitrary, only differences matter.
#pragma once

#include <cstdint>
#include <thread>

namespace platform {

std::uint64_t monotonicMillis();
std::int64_t monotonicMicros();

// counter / frequency seconds in microseconds, exact and free of overflow for any counter.
std::int64_t ticksToMicros(std::uint64_t counter, std::uint64_t frequency);

// CPU time the thread has used so far (user and system), in microseconds; -1 when it cannot be read.
std::int64_t threadCpuMicros(std::thread& thread);

} // namespace platform
