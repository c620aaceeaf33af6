#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "checkers_engine/hand_eval.h"
#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

namespace {
class HandEval : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCheckersTables(); }
    void SetUp() override { saved = evalTerms; }
    void TearDown() override { evalTerms = saved; }

    EvalTerms saved;
};

CheckersPosition positionOf(const std::string& text)
{
    CheckersPosition position;
    EXPECT_TRUE(checkersParseFen(position, text)) << text;
    return position;
}

// The same position with the colours exchanged and the board turned round.
CheckersPosition colourSwapped(const CheckersPosition& position)
{
    auto turned = [](std::uint32_t set) {
        std::uint32_t out = 0;
        for (int i = 0; i < 32; ++i) {
            if (set & (1u << i)) out |= 1u << (31 - i);
        }
        return out;
    };
    CheckersPosition swapped;
    swapped.pieces[0] = turned(position.pieces[1]);
    swapped.pieces[1] = turned(position.pieces[0]);
    swapped.kings = turned(position.kings);
    swapped.sideToMove = position.sideToMove ^ 1;
    swapped.hash = checkersHash(swapped);
    return swapped;
}

void zeroAllTermsBut(std::set<std::string> kept)
{
    for (int i = 0; i < evalTermCount(); ++i) {
        const EvalTermRef term = evalTermAt(i);
        if (!kept.count(term.name)) *term.value = 0;
    }
}
} // namespace

// Values from an independent reference evaluator: kings, hunting, trapped kings, halved
// back-rank guards, blocked and free runners, king-only endings.
TEST_F(HandEval, MatchesReferenceValues)
{
    struct Case {
        const char* position;
        int score;
        int kingDistance[2];
    };
    const Case cases[] = {
        {"B:W18,22,K30:B1,6,K14", 55, {-79, -114}},
        {"W:WK3,11,K22,25,29:B6,10,K19,23,K30", -10, {-47, -110}},
        {"B:WK5,K29:BK14,K20", 13, {-72, -127}},
        {"B:WK1,K5:BK14,K20", 7, {-87, -113}},
        {"B:WK28:B14,1,2,3,4,5,6,7,8,9,10", 2217, {107, -350}},
        {"W:W17,21,22,25:B1,3,9,K16", -96, {-226, 84}},
        {"B:WK32:BK29,5", 257, {-96, -129}},
        {"B:W29:B21-28,K5", 1853, {350, -289}},
        {"W:WK1,K32:B5,28", 72, {34, -84}},
        {"W:W:B2,4,15,20,21,28,K32", -1871, {213, -133}},
        {"W:WK6,9,20:B8,12,18,19", -216, {84, -123}},
        {"B:WK3,K5,22,24,26,27,32:B", -1940, {-61, 44}},
        {"B:WK1:B19,K25,K28,K32", 909, {-42, -323}},
        {"B:WK6:B9", -38, {24, -25}},
        {"B:W8,9,K26:B13,27", -333, {42, 27}},
        {"W:WK4,K29:B8,25,K1", -221, {-65, -199}}, // two side 1 kings hemmed in
    };
    for (const Case& c : cases) {
        const CheckersPosition position = positionOf(c.position);
        EXPECT_EQ(checkersEvaluate(position), c.score) << c.position;
        EXPECT_EQ(kingDistanceTerm(position, 0), c.kingDistance[0]) << c.position;
        EXPECT_EQ(kingDistanceTerm(position, 1), c.kingDistance[1]) << c.position;
    }
}

TEST_F(HandEval, BothSidesAreJudgedAlike)
{
    CheckersPosition start;
    checkersInitialPosition(start);
    EXPECT_EQ(checkersEvaluate(start), 0);
    start.sideToMove = 1;
    EXPECT_EQ(checkersEvaluate(start), 0);

    std::mt19937 random(11);
    for (int game = 0; game < 30; ++game) {
        CheckersPosition position;
        checkersInitialPosition(position);
        for (int ply = 0; ply < 120; ++ply) {
            const CheckersPosition swapped = colourSwapped(position);
            ASSERT_EQ(checkersEvaluate(swapped), checkersEvaluate(position)) << game << " " << ply;
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            checkersMakeMove(position, moves[random() % count]);
        }
    }
}

TEST_F(HandEval, KingOnlyEndingsWithEqualKingsAreDamped)
{
    const CheckersPosition equal = positionOf("B:WK5,K29:BK14,K20");
    const int damped = checkersEvaluate(equal);
    ASSERT_TRUE(setEvalParam("drawish", 1)); // below 2: no damping
    const int plain = checkersEvaluate(equal);
    EXPECT_NE(plain, 0);
    EXPECT_EQ(damped, plain / 4);

    // Unequal kings, or any man on the board, are not damped.
    for (const char* text : {"B:WK5:BK14,K20", "B:WK5,K29:BK14,20"}) {
        const CheckersPosition position = positionOf(text);
        ASSERT_TRUE(setEvalParam("drawish", 1));
        const int undamped = checkersEvaluate(position);
        ASSERT_TRUE(setEvalParam("drawish", 4));
        EXPECT_EQ(checkersEvaluate(position), undamped) << text;
    }
}

