// The front of the checkers search: iterative deepening at the root with its time rules, the
// optional extra search threads and the entry point engine play calls, checkersThink.
#pragma once

#include <cstdint>

#include "checkers_engine/search_state.h"
#include "core/checkers_board.h"

// Limits of one search, filled by the caller. Zero times and node limit mean none.
struct SearchLimits {
    std::int32_t maxDepth = 60; // capped at 60
    std::uint32_t softTimeMs = 0;
    std::uint32_t hardTimeMs = 0;
    std::uint64_t nodeLimit = 0;
    std::uint8_t timeManaged = 0; // 1: managed time, else the plain rule
};

struct SearchResult {
    std::uint64_t move = 0; // packed CheckersMove; 0 when there is none
    std::int32_t score = 0; // side to move's view; 30000 - ply for a won game
    std::int32_t depth = 0; // last completed iteration
    std::uint64_t nodes = 0;
    std::uint32_t selDepth = 0;
    std::uint64_t plySum = 0;
    std::uint64_t tbHits = 0;
    std::uint64_t leafCount = 0;
    std::uint64_t leafPlySum = 0;
    std::int32_t hashFullCurrent = 0; // per mille
    std::int32_t hashFull = 0;
};

// Searches the position on the calling thread. history holds the hashes of the game's earlier
// positions in order; reversiblePlies counts the plies since the last jump or man move.
void checkersThink(SearchResult& result, const CheckersPosition& position, const std::uint64_t* history,
                   int historyCount, int reversiblePlies, const SearchLimits& limits);

constexpr int searchMaxDepth = 60;
constexpr int singleMoveDepth = 6;

// The iterative deepening of one thread; index 0 is the main thread.
void searchIterate(SearchResult& result, SearchThreadState& state, const CheckersPosition& position,
                   int reversiblePlies, const SearchLimits& limits, int threadIndex);

// Count clamped to 1..64; below 2 gives 1. Returns the count now in force.
int setSearchThreads(int count);
int searchThreadCount();
