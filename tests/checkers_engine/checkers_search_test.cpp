// The checkers search: limits and stops, wins and draws, the endgame database's say in the
// choice of move, reproducibility, and every switchable feature run once.
#include "checkers_engine/checkers_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "checkers_engine/node_search.h"
#include "checkers_engine/search_params.h"
#include "checkers_engine/trans_table.h"
#include "core/engine_jobs.h"
#include "tests/support/checkers_data.h"

namespace {

constexpr std::size_t tableBytes = std::size_t{1} << 22;

// Fresh tables for every test; the shipped database and network are attached only where asked.
class CheckersSearchTest : public ::testing::Test {
protected:
    std::vector<unsigned char> buffer = std::vector<unsigned char>(tableBytes);
    TransTable table;
    AttachedEndgameDb database;
    LoadedNetwork network;

    void SetUp() override
    {
        initCheckersTables();
        initBinomials();
        searchParams = SearchParams{};
        stopSearch = 0;
        initTransTable(table, buffer.data(), buffer.size());
        resetSearchTables(table);
    }

    void TearDown() override
    {
        endgameDbInUse = false;
        currentTransTable = nullptr;
        searchParams = SearchParams{};
        stopSearch = 0;
        threadJobId = 0;
        currentJob = 0;
    }

    void attachShippedData()
    {
        ASSERT_TRUE(database.load(shippedDataFile("egdb.bin")));
        ASSERT_TRUE(network.load(shippedDataFile("nnue.bin")));
        endgameDbInUse = true;
        resetSearchTables(table); // the cache must not hold evaluations from before the network
    }

    static SearchResult think(const CheckersPosition& position, SearchLimits limits,
                              const std::vector<std::uint64_t>& history = {}, int reversiblePlies = 0)
    {
        SearchResult result;
        checkersThink(result, position, history.data(), static_cast<int>(history.size()), reversiblePlies, limits);
        return result;
    }

