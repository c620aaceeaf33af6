// Measures the checkers search on a fixed set of positions, first to a fixed depth, then for a
// fixed time each, and prints nodes, speed, depths, database hits and table use.
//   checkers-bench [--depth N] [--time MS] [--data FOLDER]

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "checkers_engine/checkers_search.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_text.h"
#include "core/engine_jobs.h"
#include "core/engine_play/checkers_engine_setup.h"
#include "core/text_util.h"
#include "tools/engine_tool_start.h"

namespace {
// Openings, middle games and endings, from the start to a handful of kings.
constexpr const char* benchPositions[] = {
    "B:W21-32:B1-12",
    "B:W18,21,22,23,24,25,28,29,30,31,32:B1,2,3,4,5,6,7,8,11,12,13",
    "B:W18,20,21,22,25,26,28,29,30,31,32:B1,2,3,4,5,7,8,9,10,11,12",
    "B:W10,22,23,24,25,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,12,14,21",
    "B:W12,17,21,23,24,25,28,29,30,31,32:B1,2,3,4,6,7,8,9,10,11",
    "B:W18,21,22,24,25,26,27,28,29,31,32:B1,2,3,4,6,7,11,12,13,14,16",
    "B:W19,20,25,26,27,28,29,30,31,32:B2,3,4,5,7,8,10,11,12",
    "B:W14,20,21,23,25,26,28,29,30,32:B1,2,3,4,5,6,7,9,12,15",
    "B:W15,21,22,24,25,26,28,29,30,32:B2,4,5,6,7,8,10,11,12,14",
    "B:W13,18,19,25,26,29,30,31,32:B1,2,4,5,6,7,9,12",
    "B:W15,20,21,24,25,28,29,31,32:B1,4,5,6,7,8,10,11,13",
    "B:W17,21,26,29,30,32:B1,3,4,5,6,12",
    "B:W17,21,22,23,28,29,31:B1,2,3,4,5,10,13,19",
    "B:W17,24,26,27,28,30,32:B2,4,7,8,10,16,18",
    "B:W17,19,20,22,26,27,29:B2,3,4,6,7,11,12",
    "B:W21,24,26,27,32:B1,3,9,12,13,K30",
    "B:WK6,12,18,24,25,27,29:B2,3,8,9,10,K31",
    "B:W12,13,20,26,29,31:B3,4,5,6,8,18,21",
    "B:WK2,23,24,25,26,31:B4,5,16,17,K30",
    "B:WK6,18,26,27,29,30:B4,5,13,19,21",
    "B:W18,28:B6,9,K15",
    "B:WK1,22,23,29:B4,5,14",
    "B:WK1,20,28:B15,16,17",
    "B:W6,7,21,24:B8,12,26,K32",
    "B:WK1,K7,28:B5,16,23,K25",
    "B:W10,K12,24:B5,K13,K31",
    "B:WK3,K5,K12:B21,K29",
    "B:WK1,10,K11:BK19,K31",
    "B:WK2,K14:B20,K23,K25",
    "B:WK1,K2,K12:BK9,K25,K27,28",
};

struct Options {
    int depth = 12;
    std::uint32_t timeMs = 1000;
    std::filesystem::path data = TOVRIN_PROGRAM_DIR;
};

Options readOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        requireValid(i + 1 < argc);
        const std::string_view value = argv[++i];
        if (name == "--depth") {
            options.depth = static_cast<int>(readToolNumber(value, 1, searchMaxDepth));
        } else if (name == "--time") {
            options.timeMs = static_cast<std::uint32_t>(readToolNumber(value, 0, 3600000));
        } else if (name == "--data") {
            options.data = std::string(value);
        } else {
            requireValid(false);
        }
    }
    return options;
}

struct Totals {
    std::uint64_t nodes = 0;
    std::uint64_t tbHits = 0;
    std::uint64_t ms = 0;
};

void runPass(const char* title, const SearchLimits& limits, Totals& totals)
{
    std::printf("%s\n%3s %10s %9s %5s %4s %8s %5s %5s %6s %s\n", title, "#", "nodes", "knps", "depth", "sel",
                "tbhits", "hash", "ms", "score", "move");
    int number = 0;
    for (const char* text : benchPositions) {
        CheckersPosition position;
        requireValid(checkersParseFen(position, text));
        // Every position starts from empty tables, so runs compare.
        clearSearchTables();
        stopSearch = 0;
        const std::uint64_t start = searchTickMs();
        SearchResult result;
        checkersThink(result, position, nullptr, 0, 0, limits);
        const std::uint64_t ms = searchTickMs() - start;
        char move[64];
        checkersMoveText(unpackCheckersMove(result.move), nullptr, move, sizeof move);
        std::printf("%3d %10llu %9llu %5d %4u %8llu %5d %5llu %6d %s\n", ++number,
                    static_cast<unsigned long long>(result.nodes),
                    static_cast<unsigned long long>(result.nodes / (ms == 0 ? 1 : ms)), result.depth, result.selDepth,
                    static_cast<unsigned long long>(result.tbHits), result.hashFull,
                    static_cast<unsigned long long>(ms), result.score, move);
        totals.nodes += result.nodes;
        totals.tbHits += result.tbHits;
        totals.ms += ms;
    }
}

void printTotals(const char* title, const Totals& totals)
{
    std::printf("%s: %llu nodes in %llu ms, %llu nodes per second, %llu database hits\n", title,
                static_cast<unsigned long long>(totals.nodes), static_cast<unsigned long long>(totals.ms),
                static_cast<unsigned long long>(totals.nodes * 1000 / (totals.ms == 0 ? 1 : totals.ms)),
                static_cast<unsigned long long>(totals.tbHits));
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    EngineContext context;
    const std::string usage = "checkers-bench [--depth 1.." + std::to_string(searchMaxDepth) +
                              "] [--time MS] [--data FOLDER with egdb.bin and nnue.bin]";
    if (!startEngineTool("checkers-bench", usage.c_str(), [&] { return readOptions(argc, argv); }, options, context))
        return 2;

    SearchLimits fixedDepth;
    fixedDepth.maxDepth = options.depth;
    Totals depthTotals;
    char title[80];
    std::snprintf(title, sizeof title, "Depth %d", options.depth);
    runPass(title, fixedDepth, depthTotals);

    Totals timeTotals;
    if (options.timeMs != 0) {
        SearchLimits fixedTime;
        fixedTime.softTimeMs = options.timeMs;
        fixedTime.hardTimeMs = options.timeMs;
        std::snprintf(title, sizeof title, "\n%u ms each", options.timeMs);
        runPass(title, fixedTime, timeTotals);
    }
    std::printf("\n");
    printTotals("Depth pass", depthTotals);
    if (options.timeMs != 0) printTotals("Time pass", timeTotals);
    return 0;
}
