// The built-in checkers engine's one-time set-up from the data files of the program folder.
#pragma once

#include <cstddef>

#include "core/engine_process.h"

// The checkers data files in the program folder and their exact sizes.
inline constexpr const char* endgameDbFile = "egdb.bin";
inline constexpr const char* nnueFile = "nnue.bin";
inline constexpr std::size_t endgameDbFileBytes = 1666357;
inline constexpr std::size_t nnueFileBytes = 618684;
inline constexpr std::size_t transTableBytes = 16777216;
inline constexpr std::size_t egdbCacheEntries = 524288;

// The checkers engine's tables and data files, from the current folder, attached to the
// context until it ends. Throws "validation" when a data file is missing, has the wrong size or
// does not load.
void initCheckersEngine(EngineContext& context);
