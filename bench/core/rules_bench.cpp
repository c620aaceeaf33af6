// Rules answers per second through queryPositionState: chess over the Fairy pipe, checkers in process.
#include "core/rules_service.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A short famous game, mate on the last move: castling, captures, checks and pins on the way.
const std::vector<std::string> operaGame = {
    "e2e4", "e7e5", "g1f3", "d7d6", "d2d4", "c8g4", "d4e5", "g4f3", "d1f3", "d6e5", "f1c4",
    "g8f6", "f3b3", "d8e7", "b1c3", "c7c6", "c1g5", "b7b5", "c3b5", "c6b5", "c4b5", "b8d7",
    "e1c1", "a8d8", "d1d7", "d8d7", "h1d1", "e7e6", "b5d7", "f6d7", "b3b8", "d7b8", "d1d8"};

// One request for every prefix of the game, as a game in progress sends them.
std::vector<EngineRequest> requestsAlong(GameKind kind, const std::vector<std::string>& game)
{
    std::vector<EngineRequest> requests;
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(kind);
    requests.push_back(request);
    for (const std::string& id : game) {
        request.moves.push_back(id);
        requests.push_back(request);
    }
    return requests;
}

// A checkers game of 60 plies (or to its end), picking moves spread over each legal list.
std::vector<std::string> checkersGame()
{
    EngineContext context;
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(GameKind::Checkers);
    for (int ply = 0; ply < 60; ++ply) {
        const PositionState state = checkersPositionState(context, request);
        if (state.legalMoves.empty()) break;
        request.moves.push_back(state.legalMoves[static_cast<std::size_t>(ply * 7) % state.legalMoves.size()].id);
    }
    return request.moves;
}

void runQueries(benchmark::State& state, const std::vector<EngineRequest>& requests)
{
    EngineContext context;
    std::size_t next = 0;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(queryPositionState(context, requests[next]));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        next = (next + 1) % requests.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void chessQueriesThroughFairy(benchmark::State& state)
{
    // Fairy is started as "./Fairy" from the program folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
    runQueries(state, requestsAlong(GameKind::Chess, operaGame));
    std::filesystem::current_path(previous);
}
// The pipe round trip waits for the other process, so wall time is what counts.
BENCHMARK(chessQueriesThroughFairy)->UseRealTime();

void checkersQueries(benchmark::State& state)
{
    runQueries(state, requestsAlong(GameKind::Checkers, checkersGame()));
}
BENCHMARK(checkersQueries);

} // namespace
