#include "link/link_rules_worker.h"

#include <exception>
#include <functional>

#include "core/rules_service.h"

namespace {

void rulesWorkerLoop(RulesWorker& worker, EngineContext& engine)
{
    // The variant engine is up before the first game needs it.
    PositionState warmUp;
    EngineRequest standardChess;
    standardChess.kind = static_cast<std::int32_t>(GameKind::Chess);
    queryHostRules(engine, standardChess, warmUp);
    for (;;) {
        RulesJob job;
        {
            std::unique_lock hold(worker.lock);
            worker.wake.wait(hold, [&worker] { return worker.stopping || !worker.jobs.empty(); });
            if (worker.stopping) return;
            job = std::move(worker.jobs.front());
            worker.jobs.pop_front();
        }
        RulesAnswer answer;
        answer.serial = job.serial;
        answer.valid = queryHostRules(engine, job.request, answer.position);
        {
            std::lock_guard hold(worker.lock);
            worker.answers.push_back(std::move(answer));
        }
        platform::signalWakeEvent(*worker.answered);
    }
}

} // namespace

bool queryHostRules(EngineContext& engine, const EngineRequest& request, PositionState& position)
{
    try {
        position = queryPositionState(engine, request);
        return true;
    } catch (const std::exception&) {
        stopEngineProcess(engine.fairy);
        engine.fairyVariant = -1;
        return false;
    }
}

void startRulesWorker(RulesWorker& worker, EngineContext& engine, const platform::WakeEvent& answered)
{
    worker.stopping = false;
    worker.answered = &answered;
    worker.thread = std::thread(rulesWorkerLoop, std::ref(worker), std::ref(engine));
}

void stopRulesWorker(RulesWorker& worker)
{
    {
        std::lock_guard hold(worker.lock);
        worker.stopping = true;
        worker.jobs.clear();
    }
    worker.wake.notify_one();
    if (worker.thread.joinable()) worker.thread.join();
    std::lock_guard hold(worker.lock);
    worker.answers.clear();
}

bool rulesWorkerRunning(const RulesWorker& worker)
{
    return worker.thread.joinable();
}

void postRulesJob(RulesWorker& worker, RulesJob job)
{
    {
        std::lock_guard hold(worker.lock);
        worker.jobs.push_back(std::move(job));
    }
    worker.wake.notify_one();
}

std::deque<RulesAnswer> takeRulesAnswers(RulesWorker& worker)
{
    std::deque<RulesAnswer> taken;
    std::lock_guard hold(worker.lock);
    taken.swap(worker.answers);
    return taken;
}
