// Checkers rules and evaluation speed: perft leaves, generated moves and evaluations per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "checkers_engine/hand_eval.h"
#include "core/checkers_board.h"
#include "core/checkers_movegen.h"

#include "plain_perft.h"

namespace {
// Positions from random games: openings, middle games with jumps, endings with kings.
const std::vector<CheckersPosition>& samplePositions()
{
    static const std::vector<CheckersPosition> positions = [] {
        initCheckersTables();
        std::vector<CheckersPosition> sample;
        std::mt19937 random(99);
        while (sample.size() < 4096) {
            CheckersPosition position;
            checkersInitialPosition(position);
            for (int ply = 0; ply < 160; ++ply) {
                CheckersMove moves[checkersMaxMoves];
                const int count = checkersGenerateMoves(position, moves, nullptr);
                if (count == 0) break;
                checkersMakeMove(position, moves[random() % count]);
                sample.push_back(position);
            }
        }
        return sample;
    }();
    return positions;
}

void perftFromStart(benchmark::State& state)
{
    initCheckersTables();
    CheckersPosition start;
    checkersInitialPosition(start);
    const int depth = static_cast<int>(state.range(0));
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        const std::uint64_t count = checkersPerft(start, depth);
        benchmark::DoNotOptimize(count);
        leaves += count;
    }
    state.counters["leaves"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(perftFromStart)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

// The yardstick: the same count by a plain bitboard perft, refused when the counts differ.
void plainPerftFromStart(benchmark::State& state)
{
    initCheckersTables();
    CheckersPosition start;
    checkersInitialPosition(start);
    const int depth = static_cast<int>(state.range(0));
    if (plainCheckersPerft(depth) != checkersPerft(start, depth)) {
        state.SkipWithError("the plain perft counts differently");
        return;
    }
    std::uint64_t leaves = 0;
    for (auto _ : state) {
        const std::uint64_t count = plainCheckersPerft(depth);
        benchmark::DoNotOptimize(count);
        leaves += count;
    }
    state.counters["leaves"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(plainPerftFromStart)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

void generateMoves(benchmark::State& state)
{
    const std::vector<CheckersPosition>& positions = samplePositions();
    const bool withPaths = state.range(0) != 0;
    CheckersMove moves[checkersMaxMoves];
    CapturePath paths[checkersMaxMoves];
    std::size_t next = 0;
    std::uint64_t generated = 0;
    for (auto _ : state) {
        const int count = checkersGenerateMoves(positions[next], moves, withPaths ? paths : nullptr);
        benchmark::DoNotOptimize(moves);
        generated += static_cast<std::uint64_t>(count);
        next = (next + 1) % positions.size();
    }
    state.counters["moves"] = benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
    state.counters["positions"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(generateMoves)->Arg(0)->Arg(1);

void makeMove(benchmark::State& state)
{
    const std::vector<CheckersPosition>& positions = samplePositions();
    std::vector<CheckersMove> firstMoves;
    for (const CheckersPosition& position : positions) {
        CheckersMove moves[checkersMaxMoves];
        firstMoves.push_back(checkersGenerateMoves(position, moves, nullptr) > 0 ? moves[0] : CheckersMove{});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        CheckersPosition child = positions[next];
        benchmark::DoNotOptimize(checkersMakeMove(child, firstMoves[next]));
        benchmark::DoNotOptimize(child);
        next = (next + 1) % positions.size();
    }
}
BENCHMARK(makeMove);

void evaluate(benchmark::State& state)
{
    const std::vector<CheckersPosition>& positions = samplePositions();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkersEvaluate(positions[next]));
        next = (next + 1) % positions.size();
    }
    state.counters["evaluations"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(evaluate);

void kingDistance(benchmark::State& state)
{
    const std::vector<CheckersPosition>& positions = samplePositions();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kingDistanceTerm(positions[next], static_cast<int>(next & 1)));
        next = (next + 1) % positions.size();
    }
}
BENCHMARK(kingDistance);
} // namespace
