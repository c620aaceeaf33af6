// A "state" answer through the Fairy program's pipe for chess and shogi games of up to 400 plies, as
// a game in progress asks for it (the position command extends the previous one by a move), beside
// the same two lines sent to a bare echo program and read back.
#include "variant_engine/chess_fen.h"
#include "variant_engine/chess_game.h"
#include "variant_engine/chess_movegen.h"
#include "variant_engine/chess_notation.h"
#include "variant_engine/child_lines.h"
#include "variant_engine/shogi_game.h"
#include "variant_engine/shogi_movegen.h"
#include "variant_engine/shogi_text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int longestGame = 400;
constexpr int answerWaitMs = 10000;
// The plies timed at the end of each game length.
constexpr int stretch = 16;

// A game of random legal moves that lasts longestGame plies; seeds whose game ends sooner are passed over.
std::vector<std::string> randomChessGame()
{
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 random(seed);
        ChessGame game;
        startChessGame(game, chessStartPosition());
        std::vector<std::string> ids;
        MoveList legal;
        while (static_cast<int>(ids.size()) < longestGame) {
            generateLegalMoves(game.position, legal);
            if (legal.count == 0) break;
            ids.push_back(moveIdText(legal.moves[random() % static_cast<unsigned>(legal.count)]));
            playChessMove(game, ids.back());
        }
        if (static_cast<int>(ids.size()) == longestGame) return ids;
    }
}

std::vector<std::string> randomShogiGame()
{
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 random(seed);
        shogi::GameRecord game;
        shogi::startGame(game, shogi::startPosition());
        std::vector<std::string> ids;
        shogi::MoveList legal;
        while (static_cast<int>(ids.size()) < longestGame && shogi::endValue(game) == 99999) {
            shogi::generateLegalMoves(game.position, legal);
            if (legal.count == 0) break;
            ids.push_back(shogi::moveIdText(legal.moves[random() % static_cast<unsigned>(legal.count)]));
            shogi::playMove(game, ids.back());
        }
        if (static_cast<int>(ids.size()) == longestGame) return ids;
    }
}

const std::vector<std::string>& gameOf(bool shogi)
{
    static const std::vector<std::string> chessGame = randomChessGame();
    static const std::vector<std::string> shogiGame = randomShogiGame();
    return shogi ? shogiGame : chessGame;
}

std::string positionCommand(const std::vector<std::string>& ids, int plies)
{
    std::string command = "position startpos moves";
    for (int i = 0; i < plies; ++i) command += ' ' + ids[static_cast<std::size_t>(i)];
    return command;
}

struct Pipe {
    platform::ChildProcess child;
    ChildLineReader reader;
    std::string line;
};

bool askState(Pipe& pipe, const std::string& command)
{
    platform::writeLineToChild(pipe.child, command);
    platform::writeLineToChild(pipe.child, "state");
    return readChildLineWithPrefix(pipe.child, pipe.reader, "state", pipe.line, answerWaitMs) &&
           pipe.line != "state error";
}

// The answers for the last plies of a game `plies` long, each command one move longer than the one
// before, as the engine worker asks after every move. Going back to the start of that stretch (a
// game taken back a few moves) is not timed.
void timeAnswers(benchmark::State& state, const char* program, bool shogi)
{
    const int plies = static_cast<int>(state.range(0));
    const int first = std::max(1, plies - stretch + 1);
    const std::vector<std::string>& ids = gameOf(shogi);
    std::vector<std::string> commands;
    for (int length = first; length <= plies; ++length) commands.push_back(positionCommand(ids, length));
    Pipe pipe;
    platform::startChild(pipe.child, program);
    if (shogi) platform::writeLineToChild(pipe.child, "setoption name UCI_Variant value shogi");
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == commands.size()) {
            state.PauseTiming();
            const bool ready = askState(pipe, positionCommand(ids, first - 1));
            state.ResumeTiming();
            next = 0;
            if (!ready) {
                state.SkipWithError("no state answer");
                break;
            }
        }
        if (!askState(pipe, commands[next++])) {
            state.SkipWithError("no state answer");
            break;
        }
    }
    platform::stopChild(pipe.child);
    state.SetItemsProcessed(state.iterations());
}

constexpr const char* fairyProgram = TOVRIN_PROGRAM_DIR "/Fairy";

void fairyChess(benchmark::State& state) { timeAnswers(state, fairyProgram, false); }
void fairyShogi(benchmark::State& state) { timeAnswers(state, fairyProgram, true); }
void echoChess(benchmark::State& state) { timeAnswers(state, PIPE_ECHO_PROGRAM, false); }
void echoShogi(benchmark::State& state) { timeAnswers(state, PIPE_ECHO_PROGRAM, true); }

// The pipe round trip waits for the other process, so wall time is what counts.
BENCHMARK(echoChess)->Arg(1)->Arg(40)->Arg(200)->Arg(400)->UseRealTime();
BENCHMARK(fairyChess)->Arg(1)->Arg(40)->Arg(200)->Arg(400)->UseRealTime();
BENCHMARK(echoShogi)->Arg(1)->Arg(40)->Arg(200)->Arg(400)->UseRealTime();
BENCHMARK(fairyShogi)->Arg(1)->Arg(40)->Arg(200)->Arg(400)->UseRealTime();

} // namespace
