// The front of the checkers search: iterative deepening at the root with its time rules, the
// optional extra search threads and the entry point the engine calls (checkersThink, declared
// with its records in core/checkers_engine_services.h).
#pragma once

#include <cstdint>

#include "checkers_engine/search_state.h"
#include "core/checkers_engine_services.h"

constexpr int searchMaxDepth = 60;
constexpr int singleMoveDepth = 6;

// The iterative deepening of one thread; index 0 is the main thread.
void searchIterate(SearchResult& result, SearchThreadState& state, const CheckersPosition& position,
                   int reversiblePlies, const SearchLimits& limits, int threadIndex);

// Count clamped to 1..64; below 2 gives 1. Returns the count now in force.
int setSearchThreads(int count);
int searchThreadCount();
