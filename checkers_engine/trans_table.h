// The checkers search's memories: the transposition table (5 entries per 64-byte cluster, aged by
// a 6-bit generation), the evaluation cache in front of the network, and the correction of static
// evaluations by the men of both sides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/checkers_board.h"

struct SearchThreadState;

enum TransBound : int { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

struct TransEntry {
    std::uint32_t key = 0;  // upper 32 bits of the position hash
    std::int16_t score = 0; // win and loss scores relative to this position
    std::int8_t depth = 0;
    std::uint8_t flags = 0; // bits 0-1 the bound, bits 2-7 the generation
    std::uint8_t from = 0;  // from equal to to: no move
    std::uint8_t to = 0;
};

constexpr int transClusterEntries = 5;

struct alignas(64) TransCluster {
    TransEntry entries[transClusterEntries];
};
static_assert(sizeof(TransCluster) == 64);

struct TransTable {
    TransCluster* clusters = nullptr; // none when the buffer is too small
    std::uint32_t mask = 0;           // clusters - 1
    std::uint8_t generation = 0;      // 0..63
};

// The table the search probes and stores into; set by resetSearchTables.
extern TransTable* currentTransTable;

// The largest power-of-two number of clusters that fits after the first 64-byte boundary.
void initTransTable(TransTable& table, void* buffer, std::size_t byteCount);
void clearTransTable(TransTable& table);
// Makes table the current one and clears it, sizes and clears the evaluation cache, and clears
// the main thread's ordering and correction tables.
void resetSearchTables(TransTable& table);
// The same for the current table.
void clearSearchTables();

// The live entry of the position, or null.
const TransEntry* ttProbe(std::uint64_t hash);
// Starts loading the position's cluster and evaluation cache word into the cache.
void ttPrefetch(std::uint64_t hash);
void ttStore(std::uint64_t hash, int depth, int score, int bound, const CheckersMove& move, int ply);
// Win and loss scores count plies from the root; the table keeps them from the entry's position.
int scoreToTable(int score, int ply);
int scoreFromTable(int stored, int ply);

struct TransUsage {
    int current = 0; // per mille written in the current generation
    int all = 0;     // per mille holding a bound
};
// Over the first min(clusters, 800) clusters.
TransUsage ttUsage();

// Entries of an evaluation cache for the evalcache parameter: 2^n, n capped at 26, 0 for n <= 0.
std::size_t evalCacheEntryCount(int parameter);
std::size_t evalCacheEntries();
// Sizes the cache to the evalcache parameter and zeroes it.
void resizeEvalCache();
// The network's evaluation through the cache; the hand-tuned one when no network is loaded.
int cachedEvaluate(SearchThreadState& state, const CheckersPosition& position, int ply);

int correctedEval(const SearchThreadState& state, const CheckersPosition& position, int score);
// Moves the correction towards the searched score; done before the node's table store.
void updateCorrection(SearchThreadState& state, const CheckersPosition& position, int bestScore, int staticEval,
                      int bound, int depth, bool forcedJump);
