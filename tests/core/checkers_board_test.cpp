#include <gtest/gtest.h>

#include <random>

#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/checkers_text.h"

namespace {
class CheckersBoard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initCheckersTables(); }
};
} // namespace

TEST_F(CheckersBoard, NeighboursFollowTheSquareLayout)
{
    struct Case {
        int square; // PDN number
        int neighbours[4]; // PDN numbers, 0 for the edge
    };
    const Case cases[] = {
        {1, {0, 0, 5, 6}}, {5, {0, 1, 0, 9}},     {6, {1, 2, 9, 10}},
        {4, {0, 0, 8, 0}}, {32, {27, 28, 0, 0}}, {29, {0, 25, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int d = 0; d < 4; ++d) EXPECT_EQ(checkersNeighbours[c.square - 1][d] + 1, c.neighbours[d]) << c.square << " " << d;
    }
    // The board-string cell of a square: (2i + ((i / 4) mod 2)) XOR 1.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(checkersRow(i) * 8 + checkersColumn(i), (2 * i + (i / 4) % 2) ^ 1) << i;
        for (int d = 0; d < 4; ++d) {
            const int next = checkersNeighbours[i][d];
            if (next >= 0) {
                EXPECT_EQ(checkersNeighbours[next][3 - d], i);
            }
        }
    }
}

// Stored hashes (books) depend on the exact key sequence.
TEST_F(CheckersBoard, HashKeysAreTheFixedSequence)
{
    EXPECT_TRUE(checkersTablesReady.load());
    EXPECT_EQ(checkersZobrist[0], 0x6E789E6AA1B965F4ull);

    CheckersPosition position;
    checkersInitialPosition(position);
    std::uint64_t expected = 0;
    for (int i = 0; i < 12; ++i) expected ^= checkersZobrist[i] ^ checkersZobrist[64 + 20 + i];
    EXPECT_EQ(position.hash, expected);

    position.sideToMove = 1;
    EXPECT_EQ(checkersHash(position), expected ^ checkersSideKey);
    position.sideToMove = 0;
    position.kings = 1u;
    EXPECT_EQ(checkersHash(position), expected ^ checkersZobrist[0] ^ checkersZobrist[32]);
}

TEST_F(CheckersBoard, IncrementalHashEqualsHashFromScratchThroughRandomGames)
{
    std::mt19937 random(2024);
    int crownings = 0;
    int kingsCaptured = 0;
    int kingMoves = 0;
    for (int game = 0; game < 200; ++game) {
        CheckersPosition position;
        checkersInitialPosition(position);
        for (int ply = 0; ply < 200; ++ply) {
            CheckersMove moves[checkersMaxMoves];
            const int count = checkersGenerateMoves(position, moves, nullptr);
            if (count == 0) break;
            const CheckersMove move = moves[random() % count];
            const std::uint32_t kingsBefore = position.kings;
            if (kingsBefore & (1u << move.from)) ++kingMoves;
            if (kingsBefore & move.captured) ++kingsCaptured;
            checkersMakeMove(position, move);
            if (!(kingsBefore & (1u << move.from)) && (position.kings & (1u << move.to))) ++crownings;
            ASSERT_EQ(position.hash, checkersHash(position)) << "game " << game << " ply " << ply;
            ASSERT_EQ(position.kings & ~(position.pieces[0] | position.pieces[1]), 0u);
            ASSERT_EQ(position.pieces[0] & position.pieces[1], 0u);
        }
    }
    // The games must have reached the cases where the hash update differs.
    EXPECT_GT(crownings, 0);
    EXPECT_GT(kingsCaptured, 0);
    EXPECT_GT(kingMoves, 0);
}

TEST_F(CheckersBoard, PackedMovesKeepTheirFields)
{
    CheckersMove move;
    move.captured = 0x80000001u;
    move.from = 31;
    move.to = 17;
    const std::uint64_t packed = packCheckersMove(move);
    EXPECT_EQ(packed, 0x80000001ull | (31ull << 32) | (17ull << 40));
    const CheckersMove back = unpackCheckersMove(packed);
    EXPECT_EQ(back.captured, move.captured);
    EXPECT_EQ(back.from, move.from);
    EXPECT_EQ(back.to, move.to);
}
