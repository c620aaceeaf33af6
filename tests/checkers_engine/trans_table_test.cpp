#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "checkers_engine/hand_eval.h"
#include "checkers_engine/nnue.h"
#include "checkers_engine/search_params.h"
#include "checkers_engine/search_state.h"
#include "checkers_engine/trans_table.h"
#include "tests/support/checkers_data.h"

namespace {
constexpr std::size_t sixteenMegabytes = 16 * 1024 * 1024;

// A cluster-sized buffer with its first byte on a 64-byte boundary plus offset.
struct Buffer {
    std::vector<unsigned char> bytes;
    unsigned char* start = nullptr;
    Buffer(std::size_t size, std::size_t offset) : bytes(size + 128)
    {
        const std::size_t skip = (64 - reinterpret_cast<std::uintptr_t>(bytes.data()) % 64) % 64;
        start = bytes.data() + skip + offset;
    }
};

class TransTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initCheckersTables();
        saved = searchParams;
        initTransTable(table, buffer.start, 64 * 1024);
        resetSearchTables(table);
    }
    void TearDown() override
    {
        searchParams = saved;
        resizeEvalCache();
        currentTransTable = nullptr;
    }

    // Hashes of one cluster: the low bits pick it, the high 32 bits are the key.
    static std::uint64_t hashOf(std::uint32_t key, std::uint32_t cluster = 7) { return std::uint64_t{key} << 32 | cluster; }

    static CheckersMove move(int from, int to) { return {0, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)}; }

    Buffer buffer{64 * 1024, 0};
    TransTable table;
    SearchParams saved;
};

TEST_F(TransTableTest, ClusterCountFollowsTheBufferAndItsAlignment)
{
    struct Case {
        std::size_t size;
        std::size_t offset;
        std::uint64_t clusters;
    };
    const Case cases[] = {
        {sixteenMegabytes, 0, 262144},
        {sixteenMegabytes, 1, 131072}, // 8 MB used
        {sixteenMegabytes, 63, 131072},
        {64, 0, 1},
        {127, 1, 1},
        {64, 1, 0},
        {63, 0, 0},
        {0, 0, 0},
        {5 * 64, 0, 4},
    };
    for (const Case& c : cases) {
        Buffer memory(c.size, c.offset);
        TransTable t;
        initTransTable(t, memory.start, c.size);
        EXPECT_EQ(t.clusters == nullptr ? 0 : t.mask + std::uint64_t{1}, c.clusters) << c.size << " +" << c.offset;
        if (t.clusters != nullptr) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t.clusters) % 64, 0u);
        }
        EXPECT_EQ(t.generation, 0);
    }
}

TEST_F(TransTableTest, WithoutClustersProbesMissAndStoresDoNothing)
{
    Buffer tiny(64, 1);
    TransTable none;
    initTransTable(none, tiny.start, 64);
    resetSearchTables(none);
    ttStore(hashOf(5), 4, 100, BoundExact, move(8, 12), 0);
    EXPECT_EQ(ttProbe(hashOf(5)), nullptr);
    const TransUsage usage = ttUsage();
    EXPECT_EQ(usage.all, 0);
    EXPECT_EQ(usage.current, 0);
    currentTransTable = nullptr;
    EXPECT_EQ(ttProbe(hashOf(5)), nullptr);
}

TEST_F(TransTableTest, WinAndLossScoresAreKeptRelativeToThePosition)
{
    struct Case {
        int score;
        int storePly;
        int readPly;
        int read;
    };
    const Case cases[] = {
        {29995, 3, 4, 29994},   // a win in 5 plies from ply 3, reached at ply 4 of another line
        {-29995, 3, 4, -29994},
        {29000, 10, 2, 29008},
        {29000, 0, 2, 28998},
        {-29000, 10, 2, -29008},
        {28999, 10, 2, 28999}, // ordinary scores stay
        {-150, 7, 1, -150},
        {19300, 5, 9, 19300},
    };
    std::uint32_t key = 1;
    for (const Case& c : cases) {
        ttStore(hashOf(key), 6, c.score, BoundExact, move(1, 5), c.storePly);
        const TransEntry* entry = ttProbe(hashOf(key));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(scoreFromTable(entry->score, c.readPly), c.read) << c.score;
        ++key;
    }
}

