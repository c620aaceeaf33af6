// The engine channel: the one request slot between the UI thread and the engine worker, and the
// queue of results going back. A newer request replaces one not yet served, so a burst of moves
// costs one job; results whose job is no longer pending are dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "core/engine_jobs.h"
#include "core/shell_services.h"

struct EngineChannel {
    WindowHandle window = nullptr; // set by the shell before the worker starts
    std::mutex lock;               // guards pending, results and stopping
    std::condition_variable wake;
    EngineRequest pending;         // keeps the last request after it is taken
    std::deque<EngineResult> results;
    std::uint8_t stopping = 0;
};

// Never destroyed: exit handlers may run while the worker still waits on it.
extern EngineChannel& engineChannel;

// UI thread: publishes the request's id as the current job and puts the request in the slot,
// replacing whatever was there, then wakes the worker.
void queueEngineRequest(EngineChannel& channel, EngineRequest request);

// Worker: queues the result and posts engineOutputMessage to the window, unless the channel is
// stopping or the result's job is no longer the pending one.
void postEngineResult(EngineChannel& channel, EngineResult result);

// Shutdown: marks the channel stopping, makes every job stale and wakes the worker; the caller
// then joins the worker thread.
void requestEngineWorkerStop(EngineChannel& channel);
// The same without waiting: false, and nothing done, while another holds the lock. For an ending
// that may come from the very thread that holds it.
bool tryRequestEngineWorkerStop(EngineChannel& channel);
