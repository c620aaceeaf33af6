#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

namespace {
class CheckersMovegen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCheckersTables(); }
};

CheckersPosition positionOf(const std::string& text)
{
    CheckersPosition position;
    EXPECT_TRUE(checkersParseFen(position, text)) << text;
    return position;
}

std::vector<std::string> moveTexts(const CheckersPosition& position)
{
    CheckersMove moves[checkersMaxMoves];
    CapturePath paths[checkersMaxMoves];
    const int count = checkersGenerateMoves(position, moves, paths);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        char text[100];
        checkersMoveText(moves[i], &paths[i], text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}
} // namespace

TEST_F(CheckersMovegen, PerftFromTheInitialPositionMatchesPublishedCounts)
{
    const std::uint64_t published[] = {7, 49, 302, 1469, 7361, 36768, 179740};
    CheckersPosition start;
    checkersInitialPosition(start);
    EXPECT_EQ(checkersPerft(start, 0), 1u);
    for (int depth = 1; depth <= 7; ++depth) EXPECT_EQ(checkersPerft(start, depth), published[depth - 1]) << depth;
}

// Counts from an independent reference mover: kings of both sides, multi-jumps and crowning.
TEST_F(CheckersMovegen, PerftOfPositionsWithKingsMatchesReference)
{
    struct Case {
        const char* text;
        std::vector<std::uint64_t> counts;
    };
    const Case cases[] = {
        {"W:WK3,11,K22,25,29:B6,10,K19,23,K30", {8, 17, 118, 824, 4540, 33139}},
        {"B:WK1,K2,14,15,22,23:BK18,K27,9,5", {2, 16, 49, 207, 1360, 6292}},
    };
    for (const Case& c : cases) {
        const CheckersPosition position = positionOf(c.text);
        for (std::size_t depth = 1; depth <= c.counts.size(); ++depth) {
            EXPECT_EQ(checkersPerft(position, static_cast<int>(depth)), c.counts[depth - 1]) << c.text << " " << depth;
        }
    }
}

