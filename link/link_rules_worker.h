// The host's rules queries run on a thread of their own, so that a slow or hung rules helper
// holds up only the games waiting for its answer, never the network thread and the other
// peers. Each query is bounded by the engine reply limit; a failed one stops the helper, which
// the next query starts again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "core/engine_jobs.h"
#include "core/engine_process.h"
#include "platform/net/socket_wait.h"

struct RulesJob {
    std::uint64_t serial = 0;
    EngineRequest request;
};

struct RulesAnswer {
    std::uint64_t serial = 0;
    bool valid = false; // false: the query failed
    PositionState position;
};

struct RulesWorker {
    std::thread thread;
    std::mutex lock;                 // guards jobs, answers and stopping
    std::condition_variable wake;
    std::deque<RulesJob> jobs;
    std::deque<RulesAnswer> answers;
    bool stopping = false;
    const platform::WakeEvent* answered = nullptr; // signalled after each answer
};

// Starts the thread, which owns engine until stopped and first warms the rules service up.
void startRulesWorker(RulesWorker& worker, EngineContext& engine, const platform::WakeEvent& answered);
// Ends the thread after the query it runs (at most the engine reply limit); unserved jobs are dropped.
void stopRulesWorker(RulesWorker& worker);
bool rulesWorkerRunning(const RulesWorker& worker);
void postRulesJob(RulesWorker& worker, RulesJob job);
std::deque<RulesAnswer> takeRulesAnswers(RulesWorker& worker);

// One query with the host's context: the position, or false after stopping the helper so that
// the next query starts it again.
bool queryHostRules(EngineContext& engine, const EngineRequest& request, PositionState& position);