TEST_F(HandEval, KingValueFallsWithFewPieces)
{
    zeroAllTermsBut({"king", "king_end"});
    // Four pieces: the king is worth 135 - 8 x 20 / 24 = 129 (truncated, not floored to 128).
    EXPECT_EQ(checkersEvaluate(positionOf("B:WK32:B1,2,3")), 300 - 129);
    EXPECT_EQ(checkersEvaluate(positionOf("W:WK32:B1,2,3")), 129 - 300);

    // With 24 pieces the king-value adjustment vanishes.
    evalTerms = saved;
    const CheckersPosition full = positionOf("B:W21-31,K32:B1-12");
    const CheckersPosition fewer = positionOf("B:W21-30,K32:B1-12");
    const int fullScore = checkersEvaluate(full);
    const int fewerScore = checkersEvaluate(fewer);
    ASSERT_TRUE(setEvalParam("king_end", 500));
    EXPECT_EQ(checkersEvaluate(full), fullScore);
    EXPECT_NE(checkersEvaluate(fewer), fewerScore);
}

TEST_F(HandEval, AManWithAnOpponentInItsPathGetsNoRunBonus)
{
    zeroAllTermsBut({"king", "king_end", "hunt", "run_base"});
    struct Case {
        const char* position;
        int bonus; // late x run_base / 24 with 22 pieces missing
    };
    const Case cases[] = {
        {"B:WK28:B14", 220}, // 28 lies outside the squares 14 can reach
        {"B:WK27:B14", 0},
        {"B:WK32:B14", 0},   // the cone widens towards the crowning row
        {"B:WK17:B14", 0},
        {"B:WK9:B14", 220}, // pieces behind the man do not count
    };
    for (const Case& c : cases) {
        const CheckersPosition position = positionOf(c.position);
        ASSERT_TRUE(setEvalParam("run_base", 0));
        const int without = checkersEvaluate(position);
        ASSERT_TRUE(setEvalParam("run_base", 240));
        EXPECT_EQ(checkersEvaluate(position) - without, c.bonus) << c.position;
    }
}

TEST_F(HandEval, KingDistanceTermStaysInRange)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 2000; ++trial) {
        CheckersPosition position;
        const std::uint32_t occupied = random();
        position.pieces[0] = occupied & random();
        position.pieces[1] = occupied & ~position.pieces[0];
        position.kings = occupied & random();
        for (int side = 0; side < 2; ++side) {
            const int term = kingDistanceTerm(position, side);
            ASSERT_GE(term, -350);
            ASSERT_LE(term, 350);
        }
        // Men on their crowning rows and full boards never reach play, but must not break evaluation.
        (void)checkersEvaluate(position);
    }
}

TEST_F(HandEval, TermsByName)
{
    EXPECT_EQ(evalTermCount(), 74);
    EXPECT_STREQ(evalTermAt(0).name, "king");
    EXPECT_STREQ(evalTermAt(13).name, "ktrap");
    EXPECT_STREQ(evalTermAt(14).name, "mo1");
    EXPECT_EQ(evalTermAt(14).value, &evalTerms.mo[0]);
    EXPECT_STREQ(evalTermAt(73).name, "kp32");
    EXPECT_EQ(evalTermAt(73).value, &evalTerms.kp[31]);
    EXPECT_EQ(evalTermAt(74).name, nullptr);
    EXPECT_EQ(evalTermAt(-1).value, nullptr);

    std::set<std::string> names;
    std::set<int*> values;
    for (int i = 0; i < evalTermCount(); ++i) {
        names.insert(evalTermAt(i).name);
        values.insert(evalTermAt(i).value);
    }
    EXPECT_EQ(names.size(), 74u);
    EXPECT_EQ(values.size(), 74u);

    EXPECT_TRUE(setEvalParam("kp32", 7));
    EXPECT_EQ(evalTerms.kp[31], 7);
    EXPECT_TRUE(setEvalParam("king_end", -9));
    EXPECT_EQ(evalTerms.kingEnd, -9);
    const EvalTerms before = evalTerms;
    EXPECT_FALSE(setEvalParam("kp33", 1));
    EXPECT_FALSE(setEvalParam("mo0", 1));
    EXPECT_FALSE(setEvalParam("", 1));
    EXPECT_EQ(std::memcmp(&before, &evalTerms, sizeof before), 0);
}
