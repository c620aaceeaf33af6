#include "core/session/engine_channel.h"

EngineChannel& engineChannel = *new EngineChannel;

namespace {

void markStopping(EngineChannel& channel)
{
    channel.stopping = 1;
    currentJob.exchange(-1);
    channel.wake.notify_one();
}

} // namespace

void queueEngineRequest(EngineChannel& channel, EngineRequest request)
{
    std::lock_guard<std::mutex> hold(channel.lock);
    currentJob.exchange(request.id);
    channel.pending = std::move(request);
    channel.wake.notify_one();
}

void postEngineResult(EngineChannel& channel, EngineResult result)
{
    std::lock_guard<std::mutex> hold(channel.lock);
    if (channel.stopping || channel.pending.id != result.id) return;
    channel.results.push_back(std::move(result));
    postWindowMessage(channel.window, engineOutputMessage);
}

void requestEngineWorkerStop(EngineChannel& channel)
{
    std::lock_guard<std::mutex> hold(channel.lock);
    markStopping(channel);
}

bool tryRequestEngineWorkerStop(EngineChannel& channel)
{
    std::unique_lock<std::mutex> hold(channel.lock, std::try_to_lock);
    if (!hold.owns_lock()) return false;
    markStopping(channel);
    return true;
}
