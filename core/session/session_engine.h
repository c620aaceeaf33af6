// The UI thread's half of the engine conversation: turning the live game into one request for
// the current node, and applying the worker's answers when its window message arrives.
#pragma once

#include <cstdint>

#include "core/engine_jobs.h"

// Milliseconds an engine may think for side: its remaining time (with byoyomi) / 30 plus a third
// of the increment, kept within 40..1500.
std::int32_t engineTimeBudget(std::int32_t side);

// Builds and publishes the request for currentNode; every older result becomes stale.
void postEngineJob(bool retrying);
// Asks the current position's analysis again with analysisLines lines.
void postWiderAnalysisJob();
// On the engine worker's window message: takes every queued result and applies them in order.
void drainEngineResults();
// Applies one result; a stale one (not of the newest job) is ignored.
void onEngineResult(const EngineResult& result);
// On every timer tick: a held engine move whose pause has passed is applied.
void applyDeferredEngineResult();
// Runs the action waiting for the next analysis result.
void runPendingFollowUp();
