#include "platform/monotonic_clock.h"

#include "platform/clock.h"

namespace platform {

std::int64_t clockMicros(const MonotonicClock& clock)
{
    return clock.manual.load() ? clock.manualMicros.load() : monotonicMicros();
}

std::uint64_t clockMillis(const MonotonicClock& clock)
{
    return static_cast<std::uint64_t>(clockMicros(clock) / 1000);
}

void setManualClock(MonotonicClock& clock, std::int64_t micros)
{
    clock.manualMicros.store(micros);
    clock.manual.store(true);
}

void advanceClock(MonotonicClock& clock, std::int64_t micros)
{
    if (!clock.manual.load()) setManualClock(clock, monotonicMicros());
    clock.manualMicros.fetch_add(micros);
}

} // namespace platform
