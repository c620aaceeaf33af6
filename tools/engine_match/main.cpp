// Plays engine A against engine B from balanced three-ply openings, each opening with both
// colours, and prints wins, draws, losses and an Elo estimate for A with its 95% margin.
//   checkers-match [--games N] [--seed S] [--a-depth N] [--b-depth N] [--a-nodes N] [--b-nodes N]
//                  [--movetime MS] [--data FOLDER] [--a-data FOLDER] [--b-data FOLDER]
//                  [--a-eval hand|net] [--b-eval hand|net]
// Each move is searched from empty tables, so a game depends only on its opening and the limits.
// Each engine reads its own endgame database and network; "hand" plays without the network.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "checkers_engine/engine_attach.h"
#include "core/checkers_text.h"
#include "core/engine_jobs.h"
#include "core/engine_play/checkers_engine_setup.h"
#include "core/text_util.h"
#include "tools/checkers_game_play.h"
#include "tools/engine_tool_start.h"

namespace {
constexpr int balancedMargin = 40; // openings whose depth-8 score lies within this
constexpr int openingPlies = 3;

struct Options {
    int games = 100;
    std::uint32_t seed = 1;
    SearchLimits engines[2];
    std::filesystem::path data = TOVRIN_PROGRAM_DIR;
    std::filesystem::path engineData[2]; // empty: the shared folder
    bool network[2] = {true, true};
};

Options readOptions(int argc, char** argv)
{
    Options options;
    for (SearchLimits& limits : options.engines) limits.maxDepth = searchMaxDepth;
    bool limited[2] = {false, false};
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        requireValid(i + 1 < argc);
        const std::string_view value = argv[++i];
        if (name == "--games") {
            options.games = static_cast<int>(readToolNumber(value, 0, 100000));
        } else if (name == "--seed") {
            options.seed = static_cast<std::uint32_t>(readToolNumber(value, 0, 0xFFFFFFFFu));
        } else if (name == "--a-depth" || name == "--b-depth") {
            const int e = name[2] == 'a' ? 0 : 1;
            options.engines[e].maxDepth = static_cast<int>(readToolNumber(value, 0, searchMaxDepth));
            limited[e] = true;
        } else if (name == "--a-nodes" || name == "--b-nodes") {
            const int e = name[2] == 'a' ? 0 : 1;
            options.engines[e].nodeLimit = readToolNumber(value, 0, UINT64_MAX);
            limited[e] = true;
        } else if (name == "--movetime") {
            const auto ms = static_cast<std::uint32_t>(readToolNumber(value, 0, 3600000));
            for (SearchLimits& limits : options.engines) limits.softTimeMs = limits.hardTimeMs = ms;
            limited[0] = limited[1] = true;
        } else if (name == "--data") {
            options.data = std::string(value);
        } else if (name == "--a-data" || name == "--b-data") {
            options.engineData[name[2] == 'a' ? 0 : 1] = std::filesystem::absolute(std::string(value));
        } else if (name == "--a-eval" || name == "--b-eval") {
            requireValid(value == "hand" || value == "net");
            options.network[name[2] == 'a' ? 0 : 1] = value == "net";
        } else {
            requireValid(false);
        }
    }
    // Without any limit a search would run to depth 60.
    requireValid(limited[0] && limited[1] && options.games > 0);
    return options;
}

// One side's engine: its limits, its data and whether it evaluates with the network.
struct MatchEngine {
    const SearchLimits* limits = nullptr;
    EngineContext* context = nullptr;
    bool network = true;
};

// The engine's data is process-wide: the side to move's is attached before each of its searches.
void attachEngine(const MatchEngine& engine)
{
    attachCheckersData(*engine.context);
    if (!engine.network) detachCheckersNetwork();
}

// Every three-ply start whose shallow score is near even, in generation order.
std::vector<std::vector<CheckersMove>> balancedOpenings()
{
    std::vector<std::vector<CheckersMove>> openings;
    ToolGame start;
    startToolGame(start);
    SearchLimits probe;
    probe.maxDepth = 8;
    std::vector<CheckersMove> line;
    auto walk = [&](auto&& self, const CheckersPosition& position) -> void {
        if (static_cast<int>(line.size()) == openingPlies) {
            ToolGame probed;
            probed.position = position;
            const SearchResult result = toolSearch(probed, probe, true);
            if (std::abs(result.score) <= balancedMargin) openings.push_back(line);
            return;
        }
        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, nullptr);
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            line.push_back(moves[i]);
            self(self, child);
            line.pop_back();
        }
    };
    walk(walk, start.position);
    return openings;
}

