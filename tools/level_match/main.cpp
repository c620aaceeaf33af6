// Plays difficulty level A against level B in chess, shogi or checkers through the engine road
// the game screen uses (the rules service for every position, runEngineRequest for every move),
// each game once with each colour, and prints wins, draws and losses for A.
//   level-match --game chess|shogi|checkers --a-level N --b-level N [--games N] [--seed S]
//               [--max-plies N] [--movetime MS] [--data FOLDER]
// Levels 0..3 are the weak levels, 4 full strength with the given move time. A game still
// running after max-plies is adjudicated by a full-strength analysis of its last position.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_play/checkers_engine_setup.h"
#include "core/engine_play/engine_play.h"
#include "core/rules_service.h"
#include "core/text_util.h"
#include "tools/engine_tool_start.h"

namespace {

constexpr std::int32_t weakMoveMs = 600;
constexpr std::int32_t adjudicationMs = 300;

struct Options {
    GameKind kind = GameKind::Chess;
    std::int32_t levels[2] = {-1, -1};
    int games = 20;
    std::uint32_t seed = 1;
    int maxPlies = 160;
    std::int32_t movetimeMs = 100;
    std::filesystem::path data = TOVRIN_PROGRAM_DIR;
};

Options readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        requireValid(i + 1 < argc);
        const std::string_view value = argv[++i];
        if (name == "--game") {
            requireValid(value == "chess" || value == "shogi" || value == "checkers");
            options.kind = value == "chess" ? GameKind::Chess : value == "shogi" ? GameKind::Shogi : GameKind::Checkers;
        } else if (name == "--a-level" || name == "--b-level") {
            options.levels[name[2] == 'a' ? 0 : 1] = static_cast<std::int32_t>(readToolNumber(value, 0, 4));
        } else if (name == "--games") {
            options.games = static_cast<int>(readToolNumber(value, 0, 100000));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(readToolNumber(value, 0, 0xFFFFFFFFu));
        } else if (name == "--max-plies") {
            options.maxPlies = static_cast<int>(readToolNumber(value, 0, 100000));
        } else if (name == "--movetime") {
            options.movetimeMs = static_cast<std::int32_t>(readToolNumber(value, 0, 60000));
        } else if (name == "--data") {
            options.data = std::string(value);
        } else {
            requireValid(false);
        }
    }
    requireValid(options.levels[0] >= 0 && options.levels[1] >= 0 && options.games > 0 && options.maxPlies > 0);
    return options;
}

// A seed per game and ply that is never 0 (0 would take the clock).
std::uint32_t moveSeed(std::uint32_t seed, int game, int ply)
{
    std::uint64_t z = (std::uint64_t{seed} << 32) ^ (static_cast<std::uint64_t>(game) << 16) ^ static_cast<std::uint64_t>(ply);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    const auto folded = static_cast<std::uint32_t>(z ^ (z >> 32));
    return folded == 0 ? 1 : folded;
}

// The margin in side 0's centipawns by which an unfinished game counts as won.
std::int32_t adjudicationMargin(GameKind kind)
{
    return kind == GameKind::Checkers ? 150 : kind == GameKind::Shogi ? 600 : 300;
}

struct Outcome {
    int forFirst = 0; // 1 side 0 won, -1 side 1 won, 0 draw
    int plies = 0;
    bool adjudicated = false;
};

Outcome playGame(EngineContext& context, const Options& options, const std::int32_t levelOfSide[2], int game)
{
    EngineRequest request;
    request.kind = static_cast<std::int32_t>(options.kind);
    Outcome outcome;
    for (int ply = 0;; ++ply) {
        request.id = ply + 1;
        request.enginePlays = 0;
        request.analysis = 0;
        const PositionState state = queryPositionState(context, request);
        if (state.result != GameResult::Running) {
            outcome.forFirst = state.result == GameResult::FirstWins ? 1 : state.result == GameResult::SecondWins ? -1 : 0;
            outcome.plies = ply;
            return outcome;
        }
        // A repetition or move-limit claim is taken at once, as the persona does.
        if (state.claimable) {
            outcome.plies = ply;
            return outcome;
        }
        if (ply >= options.maxPlies) {
            request.analysis = 1;
            request.lines = 1;
            request.movetimeMs = adjudicationMs;
            const EngineResult judged = runEngineRequest(context, request, state);
            const std::int32_t margin = adjudicationMargin(options.kind);
            outcome.forFirst = judged.score >= margin ? 1 : judged.score <= -margin ? -1 : 0;
            outcome.plies = ply;
            outcome.adjudicated = true;
            return outcome;
        }
        const std::int32_t level = levelOfSide[state.sideToMove];
        request.enginePlays = 1;
        request.engineSide = state.sideToMove;
        request.weakLevel = level;
        request.skillLevel = level < 4 ? 0 : 20;
        request.movetimeMs = level < 4 ? weakMoveMs : options.movetimeMs;
        request.seed = moveSeed(options.seed, game, ply);
        const EngineResult answer = runEngineRequest(context, request, state);
        requireValid(findMoveIndex(state, answer.bestMove) >= 0);
        request.moves.push_back(answer.bestMove);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    EngineContext context;
    if (!startEngineTool("level-match", "level-match --game chess|shogi|checkers --a-level N --b-level N "
                                 "[--games N] [--seed S] [--max-plies N] [--movetime MS] [--data FOLDER]", [&] { return readOptions(argc, argv); }, options, context)) return 2;

    int wins = 0;
    int draws = 0;
    int losses = 0;
    int adjudicated = 0;
    const std::uint64_t start = tickCount();
    for (int game = 0; game < options.games; ++game) {
        // A takes side 0 in even games and side 1 in odd ones.
        const int sideOfA = game % 2;
        std::int32_t levelOfSide[2];
        levelOfSide[sideOfA] = options.levels[0];
        levelOfSide[sideOfA ^ 1] = options.levels[1];
        Outcome outcome;
        try {
            outcome = playGame(context, options, levelOfSide, game);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "level-match: game %d failed: %s\n", game + 1, failure.what());
            return 1;
        }
        const int forA = sideOfA == 0 ? outcome.forFirst : -outcome.forFirst;
        wins += forA > 0;
        draws += forA == 0;
        losses += forA < 0;
        adjudicated += outcome.adjudicated;
        std::printf("game %3d: A %s, %s after %d plies%s\n", game + 1, sideOfA == 0 ? "first " : "second",
                    forA > 0 ? "wins" : forA == 0 ? "draw" : "loses", outcome.plies,
                    outcome.adjudicated ? " (adjudicated)" : "");
        std::fflush(stdout);
    }
    const double score = (wins + 0.5 * draws) / options.games;
    std::printf("A (level %d) against B (level %d): %d wins, %d draws, %d losses of %d; score %.1f%%; "
                "%d adjudicated; %.0f s\n",
                options.levels[0], options.levels[1], wins, draws, losses, options.games, 100 * score, adjudicated,
                (tickCount() - start) / 1000.0);
    return 0;
}