    static SearchLimits depthLimit(int depth)
    {
        SearchLimits limits;
        limits.maxDepth = depth;
        return limits;
    }
};

bool isLegal(const CheckersPosition& position, std::uint64_t packed)
{
    CheckersMove moves[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, nullptr);
    const CheckersMove move = unpackCheckersMove(packed);
    return std::any_of(moves, moves + count, [&](const CheckersMove& m) {
        return m.from == move.from && m.to == move.to && m.captured == move.captured;
    });
}

TEST_F(CheckersSearchTest, AFoundWinOrLossEndsTheDeepeningTwoPliesPastItsEnd)
{
    const struct {
        const char* text;
        int plies; // to the end of the game; negative: the side to move loses
    } cases[] = {
        {"B:W18:B14", 1},
        {"B:WK32:BK19,K23,K24", 3},
        {"B:W28,32:BK19,K23", 7},
        {"W:W21,22:BK1,K2,K3", -12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clearSearchTables();
        const SearchResult result = think(positionFrom(c.text), depthLimit(40));
        const int plies = std::abs(c.plies);
        EXPECT_EQ(result.score, c.plies > 0 ? 30000 - plies : plies - 30000);
        EXPECT_EQ(result.depth, plies + 2);
    }
}

TEST_F(CheckersSearchTest, LimitsEndTheSearch)
{
    const CheckersPosition start = positionFrom("B:W21-32:B1-12");

    // The node limit holds to the node on the main thread.
    SearchLimits nodes = depthLimit(40);
    nodes.nodeLimit = 5000;
    SearchResult result = think(start, nodes);
    EXPECT_EQ(result.nodes, 5000u);
    EXPECT_GT(result.depth, 0);
    EXPECT_LT(result.depth, 40);
    EXPECT_TRUE(isLegal(start, result.move));

    // A stop before the first iteration ends keeps the first generated move, 0 and depth 0.
    nodes.nodeLimit = 1;
    result = think(start, nodes);
    CheckersMove moves[checkersMaxMoves];
    checkersGenerateMoves(start, moves, nullptr);
    EXPECT_EQ(result.move, packCheckersMove(moves[0]));
    EXPECT_EQ(result.score, 0);
    EXPECT_EQ(result.depth, 0);

    // A single legal move is searched six plies deep, however deep the limit.
    result = think(positionFrom("B:W10,22,23,24,25,27,28,29,30,31,32:B1,2,3,4,5,6,7,8,12,14,21"), depthLimit(30));
    EXPECT_EQ(result.depth, 6);

    // No move: lost at once, nothing to play.
    result = think(positionFrom("W:W29:B25,K22"), depthLimit(10));
    EXPECT_EQ(result.score, -30000);
    EXPECT_EQ(result.depth, 0);
    EXPECT_EQ(result.move, 0u);

    // A hard time of 1 ms ends a 40-ply search long before it could finish.
    SearchLimits time = depthLimit(40);
    time.hardTimeMs = 1;
    result = think(start, time);
    EXPECT_GE(result.depth, 1);
    EXPECT_LT(result.depth, 40);
    // So does managed time, whose node-level limit starts at the soft time.
    time.timeManaged = 1;
    time.softTimeMs = 1;
    time.hardTimeMs = 2;
    result = think(start, time);
    EXPECT_GE(result.depth, 1);
    EXPECT_LT(result.depth, 40);
    EXPECT_TRUE(isLegal(start, result.move));
}

TEST_F(CheckersSearchTest, AStaleJobStopsTheSearchWithin1024Nodes)
{
    threadJobId = 5;
    currentJob = 6;
    const SearchResult result = think(positionFrom("B:W21-32:B1-12"), depthLimit(40));
    EXPECT_LE(result.nodes, 1024u);
    EXPECT_EQ(stopSearch.load(), 1);
    EXPECT_TRUE(isLegal(positionFrom("B:W21-32:B1-12"), result.move));
}

TEST_F(CheckersSearchTest, EightyReversiblePliesAndRepetitionsAreDraws)
{
    // Two kings against one: clearly ahead, unless the reversible count runs out.
    const CheckersPosition ahead = positionFrom("B:WK29:BK14,K15");
    SearchResult result = think(ahead, depthLimit(6), {}, 40);
    EXPECT_GT(result.score, 50);
    clearSearchTables();
    result = think(ahead, depthLimit(6), {}, 79);
    EXPECT_EQ(result.score, 0) << "every move reaches the 80th reversible ply";

    // The game's history: each position a move leads to stood earlier in the game, so every move
    // repeats; the search keeps only the last 1024 earlier positions of a longer game.
    CheckersMove moves[checkersMaxMoves];
    const int count = checkersGenerateMoves(ahead, moves, nullptr);
    ASSERT_LE(count, 15);
    for (const bool recent : {true, false}) {
        SCOPED_TRACE(recent ? "repeated recently" : "repeated too long ago");
        std::vector<std::uint64_t> history(1500);
        for (std::size_t i = 0; i < history.size(); ++i) history[i] = 0x9E3779B97F4A7C15ull * (i + 1);
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = ahead;
            checkersMakeMove(child, moves[i]);
            // An odd number of plies before the root, within the reversible stretch.
            const std::size_t at = recent ? history.size() - 1 - 2 * static_cast<std::size_t>(i) : 2 * i;
            history[at] = child.hash;
        }
        clearSearchTables();
        result = think(ahead, depthLimit(6), history, 40);
        if (recent) {
            EXPECT_EQ(result.score, 0);
        } else {
            EXPECT_GT(result.score, 50);
        }
    }

    // A node whose position stood two plies earlier is a draw, unless a jump or a man move came
    // between (the reversible count is then too short to reach back).
    const struct {
        int reversiblePlies;
        bool draw;
    } cases[] = {{2, true}, {7, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reversiblePlies);
        clearSearchTables();
        SearchThreadState& state = mainSearchState;
        state.isMain = true;
        state.stop = false;
        state.rootDepth = 4;
        state.keyCount = 2;
        state.keyHistory[0] = 12345;
        state.keyHistory[1] = ahead.hash; // two plies before ply 1
        state.keyHistory[2] = 67890;      // the root
        state.accumulatorValid[0] = false;
        state.singleJumps[1] = state.crownExtensions[1] = state.jumpExtensionPlies[1] = state.quietExtensions[1] = 0;
        recordLineMove(state, ahead, CheckersMove{}, 1);
        const int score = searchNode(state, ahead, -32000, 32000, 3, 1, c.reversiblePlies, true, false);
        if (c.draw) {
            EXPECT_EQ(score, 0);
        } else {
            EXPECT_GT(score, 50);
        }
    }
}

TEST_F(CheckersSearchTest, TheDatabaseKeepsTheSearchOutOfLostPositions)
{
    attachShippedData();
    ASSERT_GE(endgameMaxTotal(), 3); // the children after the jump have three pieces
    std::mt19937 random(2024);
    int meaningful = 0;
    int winsKept = 0;
    for (int attempt = 0; attempt < 200000 && meaningful < 40; ++attempt) {
        // Two pieces a side; men never on their own crowning row.
        CheckersPosition position;
        std::uint32_t taken = 0;
        for (int piece = 0; piece < 4; ++piece) {
            const int side = piece / 2;
            int square;
            do square = static_cast<int>(random() % 32);
            while ((taken >> square) & 1);
            taken |= 1u << square;
            position.pieces[side] |= 1u << square;
            const bool king = random() % 2 == 0 || ((crowningRow[side] >> square) & 1);
            if (king) position.kings |= 1u << square;
        }
        position.sideToMove = static_cast<int>(random() % 2);
        position.hash = checkersHash(position);

        CheckersMove moves[checkersMaxMoves];
        const int count = checkersGenerateMoves(position, moves, nullptr);
        if (count < 2 || moves[0].captured == 0) continue;
        // The opponent's view of each child: a win there is a loss for the mover.
        bool someLost = false;
        bool someNotLost = false;
        bool someWon = false;
        for (int i = 0; i < count; ++i) {
            CheckersPosition child = position;
            checkersMakeMove(child, moves[i]);
            int distance = 0;
            const ProbeResult probe = endgameProbe(child, distance);
            someLost |= probe == ProbeWin;
            someNotLost |= probe == ProbeDraw || probe == ProbeLoss;
            someWon |= probe == ProbeLoss;
        }
        if (!someLost || !someNotLost) continue;
        ++meaningful;
        clearSearchTables();
        const SearchResult result = think(position, depthLimit(6));
        CheckersPosition chosen = position;
        checkersMakeMove(chosen, unpackCheckersMove(result.move));
        int distance = 0;
        const ProbeResult probe = endgameProbe(chosen, distance);
        char text[128];
        checkersWriteFen(position, text, sizeof text);
        EXPECT_NE(probe, ProbeWin) << text;
        if (someWon) {
            ++winsKept;
            EXPECT_EQ(probe, ProbeLoss) << text << ": a won ending was there";
            EXPECT_GT(result.score, ordinaryScore) << text;
        }
    }
    EXPECT_GE(meaningful, 20) << "too few positions with a lost and a saving choice";
    EXPECT_GE(winsKept, 5);
}

TEST_F(CheckersSearchTest, SearchesRepeatExactlyAfterTheTablesAreReset)
{
    attachShippedData();
    const CheckersPosition start = positionFrom("B:W21-32:B1-12");
    const CheckersPosition middle = positionFrom("B:W17,21,22,23,28,29,31:B1,2,3,4,5,10,13,19");
    const SearchResult first = think(start, depthLimit(9));
    think(middle, depthLimit(9)); // fills the table, the cache and the history
    const SearchResult warm = think(start, depthLimit(9));
    EXPECT_LT(warm.nodes, first.nodes) << "the table carries over between searches";

    resetSearchTables(table);
    const SearchResult again = think(start, depthLimit(9));
    EXPECT_EQ(again.move, first.move);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.depth, first.depth);
    EXPECT_EQ(again.nodes, first.nodes);
    EXPECT_EQ(again.selDepth, first.selDepth);
    EXPECT_EQ(again.leafCount, first.leafCount);
}

