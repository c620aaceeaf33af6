// The search and what it calls on every node must not touch the heap.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "checkers_engine/checkers_search.h"
#include "checkers_engine/endgame_db.h"
#include "checkers_engine/hand_eval.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/opening_book.h"
#include "checkers_engine/search_params.h"
#include "checkers_engine/search_state.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"
#include "core/text_util.h"
#include "tests/support/counting_allocator.h"

TEST(HotPathAllocation, GenerationMakingAndEvaluationAllocateNothing)
{
    initCheckersTables();
    const char* const texts[] = {"B:W21-32:B1-12", "B:W15,16,23,24:BK18", "W:WK3,11,K22,25,29:B6,10,K19,23,K30",
                                 "B:WK5,K29:BK14,K20"};
    std::string book = "XQBK";
    book.append("\x01\0\0\0\0\0\0\0", 8);
    ASSERT_TRUE(openingBookAttach(book.data(), book.size()));
    // Builds the term names and anything else made once on first use.
    (void)setEvalParam("king", evalTerms.king);

    for (const char* text : texts) {
        CheckersPosition position;
        ASSERT_TRUE(checkersParseFen(position, text));
        const long before = allocations.load();

        CheckersMove moves[checkersMaxMoves];
        CapturePath paths[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, paths);
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            (void)checkersEvaluate(child);
            (void)kingDistanceTerm(child, 0);
            (void)checkersHasCapture(child, child.sideToMove);
            (void)checkersMobility(child, 0);
        }
        (void)checkersPerft(position, 3);
        CheckersMove move;
        int weight = 0;
        (void)openingBookPick(position, 1, 10, move, weight);

        EXPECT_EQ(allocations.load(), before) << text;
    }
    openingBookAttach(nullptr, 0);
}

TEST(HotPathAllocation, ProbesNetworkEvaluationAndTableAccessAllocateNothing)
{
    initCheckersTables();
    initBinomials();
    const std::filesystem::path folder = TOVRIN_PROGRAM_DIR;
    const std::string egdb = readWholeFile(folder / "egdb.bin");
    std::vector<std::uint32_t> cache(524288);
    ASSERT_TRUE(loadEndgameDb(egdb.data(), egdb.size(), cache.data(), cache.size() * sizeof(std::uint32_t)));
    const std::string nnue = readWholeFile(folder / "nnue.bin");
    std::vector<unsigned char> weights(nnueWeightsSize(nnue.data(), nnue.size()) + 64);
    ASSERT_TRUE(loadNnue(nnue.data(), nnue.size(), weights.data(), weights.size()));
    std::vector<unsigned char> tableBuffer(1 << 20);
    TransTable table;
    initTransTable(table, tableBuffer.data(), tableBuffer.size());
    resetSearchTables(table);
    auto state = std::make_unique<SearchThreadState>();

    const char* const texts[] = {"B:W21-32:B1-12", "B:W18,K25:BK14", "W:WK3:B6,K30", "B:W18:B14", "W:W22,23:B9,K10"};
    for (const char* text : texts) {
        CheckersPosition position;
        ASSERT_TRUE(checkersParseFen(position, text));
        const long before = allocations.load();

        int distance = 0;
        (void)endgameProbeGate(position, distance);
        state->accumulatorValid[0] = false;
        (void)cachedEvaluate(*state, position, 0);
        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, nullptr);
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            state->parentPositions[1] = position;
            state->plyMoves[1] = moves[i];
            state->accumulatorValid[1] = false;
            (void)cachedEvaluate(*state, child, 1);
            (void)endgameProbeGate(child, distance);
            (void)correctedEval(*state, child, 10);
            ttStore(child.hash, 3, 25, BoundLower, moves[i], 1);
            (void)ttProbe(child.hash);
        }
        (void)checkersEvaluate(position);

        EXPECT_EQ(allocations.load(), before) << text;
    }

    // A whole search, with every feature that keeps per-node state switched on as well.
    endgameDbInUse = true;
    SearchLimits limits;
    limits.maxDepth = 8;
    for (const bool everything : {false, true}) {
        if (everything) {
            for (const auto& [name, value] : {std::pair{"qs", 2}, {"counter", 1}, {"conthist", 1}, {"corr", 40},
                                              {"corrside", 1}, {"sing", 16}, {"singdepth", 3}, {"crownext", 3},
                                              {"capcount", 2}, {"lmp", 2}, {"improving", 1}, {"capext", 1}}) {
                ASSERT_TRUE(setSearchParam(name, value));
            }
        }
        for (const char* text : texts) {
            CheckersPosition position;
            ASSERT_TRUE(checkersParseFen(position, text));
            const std::uint64_t history[] = {1, 2, 3};
            SearchResult result;
            checkersThink(result, position, history, 3, 0, limits); // builds the reduction table once
            const long before = allocations.load();
            checkersThink(result, position, history, 3, 0, limits);
            EXPECT_EQ(allocations.load(), before) << text;
        }
    }
    searchParams = SearchParams{};
    endgameDbInUse = false;
    loadEndgameDb(nullptr, 0, nullptr, 0);
    loadNnue(nullptr, 0, nullptr, 0);
    currentTransTable = nullptr;
}
