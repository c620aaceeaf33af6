// A "state" answer through the Fairy program's pipe for chess and shogi games of up to 400 plies,
// beside the same two lines sent to a bare echo program and read back: as a game in progress asks
// for it (the position command extends the previous one by a move), stepping back through the move
// list, stepping between a line and a side line, and for another game of the same length.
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

// A game of random legal moves that lasts longestGame plies, from the first seed after `after`
// whose game does not end sooner; the seed used is left in `after`.
std::vector<std::string> randomChessGame(unsigned& after)
{
    for (unsigned seed = after + 1;; ++seed) {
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
        if (static_cast<int>(ids.size()) == longestGame) {
            after = seed;
            return ids;
        }
    }
}

std::vector<std::string> randomShogiGame(unsigned& after)
{
    for (unsigned seed = after + 1;; ++seed) {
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
        if (static_cast<int>(ids.size()) == longestGame) {
            after = seed;
            return ids;
        }
    }
}

// Two unrelated games of each kind: the second one is the "fresh game" a loaded record brings.
struct Games {
    std::vector<std::string> main;
    std::vector<std::string> other;
};

Games makeGames(bool shogi)
{
    unsigned seed = 0;
    Games games;
    games.main = shogi ? randomShogiGame(seed) : randomChessGame(seed);
    games.other = shogi ? randomShogiGame(seed) : randomChessGame(seed);
    return games;
}

const Games& gamesOf(bool shogi)
{
    static const Games chessGames = makeGames(false);
    static const Games shogiGames = makeGames(true);
    return shogi ? shogiGames : chessGames;
}

// A legal move other than the game's own after its first `plies` moves: the side line's move.
std::string otherMove(const std::vector<std::string>& ids, int plies, bool shogi)
{
    if (shogi) {
        shogi::GameRecord game;
        shogi::startGame(game, shogi::startPosition());
        for (int i = 0; i < plies; ++i) shogi::playMove(game, ids[static_cast<std::size_t>(i)]);
        shogi::MoveList legal;
        shogi::generateLegalMoves(game.position, legal);
        for (int i = 0; i < legal.count; ++i) {
            const std::string id = shogi::moveIdText(legal.moves[i]);
            if (id != ids[static_cast<std::size_t>(plies)]) return id;
        }
    } else {
        ChessGame game;
        startChessGame(game, chessStartPosition());
        for (int i = 0; i < plies; ++i) playChessMove(game, ids[static_cast<std::size_t>(i)]);
        MoveList legal;
        generateLegalMoves(game.position, legal);
        for (int i = 0; i < legal.count; ++i) {
            const std::string id = moveIdText(legal.moves[i]);
            if (id != ids[static_cast<std::size_t>(plies)]) return id;
        }
    }
    return ids[static_cast<std::size_t>(plies)];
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

// How each timed command differs from the one before it.
enum class Walk {
    Forward,  // one move more, as the engine worker asks after every move
    Back,     // one move less, stepping back through the move list
    Sideways, // the last move replaced by another, going from one line to a side line and back
    Fresh,    // another game of the same length, as a loaded record brings
};

// The commands timed in turn for a game `plies` long, and the one sent untimed before each round.
struct Round {
    std::string reset;
    std::vector<std::string> commands;
};

Round roundOf(Walk walk, bool shogi, int plies)
{
    const Games& games = gamesOf(shogi);
    Round round;
    switch (walk) {
    case Walk::Forward: {
        const int first = std::max(1, plies - stretch + 1);
        round.reset = positionCommand(games.main, first - 1);
        for (int length = first; length <= plies; ++length) round.commands.push_back(positionCommand(games.main, length));
        break;
    }
    case Walk::Back:
        round.reset = positionCommand(games.main, plies);
        for (int length = plies - 1; length >= std::max(0, plies - stretch); --length)
            round.commands.push_back(positionCommand(games.main, length));
        break;
    case Walk::Sideways: {
        round.reset = positionCommand(games.main, plies);
        const std::string sideLine = positionCommand(games.main, plies - 1) + ' ' + otherMove(games.main, plies - 1, shogi);
        for (int i = 0; i < stretch; ++i) round.commands.push_back(i % 2 == 0 ? sideLine : round.reset);
        break;
    }
    case Walk::Fresh:
        round.reset = positionCommand(games.main, plies);
        for (int i = 0; i < stretch; ++i)
            round.commands.push_back(positionCommand(i % 2 == 0 ? games.other : games.main, plies));
        break;
    }
    return round;
}

void timeAnswers(benchmark::State& state, const char* program, bool shogi, Walk walk)
{
    const Round round = roundOf(walk, shogi, static_cast<int>(state.range(0)));
    Pipe pipe;
    platform::startChild(pipe.child, program);
    if (shogi) platform::writeLineToChild(pipe.child, "setoption name UCI_Variant value shogi");
    std::size_t next = round.commands.size();
    for (auto _ : state) {
        if (next == round.commands.size()) {
            state.PauseTiming();
            const bool ready = askState(pipe, round.reset);
            state.ResumeTiming();
            next = 0;
            if (!ready) {
                state.SkipWithError("no state answer");
                break;
            }
        }
        if (!askState(pipe, round.commands[next++])) {
            state.SkipWithError("no state answer");
            break;
        }
    }
    platform::stopChild(pipe.child);
    state.SetItemsProcessed(state.iterations());
}

constexpr const char* fairyProgram = TOVRIN_PROGRAM_DIR "/Fairy";

template <bool Shogi, Walk W>
void fairy(benchmark::State& state)
{
    timeAnswers(state, fairyProgram, Shogi, W);
}

template <bool Shogi, Walk W>
void echo(benchmark::State& state)
{
    timeAnswers(state, PIPE_ECHO_PROGRAM, Shogi, W);
}

// The pipe round trip waits for the other process, so wall time is what counts.
#define PIPE_BENCH(name, ...) BENCHMARK(__VA_ARGS__)->Name(name)->Arg(1)->Arg(40)->Arg(200)->Arg(400)->UseRealTime()

PIPE_BENCH("echoChess", echo<false, Walk::Forward>);
PIPE_BENCH("fairyChess", fairy<false, Walk::Forward>);
PIPE_BENCH("echoChessBack", echo<false, Walk::Back>);
PIPE_BENCH("fairyChessBack", fairy<false, Walk::Back>);
PIPE_BENCH("echoChessSideways", echo<false, Walk::Sideways>);
PIPE_BENCH("fairyChessSideways", fairy<false, Walk::Sideways>);
PIPE_BENCH("echoChessFresh", echo<false, Walk::Fresh>);
PIPE_BENCH("fairyChessFresh", fairy<false, Walk::Fresh>);
PIPE_BENCH("echoShogi", echo<true, Walk::Forward>);
PIPE_BENCH("fairyShogi", fairy<true, Walk::Forward>);
PIPE_BENCH("echoShogiBack", echo<true, Walk::Back>);
PIPE_BENCH("fairyShogiBack", fairy<true, Walk::Back>);
PIPE_BENCH("echoShogiSideways", echo<true, Walk::Sideways>);
PIPE_BENCH("fairyShogiSideways", fairy<true, Walk::Sideways>);
PIPE_BENCH("echoShogiFresh", echo<true, Walk::Fresh>);
PIPE_BENCH("fairyShogiFresh", fairy<true, Walk::Fresh>);

} // namespace
