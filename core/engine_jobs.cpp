#include "core/engine_jobs.h"

#include "core/text_util.h"

std::atomic<std::int32_t> currentJob{0};
std::int32_t jobCounter = 0;
thread_local std::int32_t threadJobId = 0;
std::atomic<std::uint8_t> stopSearch{0};

bool jobIsStale()
{
    return threadJobId != 0 && threadJobId != currentJob.load();
}

std::uint64_t searchTickMs()
{
    if (jobIsStale()) stopSearch.store(1);
    return tickCount();
}