TEST_F(TransTableTest, ReplacementOfTheSamePosition)
{
    struct Case {
        int newDepth;
        int newBound;
        bool replaces;
    };
    const Case cases[] = {
        {7, BoundUpper, false}, // shallower by more than 2 and not exact
        {7, BoundLower, false},
        {8, BoundUpper, true},  // within 2
        {3, BoundExact, true},  // exact always
        {12, BoundLower, true},
        {-3, BoundExact, true}, // stored as depth 0
    };
    for (const Case& c : cases) {
        resetSearchTables(table);
        ttStore(hashOf(9), 10, 300, BoundLower, move(1, 5), 0);
        ttStore(hashOf(9), c.newDepth, -40, c.newBound, move(2, 6), 0);
        const TransEntry* entry = ttProbe(hashOf(9));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->score, c.replaces ? -40 : 300) << c.newDepth;
        EXPECT_EQ(entry->depth, c.replaces ? std::max(c.newDepth, 0) : 10);
        EXPECT_EQ(entry->flags & 3, c.replaces ? c.newBound : int{BoundLower});
        EXPECT_EQ(entry->from, c.replaces ? 2 : 1);
    }

    // A store without a move keeps the position's best move; one for another position does not.
    resetSearchTables(table);
    ttStore(hashOf(9), 5, 10, BoundLower, move(3, 7), 0);
    ttStore(hashOf(9), 6, 20, BoundExact, CheckersMove{}, 0);
    const TransEntry* entry = ttProbe(hashOf(9));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->score, 20);
    EXPECT_EQ(entry->from, 3);
    EXPECT_EQ(entry->to, 7);
    // Another position taking the entry does not inherit the move.
    ASSERT_TRUE(setSearchParam("bucket", 0));
    ttStore(hashOf(10), 6, 20, BoundExact, CheckersMove{}, 0);
    ASSERT_NE(ttProbe(hashOf(10)), nullptr);
    EXPECT_EQ(ttProbe(hashOf(10))->from, ttProbe(hashOf(10))->to);
    ASSERT_TRUE(setSearchParam("bucket", 1));
    // A king's loop back to its square is a real move even though from equals to.
    ttStore(hashOf(9), 7, 30, BoundExact, CheckersMove{1u << 9, 13, 13}, 0);
    EXPECT_EQ(ttProbe(hashOf(9))->from, 13);
}

TEST_F(TransTableTest, ReplacementWithinACluster)
{
    // Five different positions fill the cluster; a sixth must displace one or give way.
    auto fill = [&](const int (&depths)[5], int generation) {
        resetSearchTables(table);
        table.generation = static_cast<std::uint8_t>(generation);
        for (int i = 0; i < 5; ++i) ttStore(hashOf(100 + i), depths[i], i, BoundExact, move(i, i + 4), 0);
    };
    auto present = [&](std::uint32_t key) { return ttProbe(hashOf(key)) != nullptr; };

    fill({10, 10, 10, 10, 10}, 0);
    ttStore(hashOf(200), 7, 0, BoundExact, move(1, 5), 0);
    EXPECT_FALSE(present(200)) << "every entry of this search is deeper by more than 2";
    ttStore(hashOf(200), 8, 0, BoundExact, move(1, 5), 0);
    EXPECT_TRUE(present(200));
    EXPECT_FALSE(present(100)) << "the earliest of equal worth goes";
    for (std::uint32_t key = 101; key <= 104; ++key) EXPECT_TRUE(present(key));

    fill({6, 3, 9, 3, 12}, 0);
    ttStore(hashOf(200), 2, 0, BoundUpper, move(1, 5), 0);
    EXPECT_TRUE(present(200));
    EXPECT_FALSE(present(101)) << "the shallowest goes";
    EXPECT_TRUE(present(103));

    // Entries of an earlier search are worth their depth - 64, and are never protected.
    fill({40, 40, 40, 40, 40}, 5);
    table.generation = 6;
    ttStore(hashOf(201), 5, 0, BoundExact, move(1, 5), 0);
    ttStore(hashOf(202), 5, 0, BoundExact, move(1, 5), 0);
    EXPECT_TRUE(present(201));
    EXPECT_TRUE(present(202));
    EXPECT_FALSE(present(100));
    EXPECT_FALSE(present(101));
    ttStore(hashOf(203), 0, 0, BoundExact, move(1, 5), 0);
    EXPECT_TRUE(present(203)) << "an older entry gives way even to depth 0";

    // Empty entries are taken before any other.
    resetSearchTables(table);
    ttStore(hashOf(300), 0, 0, BoundUpper, move(1, 5), 0);
    ttStore(hashOf(301), 30, 0, BoundUpper, move(1, 5), 0);
    EXPECT_TRUE(present(300));
    EXPECT_TRUE(present(301));
}

