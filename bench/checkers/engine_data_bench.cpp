// Speed of the checkers engine's data: endgame probes (cached blocks and fresh inflation), the
// network's refresh, incremental update and forward pass, and transposition-table access.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checkers_engine/endgame_db.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/text_util.h"
#include "nnue_writer.h"

namespace {
// Positions of three pieces or fewer, by random play from random placements.
std::vector<CheckersPosition> endgamePositions()
{
    initCheckersTables();
    std::mt19937 random(5);
    std::vector<CheckersPosition> positions;
    while (positions.size() < 4096) {
        CheckersPosition position;
        for (int side = 0; side < 2; ++side) {
            const int square = static_cast<int>(random() % 32);
            if ((position.pieces[0] | position.pieces[1]) & (1u << square)) continue;
            position.pieces[side] |= 1u << square;
            position.kings |= 1u << square;
        }
        const int extra = static_cast<int>(random() % 28);
        if (((position.pieces[0] | position.pieces[1]) & (1u << extra)) == 0) position.pieces[0] |= 1u << extra;
        if (std::popcount(position.pieces[0]) == 0 || std::popcount(position.pieces[1]) == 0) continue;
        position.sideToMove = static_cast<int>(random() % 2);
        position.hash = checkersHash(position);
        positions.push_back(position);
    }
    return positions;
}

// Middle-game positions with the move that follows each.
struct GameStep {
    CheckersPosition position;
    CheckersMove move;
};

std::vector<GameStep> gameSteps()
{
    initCheckersTables();
    std::mt19937 random(9);
    std::vector<GameStep> steps;
    while (steps.size() < 4096) {
        CheckersPosition position;
        checkersInitialPosition(position);
        for (int ply = 0; ply < 120; ++ply) {
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            const CheckersMove move = moves[random() % count];
            steps.push_back({position, move});
            checkersMakeMove(position, move);
        }
    }
    return steps;
}

struct AttachedData {
    std::string egdb = readWholeFile(std::filesystem::path(TOVRIN_PROGRAM_DIR) / "egdb.bin");
    std::vector<std::uint32_t> cache = std::vector<std::uint32_t>(524288);
    std::string network;
    std::vector<unsigned char> weights;
};

// A network of the largest layout a real file might use: version 7 with 256 sums and patterns.
std::string layeredNetwork()
{
    NnueFileShape shape;
    shape.version = 7;
    shape.hidden = 256;
    shape.buckets = 4;
    shape.l1 = 32;
    shape.l2 = 32;
    for (int p = 0; p < 16; ++p) {
        shape.patterns.push_back({static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p + 4),
                                 static_cast<std::uint8_t>(p + 8), static_cast<std::uint8_t>(p + 12)});
    }
    shape.patternWidth = 16;
    std::mt19937 random(3);
    return buildNnueFile(
        shape, [&](std::uint64_t) { return static_cast<std::int16_t>(static_cast<int>(random() % 64) - 32); },
        [](std::uint64_t) { return 0; }, [&](std::uint64_t) { return (static_cast<int>(random() % 200) - 100) / 4000.0f; });
}

AttachedData& data()
{
    static AttachedData attached = [] {
        AttachedData d;
        initBinomials();
        loadEndgameDb(d.egdb.data(), d.egdb.size(), d.cache.data(), d.cache.size() * sizeof(std::uint32_t));
        d.network = layeredNetwork();
        d.weights.resize(nnueWeightsSize(d.network.data(), d.network.size()) + 64);
        loadNnue(d.network.data(), d.network.size(), d.weights.data(), d.weights.size());
        return d;
    }();
    return attached;
}

void endgameProbes(benchmark::State& state)
{
    data();
    const std::vector<CheckersPosition> positions = endgamePositions();
    std::size_t next = 0;
    for (auto _ : state) {
        int distance = 0;
        benchmark::DoNotOptimize(endgameProbeGate(positions[next], distance));
        next = (next + 1) % positions.size();
    }
    state.counters["probes"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(endgameProbes);

// Every probe inflates its block again: a cache of one slot and alternating tables.
void endgameInflations(benchmark::State& state)
{
    AttachedData& d = data();
    std::vector<std::uint32_t> oneSlot(1025);
    loadEndgameDb(d.egdb.data(), d.egdb.size(), oneSlot.data(), oneSlot.size() * sizeof(std::uint32_t));
    const std::vector<CheckersPosition> positions = endgamePositions();
    std::size_t next = 0;
    for (auto _ : state) {
        int distance = 0;
        benchmark::DoNotOptimize(endgameProbe(positions[next], distance));
        next = (next + 1) % positions.size();
    }
    state.counters["inflations"] =
        benchmark::Counter(static_cast<double>(endgameCounters().decompressions), benchmark::Counter::kIsRate);
    loadEndgameDb(d.egdb.data(), d.egdb.size(), d.cache.data(), d.cache.size() * sizeof(std::uint32_t));
}
BENCHMARK(endgameInflations);

void networkRefresh(benchmark::State& state)
{
    data();
    const std::vector<GameStep> steps = gameSteps();
    auto accumulator = std::make_unique<NnueAccumulator>();
    std::size_t next = 0;
    for (auto _ : state) {
        nnueRefresh(steps[next].position, *accumulator);
        benchmark::DoNotOptimize(accumulator->sums[0][0]);
        next = (next + 1) % steps.size();
    }
}
BENCHMARK(networkRefresh);

void networkUpdate(benchmark::State& state)
{
    data();
    const std::vector<GameStep> steps = gameSteps();
    auto parent = std::make_unique<NnueAccumulator>();
    auto child = std::make_unique<NnueAccumulator>();
    nnueRefresh(steps[0].position, *parent);
    std::size_t next = 0;
    for (auto _ : state) {
        nnueUpdate(*parent, steps[next].position, steps[next].move, *child);
        benchmark::DoNotOptimize(child->sums[0][0]);
        next = (next + 1) % steps.size();
    }
}
BENCHMARK(networkUpdate);

void networkForward(benchmark::State& state)
{
    data();
    const std::vector<GameStep> steps = gameSteps();
    std::vector<NnueAccumulator> accumulators(64);
    for (std::size_t i = 0; i < accumulators.size(); ++i) nnueRefresh(steps[i * 17].position, accumulators[i]);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nnueForward(accumulators[next], static_cast<int>(next & 1), 14));
        next = (next + 1) % accumulators.size();
    }
}
BENCHMARK(networkForward);

void transTableStoreAndProbe(benchmark::State& state)
{
    static std::vector<unsigned char> buffer(16 * 1024 * 1024);
    TransTable table;
    initTransTable(table, buffer.data(), buffer.size());
    resetSearchTables(table);
    std::mt19937_64 random(1);
    std::vector<std::uint64_t> hashes(1 << 16);
    for (std::uint64_t& hash : hashes) hash = random();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::uint64_t hash = hashes[next];
        ttStore(hash, static_cast<int>(next % 20), 10, BoundLower, CheckersMove{0, 9, 13}, 3);
        benchmark::DoNotOptimize(ttProbe(hashes[(next * 7) % hashes.size()]));
        next = (next + 1) % hashes.size();
    }
    currentTransTable = nullptr;
}
BENCHMARK(transTableStoreAndProbe);
} // namespace
