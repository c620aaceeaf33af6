// Rules answers per second through the Fairy program's pipe, and the move generator's speed.
#include "variant_engine/chess_fen.h"
#include "variant_engine/chess_game.h"
#include "variant_engine/chess_movegen.h"
#include "variant_engine/child_lines.h"
#include "variant_engine/shogi_game.h"
#include "variant_engine/shogi_movegen.h"
#include "variant_engine/shogi_text.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A short famous game, mate on the last move: castling, captures, checks and pins on the way.
const std::vector<std::string> operaGame = {
    "e2e4", "e7e5", "g1f3", "d7d6", "d2d4", "c8g4", "d4e5", "g4f3", "d1f3", "d6e5", "f1c4",
    "g8f6", "f3b3", "d8e7", "b1c3", "c7c6", "c1g5", "b7b5", "c3b5", "c6b5", "c4b5", "b8d7",
    "e1c1", "a8d8", "d1d7", "d8d7", "h1d1", "e7e6", "b5d7", "f6d7", "b3b8", "d7b8", "d1d8"};

// One position command for every prefix of the game, as a game in progress sends them.
std::vector<std::string> positionCommands()
{
    std::vector<std::string> commands;
    std::string command = "position startpos moves";
    commands.push_back(command);
    for (const std::string& id : operaGame) {
        command += ' ' + id;
        commands.push_back(command);
    }
    return commands;
}

void fairyPositionAndState(benchmark::State& state)
{
    platform::ChildProcess fairy;
    platform::startChild(fairy, std::string(TOVRIN_PROGRAM_DIR) + "/Fairy");
    ChildLineReader reader;
    const std::vector<std::string> commands = positionCommands();
    std::string line;
    std::size_t next = 0;
    for (auto _ : state) {
        platform::writeLineToChild(fairy, commands[next]);
        platform::writeLineToChild(fairy, "state");
        if (!readChildLineWithPrefix(fairy, reader, "state ", line, 10000) || line == "state error") {
            state.SkipWithError("no state answer");
            break;
        }
        next = (next + 1) % commands.size();
    }
    platform::stopChild(fairy);
    state.SetItemsProcessed(state.iterations());
}
// The pipe round trip waits for the other process, so wall time is what counts.
BENCHMARK(fairyPositionAndState)->UseRealTime();

// The same answers without the pipe: what the rules cost by themselves.
void stateLineInProcess(benchmark::State& state)
{
    std::vector<ChessGame> games;
    ChessGame game;
    startChessGame(game, chessStartPosition());
    games.push_back(game);
    for (const std::string& id : operaGame) {
        playChessMove(game, id);
        games.push_back(game);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chessStateLine(games[next]));
        next = (next + 1) % games.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stateLineInProcess);

void perftLeaves(benchmark::State& state, const char* fen, int depth)
{
    ChessPosition p;
    readChessFen(fen, p);
    std::uint64_t leaves = 0;
    for (auto _ : state) leaves += perft(p, depth);
    state.counters["leaves"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(perftLeaves, start_depth5, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perftLeaves, kiwipete_depth4,
                  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4)
    ->Unit(benchmark::kMillisecond);

void generateMoves(benchmark::State& state)
{
    ChessPosition p;
    readChessFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", p);
    MoveList list;
    for (auto _ : state) {
        generateLegalMoves(p, list);
        benchmark::DoNotOptimize(list.count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generateMoves);

void shogiPerftLeaves(benchmark::State& state, const char* text, int depth)
{
    shogi::Position p;
    if (!shogi::readPositionText(text, p)) {
        state.SkipWithError("unreadable position");
        return;
    }
    std::uint64_t leaves = 0;
    for (auto _ : state) leaves += shogi::perft(p, depth);
    state.counters["leaves"] = benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(shogiPerftLeaves, start_depth4,
                  "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1", 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shogiPerftLeaves, hands_depth3,
                  "l4r2l/2b1g2k1/pp2n1npp/3GSpp2/9/P2B1P1PP/1PPP1SP2/3SRK3/LNG2G1NL[SPPPp] w - - 1 28", 3)
    ->Unit(benchmark::kMillisecond);

void shogiGenerateMoves(benchmark::State& state)
{
    shogi::Position p;
    shogi::readPositionText("l4r2l/2b1g2k1/pp2n1npp/3GSpp2/9/P2B1P1PP/1PPP1SP2/3SRK3/LNG2G1NL[SPPPp] w - - 1 28", p);
    shogi::MoveList list;
    for (auto _ : state) {
        shogi::generateLegalMoves(p, list);
        benchmark::DoNotOptimize(list.count);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(shogiGenerateMoves);

// A shogi "state" answer with notation for every move, in process.
void shogiStateLine(benchmark::State& state)
{
    shogi::GameRecord game;
    shogi::startGame(game, shogi::startPosition());
    for (const char* id : {"c3c4", "g7g6", "b2h8+", "g9h8", "B@e5", "c7c6"}) shogi::playMove(game, id);
    for (auto _ : state) benchmark::DoNotOptimize(shogi::stateLine(game));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(shogiStateLine);

} // namespace