// 1 when side 0 wins, -1 when side 1 wins, 0 for a draw. engineOfSide gives the engine per side.
int playGame(const std::vector<CheckersMove>& opening, const MatchEngine* engineOfSide[2])
{
    ToolGame game;
    startToolGame(game);
    for (const CheckersMove& move : opening) playToolMove(game, move);
    int outcome = 0;
    for (int ply = 0; ply < maxGamePlies; ++ply) {
        if (toolGameOver(game, outcome)) return outcome;
        const MatchEngine& engine = *engineOfSide[game.position.sideToMove];
        attachEngine(engine);
        const SearchResult result = toolSearch(game, *engine.limits, true);
        playToolMove(game, unpackCheckersMove(result.move));
    }
    return 0;
}

double eloOf(double score)
{
    score = std::clamp(score, 1e-6, 1 - 1e-6);
    return -400.0 * std::log10(1.0 / score - 1.0);
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    // The shared folder's engine chooses the openings; an engine with a folder of its own reads it.
    EngineContext shared;
    EngineContext own[2];
    const char* usage = "checkers-match [--games N] [--seed S] [--a-depth N] [--b-depth N] [--a-nodes N] [--b-nodes N] "
                        "[--movetime MS] [--data FOLDER] [--a-data FOLDER] [--b-data FOLDER] [--a-eval hand|net] "
                        "[--b-eval hand|net]\n(each engine needs a limit)";
    if (!startEngineTool("checkers-match", usage, [&] { return readOptions(argc, argv); }, options, shared)) return 2;
    MatchEngine engines[2];
    for (int e = 0; e < 2; ++e) {
        engines[e] = {&options.engines[e], &shared, options.network[e]};
        if (options.engineData[e].empty()) continue;
        try {
            std::filesystem::current_path(options.engineData[e]);
            initCheckersEngine(own[e]);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "checkers-match: %s: %s\nusage: %s\n", options.engineData[e].string().c_str(),
                         failure.what(), usage);
            return 2;
        }
        engines[e].context = &own[e];
    }

    attachCheckersData(shared);
    std::vector<std::vector<CheckersMove>> openings = balancedOpenings();
    std::mt19937 random(options.seed);
    std::shuffle(openings.begin(), openings.end(), random);
    std::printf("%zu balanced openings; %d games\n", openings.size(), options.games);

    int wins = 0;
    int draws = 0;
    int losses = 0;
    for (int game = 0; game < options.games; ++game) {
        const std::vector<CheckersMove>& opening = openings[static_cast<std::size_t>(game / 2) % openings.size()];
        // A takes side 0 in even games and side 1 in odd ones, so each opening is played both ways.
        const int sideOfA = game % 2;
        const MatchEngine* engineOfSide[2];
        engineOfSide[sideOfA] = &engines[0];
        engineOfSide[sideOfA ^ 1] = &engines[1];
        const int outcome = playGame(opening, engineOfSide);
        const int forA = sideOfA == 0 ? outcome : -outcome;
        wins += forA > 0;
        draws += forA == 0;
        losses += forA < 0;
        std::printf("game %3d: A %s, %s\n", game + 1, sideOfA == 0 ? "first " : "second",
                    forA > 0 ? "wins" : forA == 0 ? "draw" : "loses");
        std::fflush(stdout);
    }

    const double n = options.games;
    const double score = (wins + 0.5 * draws) / n;
    const double variance = (wins * std::pow(1 - score, 2) + draws * std::pow(0.5 - score, 2) +
                             losses * std::pow(score, 2)) / n;
    const double margin = 1.96 * std::sqrt(variance / n);
    const double elo = eloOf(score);
    const double eloMargin = (eloOf(score + margin) - eloOf(score - margin)) / 2;
    std::printf("A: %d wins, %d draws, %d losses of %d; score %.1f%%; Elo %+.0f +- %.0f (95%%)\n", wins, draws, losses,
                options.games, 100 * score, elo, eloMargin);
    return 0;
}