TEST_F(TransTableTest, OneEntryPerClusterWhenBucketsAreOff)
{
    ASSERT_TRUE(setSearchParam("bucket", 0));
    ttStore(hashOf(50), 4, 11, BoundExact, move(1, 5), 0);
    ttStore(hashOf(51), 4, 22, BoundExact, move(1, 5), 0);
    EXPECT_EQ(ttProbe(hashOf(50)), nullptr);
    ASSERT_NE(ttProbe(hashOf(51)), nullptr);
    EXPECT_EQ(ttProbe(hashOf(51)), &table.clusters[7].entries[0]);
    // The only entry matches on its key alone: an empty one matches a key of 0.
    EXPECT_NE(ttProbe(hashOf(0, 9)), nullptr);
    ASSERT_TRUE(setSearchParam("bucket", 1));
    EXPECT_EQ(ttProbe(hashOf(0, 9)), nullptr);
}

TEST_F(TransTableTest, UsageCountsTheFirstClusters)
{
    // 1024 clusters: only the first 800 count, 4000 entries.
    for (std::uint32_t cluster = 0; cluster < 1024; ++cluster) ttStore(hashOf(1, cluster), 3, 0, BoundExact, move(1, 5), 0);
    TransUsage usage = ttUsage();
    EXPECT_EQ(usage.all, 200); // one entry in five
    EXPECT_EQ(usage.current, 200);
    table.generation = 1;
    for (std::uint32_t cluster = 0; cluster < 400; ++cluster) ttStore(hashOf(2, cluster), 3, 0, BoundExact, move(1, 5), 0);
    usage = ttUsage();
    EXPECT_EQ(usage.all, 300);
    EXPECT_EQ(usage.current, 100);

    resetSearchTables(table);
    EXPECT_EQ(ttUsage().all, 0);
    EXPECT_EQ(table.generation, 0);
}

TEST_F(TransTableTest, ResetClearsTheMainThreadsTables)
{
    SearchThreadState& state = mainSearchState;
    state.history[1][3][7] = 99;
    state.killers[5][1] = move(4, 8);
    state.counterMoves[2][6] = move(9, 13);
    state.continuationHistory[0][1][2][3] = 5;
    state.correction[2][1][77] = -12;
    ttStore(hashOf(5), 4, 1, BoundExact, move(1, 5), 0);
    table.generation = 9;
    resetSearchTables(table);
    EXPECT_EQ(state.history[1][3][7], 0);
    EXPECT_EQ(state.killers[5][1].to, 0);
    EXPECT_EQ(state.counterMoves[2][6].from, 0);
    EXPECT_EQ(state.continuationHistory[0][1][2][3], 0);
    EXPECT_EQ(state.correction[2][1][77], 0);
    EXPECT_EQ(ttProbe(hashOf(5)), nullptr);
    EXPECT_EQ(table.generation, 0);
}

TEST_F(TransTableTest, EvaluationCacheSize)
{
    struct Case {
        int parameter;
        std::size_t entries;
    };
    for (const Case c : {Case{30, std::size_t{1} << 26}, Case{26, std::size_t{1} << 26}, Case{18, 262144}, Case{1, 2},
                         Case{0, 0}, Case{-4, 0}}) {
        EXPECT_EQ(evalCacheEntryCount(c.parameter), c.entries) << c.parameter;
    }
    EXPECT_EQ(evalCacheEntries(), 262144u); // the default, made by the reset
    ASSERT_TRUE(setSearchParam("evalcache", 0));
    EXPECT_EQ(evalCacheEntries(), 0u);
    ASSERT_TRUE(setSearchParam("evalcache", 10));
    EXPECT_EQ(evalCacheEntries(), 1024u);
}