TEST_F(CheckersMovegen, GeneratesTheRulesOfPlay)
{
    struct Case {
        const char* what;
        const char* position;
        std::vector<std::string> moves;
    };
    const Case cases[] = {
        {"initial position, plain moves by direction then target",
         "B:W21-32:B1-12",
         {"9-13", "10-14", "11-15", "12-16", "9-14", "10-15", "11-16"}},
        {"king and man, up moves before down moves", "B:W32:BK18,9", {"18-14", "18-15", "9-13", "18-22", "9-14", "18-23"}},
        {"side 1 men move up", "W:W22:B1", {"22-17", "22-18"}},
        {"a jump is compulsory although other pieces could move", "B:W14:B9,1", {"9x18"}},
        {"a multi-jump lists every landing square", "B:W14,23:B9", {"9x18x27"}},
        {"every maximal sequence is a move", "B:W14,22,23:B9", {"9x18x25", "9x18x27"}},
        {"men of side 0 jump only downwards", "B:W14,15,22,23:B18", {"18x25", "18x27"}},
        {"men of side 1 jump only upwards", "W:W18:B14,15,22,23", {"18x9", "18x11"}},
        {"kings jump in all four directions", "B:W14,15,22,23:BK18", {"18x9", "18x11", "18x25", "18x27"}},
        {"a man crowned by a jump stops", "B:W26,27:B22", {"22x31"}},
        {"a king goes on from the same square", "B:W26,27:BK22", {"22x31x24"}},
        {"a side 1 man crowned by a jump stops", "W:W11:B7,6", {"11x2"}},
        {"a side 1 king goes on", "W:WK11:B7,6", {"11x2x9"}},
        // Both directions around the ring take the same pieces to the same end: one move. The
        // captured pieces stay, so the king cannot jump the first one again and go round once more.
        {"a king's loop ends on its starting square", "B:W15,16,23,24:BK18", {"18x11x20x27x18"}},
        {"same ends, different pieces taken: two moves", "B:W14,15,22,23:B10", {"10x17x26", "10x19x26"}},
        {"a side without pieces has no moves", "B:W21:B", {}},
        {"a blocked side has no moves", "W:W5:BK1,6,9", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(moveTexts(positionOf(c.position)), c.moves) << c.what;
}

TEST_F(CheckersMovegen, MovesCarryCapturedSetsAndEndsAndPathsMatchTheirTargets)
{
    const CheckersPosition position = positionOf("B:W15,16,23,24:BK18");
    CheckersMove moves[checkersMaxMoves];
    CapturePath paths[checkersMaxMoves];
    ASSERT_EQ(checkersGenerateMoves(position, moves, paths), 1);
    EXPECT_EQ(moves[0].from, 17);
    EXPECT_EQ(moves[0].to, 17);
    EXPECT_EQ(moves[0].captured, (1u << 14) | (1u << 15) | (1u << 22) | (1u << 23));
    ASSERT_EQ(paths[0].count, 4);
    EXPECT_EQ(paths[0].squares[3], moves[0].to);

    // The generator gives the same moves without paths.
    CheckersMove withoutPaths[checkersMaxMoves];
    ASSERT_EQ(checkersGenerateMoves(position, withoutPaths, nullptr), 1);
    EXPECT_EQ(packCheckersMove(withoutPaths[0]), packCheckersMove(moves[0]));
}

TEST_F(CheckersMovegen, MakingAJumpRemovesThePiecesAndCrowns)
{
    CheckersPosition position = positionOf("B:WK26,27:B22");
    CheckersMove move;
    ASSERT_TRUE(checkersParseMove(position, "22x31", move));
    EXPECT_TRUE(checkersMakeMove(position, move));
    char text[300];
    checkersWriteFen(position, text, sizeof text);
    EXPECT_STREQ(text, "W:W27:BK31");
    EXPECT_EQ(position.hash, checkersHash(position));
}

TEST_F(CheckersMovegen, OnlyPlainKingMovesAreReversible)
{
    struct Case {
        const char* position;
        const char* move;
        bool irreversible;
    };
    const Case cases[] = {
        {"B:W32:BK18", "18-14", false},
        {"W:WK14:B1", "14-18", false},
        {"B:W32:B18", "18-22", true},
        {"W:W14:B1", "14-9", true},
        {"B:W14:BK18", "18x9", true},
        {"B:W14:B9", "9x18", true},
    };
    for (const Case& c : cases) {
        CheckersPosition position = positionOf(c.position);
        CheckersMove move;
        ASSERT_TRUE(checkersParseMove(position, c.move, move)) << c.move;
        EXPECT_EQ(checkersMakeMove(position, move), c.irreversible) << c.position << " " << c.move;
    }
}

TEST_F(CheckersMovegen, CaptureDetectionAndMobility)
{
    struct Case {
        const char* position;
        int mobility[2];
        bool capture[2];
    };
    const Case cases[] = {
        {"B:W21-32:B1-12", {7, 7}, {false, false}},
        // Mobility counts plain moves even when a jump is compulsory.
        {"B:W14:B9,1", {3, 1}, {true, true}},
        {"B:W14,15,22,23:BK18", {0, 6}, {true, false}},
        {"W:WK3,11,K22,25,29:B6,10,K19,23,K30", {9, 8}, {true, false}},
        // A piece on the edge cannot be jumped.
        {"B:W5:BK1", {1, 0}, {false, false}},
        {"B:W:B", {0, 0}, {false, false}},
    };
    for (const Case& c : cases) {
        const CheckersPosition position = positionOf(c.position);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(checkersMobility(position, side), c.mobility[side]) << c.position << " side " << side;
            EXPECT_EQ(checkersHasCapture(position, side), c.capture[side]) << c.position << " side " << side;
        }
    }
}

TEST_F(CheckersMovegen, GenerationStopsAtTheCapacity)
{
    // 49 plain moves: every diagonal between an odd row of kings and an empty even row.
    const CheckersPosition plain = positionOf("B:W:BK5-8,K13-16,K21-24,K29-32");
    CheckersMove all[checkersMaxMoves];
    EXPECT_EQ(checkersGenerateMoves(plain, all, nullptr), 49);

    const CheckersPosition jumps = positionOf("B:W14,15,22,23:BK18,10");
    CheckersMove jumpList[checkersMaxMoves];
    const int jumpCount = checkersGenerateMoves(jumps, jumpList, nullptr);
    ASSERT_GT(jumpCount, 3);

    for (const CheckersPosition* position : {&plain, &jumps}) {
        const int full = checkersGenerateMoves(*position, all, nullptr);
        for (int capacity : {0, 1, 3}) {
            // Exactly sized arrays: the sanitizer build catches a write past the end.
            std::vector<CheckersMove> moves(static_cast<std::size_t>(capacity));
            std::vector<CapturePath> paths(static_cast<std::size_t>(capacity));
            const int count = checkersGenerateMovesUpTo(*position, moves.data(), paths.data(), capacity);
            ASSERT_EQ(count, capacity);
            for (int i = 0; i < count; ++i) EXPECT_EQ(packCheckersMove(moves[i]), packCheckersMove(all[i]));
        }
        EXPECT_EQ(checkersGenerateMovesUpTo(*position, all, nullptr, 1000), full);
    }
}
