// Plays the checkers engine against itself at a fixed node count and writes the positions of the
// games, with the search's score and the game's result, as training data for the network.
//   checkers-selfplay --games N --seed S --nodes N --out FILE [--eval hand|net] [--data FOLDER]
//                     [--random-plies K]
// Each game starts with K random plies from the seed; a run with the same options writes the
// same file. Positions where the side to move must capture are left out: their score is the
// capture's, not the position's.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "checkers_engine/engine_attach.h"
#include "core/text_util.h"
#include "selfplay_records.h"
#include "tools/checkers_game_play.h"
#include "tools/engine_tool_start.h"

namespace {
// An opening the shallow search already calls lost teaches little; another is drawn instead.
constexpr int openingProbeDepth = 6;
constexpr int openingMargin = 150;
constexpr int scoreLimit = 30000;

struct Options {
    int games = 0;
    std::uint32_t seed = 1;
    std::uint64_t nodes = 0;
    std::string out;
    bool network = false;
    int randomPlies = 8;
    std::filesystem::path data = TOVRIN_PROGRAM_DIR;
};

Options readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        requireValid(i + 1 < argc);
        const std::string_view value = argv[++i];
        if (name == "--games") {
            options.games = static_cast<int>(readToolNumber(value, 1, 10000000));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(readToolNumber(value, 0, 0xFFFFFFFFu));
        } else if (name == "--nodes") {
            options.nodes = readToolNumber(value, 1, UINT64_MAX);
        } else if (name == "--out") {
            options.out = std::filesystem::absolute(std::string(value)).string();
        } else if (name == "--eval") {
            requireValid(value == "hand" || value == "net");
            options.network = value == "net";
        } else if (name == "--data") {
            options.data = std::string(value);
        } else if (name == "--random-plies") {
            options.randomPlies = static_cast<int>(readToolNumber(value, 0, 40));
        } else {
            requireValid(false);
        }
    }
    requireValid(options.games > 0 && options.nodes > 0 && !options.out.empty());
    return options;
}

// The random start of a game, or false when it ends the game or the probe finds it lost.
bool randomOpening(ToolGame& game, int plies, std::mt19937& random)
{
    startToolGame(game);
    for (int ply = 0; ply < plies; ++ply) {
        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(game.position, moves, nullptr);
        if (count == 0) return false;
        playToolMove(game, moves[random() % static_cast<std::uint32_t>(count)]);
    }
    int outcome = 0;
    if (toolGameOver(game, outcome)) return false;
    SearchLimits probe;
    probe.maxDepth = openingProbeDepth;
    return std::abs(toolSearch(game, probe, true).score) <= openingMargin;
}

// Plays one game, appending its quiet positions; returns the outcome for side 0.
int playGame(ToolGame& game, const SearchLimits& limits, std::vector<SelfplayRecord>& records)
{
    const std::size_t first = records.size();
    int outcome = 0;
    // One clear a game: the tables then carry over between its moves, as in a real game.
    clearSearchTables();
    for (int ply = 0; ply < maxGamePlies && !toolGameOver(game, outcome); ++ply) {
        const SearchResult result = toolSearch(game, limits, false);
        CheckersMove moves[checkersMaxMoves];
        checkersGenerateMoves(game.position, moves, nullptr);
        if (moves[0].captured == 0) {
            SelfplayRecord record;
            record.position = game.position;
            record.score = static_cast<std::int16_t>(std::clamp(result.score, -scoreLimit, scoreLimit));
            records.push_back(record);
        }
        playToolMove(game, unpackCheckersMove(result.move));
    }
    for (std::size_t i = first; i < records.size(); ++i) {
        const int forMover = records[i].position.sideToMove == 0 ? outcome : -outcome;
        records[i].result = static_cast<std::uint8_t>(forMover + 1);
    }
    return outcome;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    EngineContext context;
    if (!startEngineTool("checkers-selfplay",
                         "checkers-selfplay --games N --seed S --nodes N --out FILE [--eval hand|net] "
                         "[--data FOLDER] [--random-plies K]",
                         [&] { return readOptions(argc, argv); }, options, context)) {
        return 2;
    }
    if (!options.network) detachCheckersNetwork();
    const auto started = std::chrono::steady_clock::now();
    std::mt19937 random(options.seed);
    SearchLimits limits;
    limits.maxDepth = searchMaxDepth;
    limits.nodeLimit = options.nodes;
    std::vector<SelfplayRecord> records;
    int results[3] = {0, 0, 0}; // side 1 wins, draws, side 0 wins
    ToolGame game;
    for (int g = 0; g < options.games; ++g) {
        while (!randomOpening(game, options.randomPlies, random)) {
        }
        ++results[playGame(game, limits, records) + 1];
    }
    const std::string bytes = encodeSelfplayRecords(records);
    if (!writeFileAtomically(options.out, bytes, false)) {
        std::fprintf(stderr, "checkers-selfplay: cannot write %s\n", options.out.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d games (first side %d wins, %d draws, %d losses); %zu positions, %zu bytes; %.1f s\n", options.games,
                results[2], results[1], results[0], records.size(), bytes.size(), seconds);
    return 0;
}