TEST_F(TransTableTest, CachedEvaluationComesFromTheCacheWhileItHolds)
{
    auto state = std::make_unique<SearchThreadState>();
    const CheckersPosition position = positionFrom("W:W18,22,K30:B5,9,K14");
    auto evaluate = [&](const CheckersPosition& p) {
        state->accumulatorValid[0] = false;
        return cachedEvaluate(*state, p, 0);
    };

    // No network: the hand-tuned evaluation, not cached.
    EXPECT_EQ(evaluate(position), checkersEvaluate(position));
    const int handTuned = evaluate(position);

    const std::string firstFile = smallNetwork(smallNetworkShape(4), 1);
    const std::string secondFile = smallNetwork(smallNetworkShape(6), 2);
    auto network = std::make_unique<LoadedNetwork>();
    auto use = [&](const std::string& file) {
        network.reset();
        network = std::make_unique<LoadedNetwork>();
        EXPECT_TRUE(network->load(file));
        return nnueEvaluate(position);
    };
    const int firstScore = use(firstFile);
    ASSERT_NE(firstScore, handTuned);
    EXPECT_EQ(evaluate(position), firstScore);
    const int secondScore = use(secondFile);
    ASSERT_NE(secondScore, firstScore);
    EXPECT_EQ(evaluate(position), firstScore) << "the cached value";

    ASSERT_TRUE(setSearchParam("evalcache", 18));
    EXPECT_EQ(evaluate(position), secondScore) << "setting the size clears the cache";
    use(firstFile);
    EXPECT_EQ(evaluate(position), secondScore) << "cached again";

    // Same cache word, other upper bits: not this position's value, and it takes the word over.
    CheckersPosition other = position;
    other.hash ^= std::uint64_t{1} << 63;
    EXPECT_EQ(evaluate(other), firstScore);
    EXPECT_EQ(evaluate(position), firstScore);

    // Without a cache every evaluation runs the network.
    ASSERT_TRUE(setSearchParam("evalcache", 0));
    EXPECT_EQ(evaluate(position), firstScore);
    use(secondFile);
    EXPECT_EQ(evaluate(position), secondScore);

    // Negative values survive the 16-bit field.
    ASSERT_TRUE(setSearchParam("evalcache", 12));
    CheckersPosition flipped = position;
    flipped.sideToMove ^= 1;
    flipped.hash = checkersHash(flipped);
    const int value = nnueEvaluate(flipped);
    EXPECT_EQ(evaluate(flipped), value);
    EXPECT_EQ(evaluate(flipped), value);
}

TEST_F(TransTableTest, CorrectionOfStaticEvaluations)
{
    auto state = std::make_unique<SearchThreadState>();
    const CheckersPosition position = positionFrom("B:W18,22,25:B5,9,10");
    EXPECT_EQ(correctedEval(*state, position, 120), 120);
    updateCorrection(*state, position, 220, 120, BoundExact, 3, false);
    EXPECT_EQ(correctedEval(*state, position, 120), 120) << "off by default";

    searchParams.corr = 50;
    // Updates that must leave the tables alone.
    updateCorrection(*state, position, 220, noEvaluation, BoundExact, 3, false);
    updateCorrection(*state, position, 220, 120, BoundExact, 3, true);   // forced jump
    updateCorrection(*state, position, 18500, 120, BoundExact, 3, false); // outside the ordinary range
    updateCorrection(*state, position, 220, 120, BoundUpper, 3, false);  // an upper bound above the evaluation
    updateCorrection(*state, position, 20, 120, BoundLower, 3, false);   // a lower bound below it
    EXPECT_EQ(correctedEval(*state, position, 120), 120);

    // Delta 100 x 256 with weight min(3 + 1, 16) = 4: A alone becomes 400; then, using all
    // three tables, A becomes 400 + 4 x (25600 - 400) / 256 = 793 and B and C 400.
    struct Case {
        int updateSide;
        int readSide;
        int correction;
    };
    const Case cases[] = {
        {0, 0, 1}, {-1, 1, 1}, {-1, 2, 0}, // (A + B + C) / 256 = 400 / 256; (B + C) / 256 = 0
        {1, 0, 3}, {-1, 1, 6}, {-1, 2, 3}, // 793 / 256; 1593 / 256; 800 / 256
    };
    for (const Case& c : cases) {
        if (c.updateSide >= 0) {
            searchParams.corrside = c.updateSide;
            updateCorrection(*state, position, 220, 120, BoundExact, 3, false);
        }
        searchParams.corrside = c.readSide;
        EXPECT_EQ(correctedEval(*state, position, 120), 120 + c.correction) << c.updateSide << " " << c.readSide;
        EXPECT_EQ(correctedEval(*state, position, 18500), 18500) << "outside the ordinary range";
        CheckersPosition otherSide = position;
        otherSide.sideToMove = 1;
        EXPECT_EQ(correctedEval(*state, otherSide, 120), 120) << "kept per side to move";
    }

    // Many deep updates approach the full delta and are limited by corr.
    searchParams.corrside = 0;
    for (int i = 0; i < 300; ++i) updateCorrection(*state, position, 220, 120, BoundLower, 30, false);
    EXPECT_EQ(correctedEval(*state, position, 0), 50);
    for (int i = 0; i < 300; ++i) updateCorrection(*state, position, -380, 120, BoundUpper, 30, false);
    EXPECT_EQ(correctedEval(*state, position, 0), -50);
}
} // namespace
