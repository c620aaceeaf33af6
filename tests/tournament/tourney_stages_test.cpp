// Seeded brackets, round-robin schedules and the serpentine deal.
#include <gtest/gtest.h>

#include <set>

#include "tournament/tourney_stages.h"

namespace {

TEST(TourneyStagesTest, SeedOrderMeetsEachSeedWithItsMirror)
{
    EXPECT_EQ(seedOrder(2), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(seedOrder(8), (std::vector<std::int32_t>{1, 8, 4, 5, 2, 7, 3, 6}));
    for (std::int32_t size = 2; size <= 512; size *= 2) {
        SCOPED_TRACE(size);
        const std::vector<std::int32_t> order = seedOrder(size);
        ASSERT_EQ(order.size(), static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < order.size(); i += 2) EXPECT_EQ(order[i] + order[i + 1], size + 1);
        // The top two seeds can only meet in the final: they sit in different halves.
        EXPECT_EQ(order[static_cast<std::size_t>(size / 2)], 2);
    }
}

TEST(TourneyStagesTest, BracketSizeIsThePowerOfTwoThatHoldsTheEntries)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {9, 16}, {257, 512}, {512, 512}};
    for (const auto& [entries, size] : cases) EXPECT_EQ(bracketSize(entries), size) << entries;
}

TEST(TourneyStagesTest, KnockoutOfFiveGivesTheTopThreeSeedsByes)
{
    Tourney tourney;
    std::vector<BracketEntry> entries;
    for (std::int32_t e = 0; e < 5; ++e) entries.push_back(BracketEntry{sourceSeed, e});
    const BracketRounds rounds = buildKnockoutBracket(tourney, entries, BoutStage::Bracket);
    ASSERT_EQ(rounds.size(), 3u);
    ASSERT_EQ(rounds[0].size(), 4u);
    // Seed positions 1-8, 4-5, 2-7, 3-6: seeds 1, 2, 3 meet the byes of 8, 7, 6.
    const std::pair<std::int32_t, std::int32_t> firstRound[] = {{0, -1}, {3, 4}, {1, -1}, {2, -1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Bout& bout = tourney.bouts[static_cast<std::size_t>(rounds[0][i])];
        EXPECT_EQ(bout.seedA, firstRound[i].first) << i;
        EXPECT_EQ(bout.seedB, firstRound[i].second) << i;
        EXPECT_EQ(bout.sourceA, sourceSeed);
        EXPECT_EQ(bout.sourceB, sourceSeed);
    }
    const Bout& final = tourney.bouts[static_cast<std::size_t>(rounds[2][0])];
    EXPECT_EQ(final.round, 2);
    EXPECT_EQ(final.sourceA, winnerSource(rounds[1][0]));
    EXPECT_EQ(final.sourceB, winnerSource(rounds[1][1]));
}

TEST(TourneyStagesTest, SerpentineDealBalancesTheGroups)
{
    EXPECT_EQ(dealGroups(10, 2), (std::vector<std::vector<std::int32_t>>{{0, 3, 4, 7, 8}, {1, 2, 5, 6, 9}}));
    EXPECT_EQ(dealGroups(7, 3), (std::vector<std::vector<std::int32_t>>{{0, 5, 6}, {1, 4}, {2, 3}}));
    EXPECT_EQ(dealGroups(3, 0), (std::vector<std::vector<std::int32_t>>{{0, 1, 2}}));
}

// Every pair once, no one twice in a round, and white in half of each player's games (one
// more or less when that number is odd), for every group size.
TEST(TourneyStagesTest, RoundRobinScheduleForEveryGroupSize)
{
    for (std::int32_t n = 2; n <= maxGroupSize; ++n) {
        SCOPED_TRACE(n);
        const auto rounds = roundRobinSchedule(n);
        EXPECT_EQ(rounds.size(), static_cast<std::size_t>(n % 2 == 1 ? n : n - 1));
        std::set<std::pair<std::int32_t, std::int32_t>> met;
        std::vector<int> whites(static_cast<std::size_t>(n), 0);
        std::vector<int> played(static_cast<std::size_t>(n), 0);
        for (const auto& round : rounds) {
            std::set<std::int32_t> busy;
            int rests = 0;
            for (const auto& [a, b] : round) {
                ASSERT_NE(a, b);
                EXPECT_TRUE(busy.insert(a).second);
                EXPECT_TRUE(busy.insert(b).second);
                if (a >= n || b >= n) {
                    ++rests;
                    continue;
                }
                EXPECT_TRUE(met.insert({std::min(a, b), std::max(a, b)}).second) << a << "-" << b;
                ++whites[static_cast<std::size_t>(a)];
                ++played[static_cast<std::size_t>(a)];
                ++played[static_cast<std::size_t>(b)];
            }
            EXPECT_EQ(rests, n % 2);
        }
        EXPECT_EQ(met.size(), static_cast<std::size_t>(n * (n - 1) / 2));
        for (std::int32_t p = 0; p < n; ++p) {
            EXPECT_EQ(played[static_cast<std::size_t>(p)], n - 1);
            EXPECT_LE(std::abs(2 * whites[static_cast<std::size_t>(p)] - (n - 1)), 1) << "position " << p;
        }
    }
}

TEST(TourneyStagesTest, RoundRobinOfEightAlternatesWhitesDownTheSeeds)
{
    std::vector<int> whites(8, 0);
    for (const auto& round : roundRobinSchedule(8)) {
        for (const auto& pair : round) ++whites[static_cast<std::size_t>(pair.first)];
    }
    EXPECT_EQ(whites, (std::vector<int>{4, 3, 4, 3, 4, 3, 4, 3}));
}

} // namespace