TEST_F(CheckersSearchTest, EverySwitchedOnFeatureSearchesToALegalMove)
{
    attachShippedData();
    const struct {
        const char* name;
        int value;
    } cases[] = {
        {"lmr", 0},       {"lmr", 1},        {"threat", 0},     {"single", 1},    {"single", 3},
        {"single", 4},    {"single", 5},     {"fulltime", 1},   {"rfp", 0},       {"razor", 0},
        {"lmp", 2},       {"asp", 30},       {"bucket", 0},     {"counter", 1},   {"histred", 500},
        {"probcut", 0},   {"pcdepth", 3},    {"qs", 2},         {"qstable", 2},   {"crownext", 3},
        {"capcount", 1},  {"capcount", 2},   {"capcount", 3},   {"prefetch", 0},  {"evalcache", 0},
        {"iir", 0},       {"improving", 1},  {"conthist", 1},   {"capext", 1},    {"corr", 40},
        {"corrside", 1},  {"corrside", 2},   {"sing", 16},      {"singdepth", 3}, {"multicut", 1},
        {"cutred", 1},    {"lmrdiv", 80},
    };
    const char* positions[] = {"B:W21-32:B1-12", "B:W17,24,26,27,28,30,32:B2,4,7,8,10,16,18",
                               "B:WK6,12,18,24,25,27,29:B2,3,8,9,10,K31", "B:WK1,K7,28:B5,16,23,K25"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        searchParams = SearchParams{};
        // The features that only act together with another one get their partner.
        if (std::string(c.name) == "corrside") searchParams.corr = 40;
        if (std::string(c.name) == "singdepth" || std::string(c.name) == "multicut") searchParams.sing = 16;
        if (std::string(c.name) == "qstable") searchParams.qs = 1;
        ASSERT_TRUE(setSearchParam(c.name, c.value));
        clearSearchTables();
        for (const char* text : positions) {
            const CheckersPosition position = positionFrom(text);
            SearchLimits limits = depthLimit(9);
            limits.nodeLimit = 60000;
            const SearchResult result = think(position, limits);
            EXPECT_TRUE(isLegal(position, result.move)) << text;
            EXPECT_GE(result.depth, 1) << text;
            EXPECT_LT(std::abs(result.score), 30000) << text;
        }
    }
    searchParams = SearchParams{};
    resizeEvalCache();
}

