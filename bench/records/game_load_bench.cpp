// Importing a 200-move chess game: reading its PGN text and a session file of its tree, and the
// replay, each move matched to a legal move of its position and answered by the rules service
// (our Fairy) as the engine worker answers it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/live_game.h"
#include "core/rules_service.h"
#include "records/pgn_record.h"
#include "records/session_file.h"

namespace {

constexpr std::size_t gamePlies = 200;

std::unique_ptr<EngineContext> context;

PositionState positionAfter(const std::vector<std::string>& ids)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(GameKind::Chess);
    request.moves = ids;
    return queryPositionState(*context, request);
}

// A random game of up to 200 moves in the live game's tree, current at its end.
void buildGame()
{
    if (context) return;
    std::filesystem::current_path(TOVRIN_PROGRAM_DIR);
    context = std::make_unique<EngineContext>();
    std::mt19937 random(11);
    gameKind = GameKind::Chess;
    moveTree.assign(1, MoveNode{});
    moveTree[0].position = positionAfter({});
    moveTree[0].hasPosition = 1;
    std::vector<std::string> ids;
    while (ids.size() < gamePlies && moveTree.back().position.result == GameResult::Running) {
        const std::vector<LegalMove>& moves = moveTree.back().position.legalMoves;
        MoveNode node;
        node.move = moves[random() % moves.size()];
        node.parent = static_cast<std::int32_t>(moveTree.size() - 1);
        ids.push_back(node.move.id);
        node.position = positionAfter(ids);
        node.hasPosition = 1;
        moveTree.back().children.push_back(static_cast<std::int32_t>(moveTree.size()));
        moveTree.push_back(std::move(node));
    }
    currentNode = static_cast<std::int32_t>(moveTree.size() - 1);
    livePosition = moveTree.back().position;
}

void readPgnText(benchmark::State& state)
{
    buildGame();
    const std::string text = writePgn();
    for (auto _ : state) benchmark::DoNotOptimize(readPgn(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readPgnText);

void readSessionFile(benchmark::State& state)
{
    buildGame();
    const std::string text = sessionText();
    for (auto _ : state) {
        PendingSession read;
        benchmark::DoNotOptimize(readSessionText(text, read));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(readSessionFile);

// The whole replay of the game's notation, one rules-service answer per move.
void replayGame(benchmark::State& state)
{
    buildGame();
    const PgnRead read = readPgn(writePgn());
    for (auto _ : state) {
        PositionState position = positionAfter({});
        std::vector<std::string> ids;
        for (const std::string& text : read.moves) {
            for (const LegalMove& legal : position.legalMoves) {
                if (!legalMoveMatches(legal, text)) continue;
                ids.push_back(legal.id);
                break;
            }
            position = positionAfter(ids);
        }
        benchmark::DoNotOptimize(position);
    }
    state.counters["moves"] = static_cast<double>(read.moves.size());
}
BENCHMARK(replayGame)->Unit(benchmark::kMillisecond);

} // namespace
