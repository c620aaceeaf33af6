// The engine worker thread: serves the newest request of the engine channel with the rules
// service's position and, when an engine is to move or analysis is on, an engine answer.
#pragma once

#include <optional>

#include "core/engine_play/checkers_engine_setup.h"
#include "core/engine_process.h"
#include "core/session/engine_channel.h"

// Body of the worker thread; returns once the channel is stopping. Its context, and with it
// both engine programs, ends with it.
void engineWorkerLoop(EngineChannel& channel);

// The request in the slot is one to serve: not the last one taken, and not the empty id 0.
bool requestWaiting(const EngineRequest& pending, std::int32_t lastId);

// After a failed job: stops both programs and forgets Fairy's variant, so the next job starts afresh.
void resetEngineContext(EngineContext& context);

// Whether the job goes on to an engine answer once its position is known.
bool engineResultDue(const EngineRequest& request, const PositionState& state);

// The engine's answer to a request whose position is known.
std::optional<EngineResult> engineAnswer(EngineContext& context, const EngineRequest& request,
                                         const PositionState& state);