TEST_F(CheckersSearchTest, ANewReductionDivisorTakesEffectAtTheNextSearch)
{
    const CheckersPosition start = positionFrom("B:W21-32:B1-12");
    think(start, depthLimit(2));
    EXPECT_EQ(reductionTable[8][8], 3);
    searchParams.lmrdiv = 80;
    EXPECT_EQ(reductionTable[8][8], 3);
    think(start, depthLimit(2));
    EXPECT_EQ(reductionTable[8][8], static_cast<int>(std::log(8.0) * std::log(8.0) * 100 / 80 + 0.5));
    searchParams.lmrdiv = 160;
    think(start, depthLimit(2));
    EXPECT_EQ(reductionTable[8][8], 3);
}

TEST_F(CheckersSearchTest, ExtraSearchThreadsAddTheirNodesAndLeaveTheMoveLegal)
{
    EXPECT_EQ(searchThreadCount(), 1);
    EXPECT_EQ(setSearchThreads(0), 1);
    EXPECT_EQ(setSearchThreads(500), 64);
    EXPECT_EQ(setSearchThreads(3), 3);
    const CheckersPosition start = positionFrom("B:W21-32:B1-12");
    SearchLimits limits = depthLimit(7);
    const SearchResult result = think(start, limits);
    setSearchThreads(1);
    EXPECT_TRUE(isLegal(start, result.move));
    EXPECT_EQ(result.depth, 7);
    EXPECT_GT(result.nodes, mainSearchState.nodes);
}

} // namespace
