#include "platform/monotonic_clock.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace platform;

namespace {

TEST(MonotonicClock, FollowsTheSystemUntilMadeManual)
{
    MonotonicClock clock;
    const std::int64_t before = monotonicMicros();
    const std::int64_t read = clockMicros(clock);
    EXPECT_GE(read, before);
    EXPECT_LE(read, monotonicMicros());

    setManualClock(clock, 5'000'000);
    EXPECT_EQ(clockMicros(clock), 5'000'000);
    EXPECT_EQ(clockMillis(clock), 5'000u);
    advanceClock(clock, 43'200'000'000); // twelve hours, at once
    EXPECT_EQ(clockMillis(clock), 43'205'000u);
}

TEST(MonotonicClock, AdvancingASystemClockStartsFromItsReading)
{
    MonotonicClock clock;
    const std::int64_t before = monotonicMicros();
    advanceClock(clock, 1'000'000);
    const std::int64_t read = clockMicros(clock);
    EXPECT_GE(read, before + 1'000'000);
    EXPECT_LE(read, monotonicMicros() + 1'000'000);
    EXPECT_EQ(clockMicros(clock), read); // manual now: it stands still
}

} // namespace
