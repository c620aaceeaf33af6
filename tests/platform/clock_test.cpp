#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using platform::ticksToMicros;

// The exact answer, from 128-bit arithmetic.
unsigned __int128 exactMicros(std::uint64_t counter, std::uint64_t frequency)
{
    return static_cast<unsigned __int128>(counter) * 1'000'000 / frequency;
}

// Above this a plain counter * 1,000,000 overflows 63 bits.
constexpr std::uint64_t overflowPoint = (std::uint64_t{1} << 63) / 1'000'000;

TEST(TicksToMicros, ExactForLargeCountersAndOddFrequencies)
{
    const std::uint64_t frequencies[] = {1'000'000'000, 10'000'000, 3'579'545, 24'000'000, 1'000, 1};
    for (std::uint64_t f : frequencies) {
        const std::uint64_t counters[] = {0,
                                          1,
                                          f - 1,
                                          f,
                                          overflowPoint - 1,
                                          overflowPoint,
                                          overflowPoint + 1,
                                          overflowPoint * 1000 + 12345,
                                          UINT64_MAX};
        for (std::uint64_t c : counters) {
            const unsigned __int128 exact = exactMicros(c, f);
            if (exact > static_cast<unsigned __int128>(INT64_MAX)) continue; // no answer fits
            EXPECT_EQ(ticksToMicros(c, f), static_cast<std::int64_t>(exact)) << "counter " << c << " at " << f << " Hz";
        }
    }
}

TEST(TicksToMicros, MonotonicAcrossTheOverflowPoint)
{
    const std::uint64_t f = 3'579'545;
    std::int64_t previous = ticksToMicros(overflowPoint - 5000, f);
    for (std::uint64_t c = overflowPoint - 4999; c < overflowPoint + 5000; ++c) {
        const std::int64_t now = ticksToMicros(c, f);
        ASSERT_GE(now, previous) << "counter " << c;
        ASSERT_LE(now - previous, 1) << "counter " << c; // one tick is less than a microsecond here
        previous = now;
    }
}

TEST(MonotonicClocks, NeverGoBackwards)
{
    std::int64_t micros = platform::monotonicMicros();
    std::uint64_t millis = platform::monotonicMillis();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t m = platform::monotonicMicros();
        const std::uint64_t ms = platform::monotonicMillis();
        ASSERT_GE(m, micros);
        ASSERT_GE(ms, millis);
        micros = m;
        millis = ms;
    }
}
} // namespace
