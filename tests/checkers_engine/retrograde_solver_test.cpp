#include <gtest/gtest.h>

#include "endgame_solver.h"
#include "retrograde_solver.h"
#include "table_verify.h"

namespace {
const RetroSolution& solvedUpToThree()
{
    static const RetroSolution solution = solveAllTables(3, 2);
    return solution;
}
} // namespace

TEST(RetrogradeSolver, SolvesEveryMaterialBeforeTheMaterialsThatReachIt)
{
    // Crowning lowers the men of a side; the order must put every such successor first.
    for (int total = 2; total <= 5; ++total) {
        const std::vector<EndgameMaterial> order = materialsOfTotal(total);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const EndgameMaterial& m = order[i];
            EXPECT_TRUE(endgameKeepsColours(m));
            for (int side = 0; side < 2; ++side) {
                EndgameMaterial crowned = m;
                int& men = side == 0 ? crowned.men0 : crowned.men1;
                int& kings = side == 0 ? crowned.kings0 : crowned.kings1;
                if (men == 0 || kings == endgameMaxCount) continue;
                --men;
                ++kings;
                if (!endgameKeepsColours(crowned)) crowned = {crowned.men1, crowned.kings1, crowned.men0, crowned.kings0};
                std::size_t at = 0;
                while (at < order.size() && !sameMaterial(order[at], crowned)) ++at;
                EXPECT_LT(at, i) << "total " << total << ", material " << i;
            }
        }
    }
    EXPECT_EQ(materialsOfTotal(4).size(), 14u);
    EXPECT_EQ(materialsOfTotal(5).size(), 22u);
}

TEST(RetrogradeSolver, EqualsThePlainSolverUpToThreePieces)
{
    const std::vector<SolvedTable> plain = solveEndgameTables(3);
    const VerifyCounts counts = comparePlainTables(plain, solvedUpToThree());
    EXPECT_EQ(counts.mismatches, 0u) << (counts.examples.empty() ? "" : counts.examples[0]);
    EXPECT_GT(counts.checked, 100000u);
}

TEST(RetrogradeSolver, StoredValuesAgreeWithAShortSearchAndAChangedOneIsFound)
{
    RetroSolution solution = solvedUpToThree();
    const VerifyCounts counts = sampleAgainstSearch(solution, 3, 3000, 7, nullptr);
    EXPECT_EQ(counts.checked, 3000u);
    EXPECT_EQ(counts.mismatches, 0u) << (counts.examples.empty() ? "" : counts.examples[0]);

    // Turn every stored win of one table into a draw: the search must notice.
    for (RetroTable& table : solution.tables) {
        if (pieceTotal(table.material) != 3) continue;
        for (std::uint16_t& v : table.values) {
            if (v != retroNotStored && v != 0 && v % 2 == 0) v = 0;
        }
        break;
    }
    EXPECT_GT(sampleAgainstSearch(solution, 3, 3000, 7, nullptr).mismatches, 0u);
}

TEST(RetrogradeSolver, ThreadCountDoesNotChangeTheTables)
{
    const RetroSolution one = solveAllTables(3, 1);
    const RetroSolution& two = solvedUpToThree();
    ASSERT_EQ(one.tables.size(), two.tables.size());
    for (std::size_t t = 0; t < one.tables.size(); ++t) EXPECT_TRUE(one.tables[t].values == two.tables[t].values);
}
