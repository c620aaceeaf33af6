#include "checkers_engine/trans_table.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "checkers_engine/hand_eval.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/search_params.h"
#include "checkers_engine/search_state.h"
#include "platform/huge_pages.h"

TransTable* currentTransTable = nullptr;

namespace {
constexpr int winScore = 29000;  // at or beyond: a won or lost game
constexpr int ordinaryScore = 18499;
constexpr int maxEvalCacheBits = 26;
constexpr std::uint32_t usageClusters = 800;
constexpr int worthEmpty = -1000;

struct FreeDeleter {
    void operator()(std::uint64_t* words) const { std::free(words); }
};

// Zeroed by calloc: a large cache costs no memory until it is used.
std::unique_ptr<std::uint64_t[], FreeDeleter> evalCache;
std::size_t evalCacheCount = 0;

int boundOf(const TransEntry& entry)
{
    return entry.flags & 3;
}

int generationOf(const TransEntry& entry)
{
    return entry.flags >> 2;
}

std::uint32_t keyOf(std::uint64_t hash)
{
    return static_cast<std::uint32_t>(hash >> 32);
}

TransCluster* clusterOf(std::uint64_t hash)
{
    const TransTable* table = currentTransTable;
    if (table == nullptr || table->clusters == nullptr) return nullptr;
    return table->clusters + (hash & table->mask);
}

void clearMainThreadTables()
{
    SearchThreadState& state = mainSearchState;
    std::memset(state.killers, 0, sizeof state.killers);
    std::memset(state.history, 0, sizeof state.history);
    std::memset(state.counterMoves, 0, sizeof state.counterMoves);
    std::memset(state.continuationHistory, 0, sizeof state.continuationHistory);
    std::memset(state.correction, 0, sizeof state.correction);
}

struct CorrectionKeys {
    std::uint32_t keys[3];
};

CorrectionKeys correctionKeys(const CheckersPosition& position)
{
    const std::uint32_t men0 = (position.pieces[0] & ~position.kings) * 0x9E3779B1u;
    const std::uint32_t men1 = position.pieces[1] & ~position.kings;
    constexpr int shift = 32 - correctionKeyBits;
    return {{(men0 ^ (men1 * 0x85EBCA6Bu)) >> shift, men0 >> shift, (men1 * 0x9E3779B1u) >> shift}};
}

// A clamp that stays defined when low exceeds high (parameters are set by name, unchecked).
std::int64_t clampTo(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

void initTransTable(TransTable& table, void* buffer, std::size_t byteCount)
{
    table = TransTable{};
    if (buffer == nullptr) return;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(buffer);
    const std::size_t skip = static_cast<std::size_t>((64 - address % 64) % 64);
    if (byteCount < skip || byteCount - skip < sizeof(TransCluster)) return;
    const std::uint64_t fits = (byteCount - skip) / sizeof(TransCluster);
    const std::uint64_t count = std::bit_floor(std::min<std::uint64_t>(fits, std::uint64_t{1} << 32));
    table.clusters = reinterpret_cast<TransCluster*>(static_cast<unsigned char*>(buffer) + skip);
    table.mask = static_cast<std::uint32_t>(count - 1);
    clearTransTable(table);
}

void clearTransTable(TransTable& table)
{
    if (table.clusters != nullptr) std::fill_n(table.clusters, std::size_t{table.mask} + 1, TransCluster{});
    table.generation = 0;
}

void resetSearchTables(TransTable& table)
{
    currentTransTable = &table;
    clearSearchTables();
}

void clearSearchTables()
{
    if (currentTransTable != nullptr) clearTransTable(*currentTransTable);
    resizeEvalCache();
    clearMainThreadTables();
}

const TransEntry* ttProbe(std::uint64_t hash)
{
    TransCluster* cluster = clusterOf(hash);
    if (cluster == nullptr) return nullptr;
    const std::uint32_t key = keyOf(hash);
    if (searchParams.bucket == 0) return cluster->entries[0].key == key ? &cluster->entries[0] : nullptr;
    for (const TransEntry& entry : cluster->entries) {
        if (entry.key == key && boundOf(entry) != BoundNone) return &entry;
    }
    return nullptr;
}

void ttPrefetch(std::uint64_t hash)
{
    if (const TransCluster* cluster = clusterOf(hash)) __builtin_prefetch(cluster);
    if (evalCacheCount != 0) __builtin_prefetch(&evalCache[(hash >> 16) & (evalCacheCount - 1)]);
}

void ttStore(std::uint64_t hash, int depth, int score, int bound, const CheckersMove& move, int ply)
{
    TransCluster* cluster = clusterOf(hash);
    if (cluster == nullptr) return;
    const std::uint32_t key = keyOf(hash);
    const int generation = currentTransTable->generation;

    TransEntry* chosen = &cluster->entries[0];
    if (searchParams.bucket != 0) {
        chosen = nullptr;
        for (TransEntry& entry : cluster->entries) {
            if (entry.key == key && boundOf(entry) != BoundNone) {
                chosen = &entry;
                break;
            }
        }
        if (chosen == nullptr) {
            int leastWorth = std::numeric_limits<int>::max();
            for (TransEntry& entry : cluster->entries) {
                const int worth = boundOf(entry) == BoundNone         ? worthEmpty
                                  : generationOf(entry) == generation ? entry.depth
                                                                      : entry.depth - 64;
                if (worth < leastWorth) {
                    leastWorth = worth;
                    chosen = &entry;
                }
            }
        }
    }

    const bool sameKey = chosen->key == key;
    if (sameKey && bound != BoundExact && depth < chosen->depth - 2) return;
    if (!sameKey && generationOf(*chosen) == generation && depth + 2 < chosen->depth) return;

    chosen->key = key;
    chosen->score = static_cast<std::int16_t>(scoreToTable(score, ply));
    chosen->depth = static_cast<std::int8_t>(std::clamp(depth, 0, 127));
    chosen->flags = static_cast<std::uint8_t>((bound & 3) | (generation << 2));
    const bool noMove = move.from == move.to && move.captured == 0;
    // A store without a move keeps the position's earlier best move.
    if (!(sameKey && noMove)) {
        chosen->from = move.from;
        chosen->to = move.to;
    }
}

int scoreToTable(int score, int ply)
{
    if (score >= winScore) return score + ply;
    if (score <= -winScore) return score - ply;
    return score;
}

int scoreFromTable(int stored, int ply)
{
    if (stored >= winScore) return stored - ply;
    if (stored <= -winScore) return stored + ply;
    return stored;
}

TransUsage ttUsage()
{
    const TransTable* table = currentTransTable;
    if (table == nullptr || table->clusters == nullptr) return {};
    const std::uint32_t clusters = std::min(table->mask + std::uint64_t{1}, std::uint64_t{usageClusters});
    int used = 0;
    int current = 0;
    for (std::uint32_t c = 0; c < clusters; ++c) {
        for (const TransEntry& entry : table->clusters[c].entries) {
            if (boundOf(entry) == BoundNone) continue;
            ++used;
            if (generationOf(entry) == table->generation) ++current;
        }
    }
    const int entries = static_cast<int>(clusters) * transClusterEntries;
    return {current * 1000 / entries, used * 1000 / entries};
}

std::size_t evalCacheEntryCount(int parameter)
{
    if (parameter <= 0) return 0;
    return std::size_t{1} << std::min(parameter, maxEvalCacheBits);
}

std::size_t evalCacheEntries()
{
    return evalCacheCount;
}

void resizeEvalCache()
{
    const std::size_t wanted = evalCacheEntryCount(searchParams.evalcache);
    if (wanted == evalCacheCount) {
        if (evalCacheCount != 0) std::memset(evalCache.get(), 0, evalCacheCount * sizeof(std::uint64_t));
        return;
    }
    evalCache.reset();
    evalCacheCount = 0;
    if (wanted == 0) return;
    // Without the memory the engine runs uncached rather than failing.
    evalCache.reset(static_cast<std::uint64_t*>(std::calloc(wanted, sizeof(std::uint64_t))));
    if (evalCache) {
        evalCacheCount = wanted;
        platform::adviseHugePages(evalCache.get(), wanted * sizeof(std::uint64_t));
    }
}

int cachedEvaluate(SearchThreadState& state, const CheckersPosition& position, int ply)
{
    if (!nnueReady()) return checkersEvaluate(position);
    std::uint64_t* word = nullptr;
    if (evalCacheCount != 0) {
        word = &evalCache[(position.hash >> 16) & (evalCacheCount - 1)];
        if (*word != 0 && (*word >> 16) == (position.hash >> 16)) {
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(*word));
        }
    }
    ensureAccumulator(state, ply, position);
    const int score = nnueForward(state.accumulators[ply], position.sideToMove,
                                  std::popcount(position.pieces[0] | position.pieces[1]));
    if (word != nullptr) *word = (position.hash & ~std::uint64_t{0xFFFF}) | static_cast<std::uint16_t>(score);
    return score;
}

int correctedEval(const SearchThreadState& state, const CheckersPosition& position, int score)
{
    const int limit = searchParams.corr;
    if (limit == 0 || score < -ordinaryScore || score > ordinaryScore) return score;
    const int side = position.sideToMove & 1;
    const CorrectionKeys keys = correctionKeys(position);
    const std::int64_t a = state.correction[0][side][keys.keys[0]];
    const std::int64_t b = state.correction[1][side][keys.keys[1]];
    const std::int64_t c = state.correction[2][side][keys.keys[2]];
    std::int64_t correction = a / 256;
    if (searchParams.corrside == 1) correction = (a + b + c) / 256;
    if (searchParams.corrside == 2) correction = (b + c) / 256;
    return score + static_cast<int>(clampTo(correction, -std::int64_t{limit}, limit));
}

void updateCorrection(SearchThreadState& state, const CheckersPosition& position, int bestScore, int staticEval,
                      int bound, int depth, bool forcedJump)
{
    if (searchParams.corr == 0 || staticEval == noEvaluation || forcedJump) return;
    if (bestScore < -ordinaryScore || bestScore > ordinaryScore) return;
    if (bound == BoundUpper && bestScore >= staticEval) return;
    if (bound == BoundLower && bestScore <= staticEval) return;
    const std::int64_t delta =
        clampTo(std::int64_t{bestScore} - staticEval, -std::int64_t{searchParams.corrclamp}, searchParams.corrclamp) * 256;
    // Weights above 256 overshoot anyway; the cap keeps the products inside 64 bits.
    const std::int64_t weight = clampTo(std::min<std::int64_t>(std::int64_t{depth} + 1, searchParams.corrrate), 1, 65536);
    const int side = position.sideToMove & 1;
    const CorrectionKeys keys = correctionKeys(position);
    const int tables = searchParams.corrside != 0 ? 3 : 1;
    for (int t = 0; t < tables; ++t) {
        std::int32_t& entry = state.correction[t][side][keys.keys[t]];
        const std::int64_t updated = entry + weight * (delta - entry) / 256;
        entry = static_cast<std::int32_t>(
            clampTo(updated, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
}
