// The engine worker thread: serves the newest request of the engine channel with the rules
// service's position and, when an engine is to move or analysis is on, an engine answer.
#pragma once

#include <optional>

#include "core/engine_channel.h"
#include "core/engine_process.h"

// The checkers data files in the program folder and their exact sizes.
inline constexpr const char* endgameDbFile = "egdb.bin";
inline constexpr const char* nnueFile = "nnue.bin";
inline constexpr std::size_t endgameDbFileBytes = 1666357;
inline constexpr std::size_t nnueFileBytes = 618684;
inline constexpr std::size_t transTableBytes = 16777216;
inline constexpr std::size_t egdbCacheEntries = 524288;

// Body of the worker thread; returns once the channel is stopping. Its context, and with it
// both engine programs, ends with it.
void engineWorkerLoop(EngineChannel& channel);

// The checkers engine's tables and data files, from the current folder. Throws "validation"
// when a data file is missing, has the wrong size or does not load.
void initCheckersEngine(EngineContext& context);

// After a failed job: stops both programs and forgets Fairy's variant, so the next job starts afresh.
void resetEngineContext(EngineContext& context);

// Whether the job goes on to an engine answer once its position is known.
bool engineResultDue(const EngineRequest& request, const PositionState& state);

// The engine's answer to a request whose position is known.
std::optional<EngineResult> engineAnswer(EngineContext& context, const EngineRequest& request,
                                         const PositionState& state);
