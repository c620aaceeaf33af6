// The attack rule of the chess pieces on a 64-cell board text.
#include <gtest/gtest.h>

#include <string>

#include "core/game_screen_services.h"

namespace {

// Board rows from the top (row 0 = rank 8), 64 cells.
std::string chessBoard(const char* const rows[8])
{
    std::string board;
    for (int r = 0; r < 8; ++r) board += rows[r];
    return board;
}

int cell(const char* square)
{
    return (8 - (square[1] - '0')) * 8 + (square[0] - 'a');
}

TEST(AttacksSquare, EachPieceUpToTheFirstOccupiedCell)
{
    const char* const rows[8] = {
        "....k...", // 8
        "....p...", // 7
        "........", // 6
        "..B.....", // 5  bishop c5
        "R..n...Q", // 4  rook a4, knight d4, queen h4
        "........", // 3
        "....P...", // 2  pawn e2
        "N...K...", // 1  knight a1, king e1
    };
    const std::string board = chessBoard(rows);
    const struct {
        const char* from;
        const char* to;
        bool attacks;
    } cases[] = {
        {"e1", "d2", true},  {"e1", "e2", true},  {"e1", "e3", false}, {"e1", "e1", false},
        {"a1", "b3", true},  {"a1", "c2", true},  {"a1", "c3", false}, {"d4", "e2", true},
        {"e2", "d3", true},  {"e2", "f3", true},  {"e2", "e3", false}, {"e2", "d1", false},
        {"e7", "d6", true},  {"e7", "f6", true},  {"e7", "d8", false},
        {"a4", "d4", true},  {"a4", "e4", false}, {"a4", "a8", true},  {"a4", "a1", true},
        {"a4", "b5", false},
        {"c5", "e7", true},  {"c5", "f8", false}, {"c5", "a3", true},  {"c5", "e3", false},
        {"c5", "d4", true},  {"c5", "c6", false},
        {"h4", "d4", true},  {"h4", "c4", false}, {"h4", "e1", true},  {"h4", "e7", true},
        {"h4", "g6", false},
        {"h4", "a3", false}, // the next cell in memory, not a neighbour on the board
        {"d6", "e7", false}, // an empty cell attacks nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(attacksSquare(board, cell(c.from), cell(c.to)), c.attacks) << c.from << " -> " << c.to;
    }
    EXPECT_FALSE(attacksSquare(board, cell("e1"), 64));
    EXPECT_FALSE(attacksSquare(board, -1, cell("e1")));
    EXPECT_FALSE(attacksSquare("K.", 0, 1));
}
} // namespace
