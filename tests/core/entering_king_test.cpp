#include "core/entering_king.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

char ofSide(char upper, int side)
{
    return side == 0 ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper)));
}

// Side 0's zone is rows 0..2 (cells 0..26); side 1's is its mirror image.
int cellFor(int cell, int side)
{
    return side == 0 ? cell : 80 - cell;
}

// The king on the far row (unless kingInZone is false), the given pieces of side from cell 9
// onwards (rows 1 and 2), and the given hand.
PositionState declaration(int side, const std::string& zonePieces, const std::string& hand, bool kingInZone = true)
{
    PositionState p;
    p.board[cellFor(kingInZone ? 4 : 40, side)] = ofSide('K', side);
    for (std::size_t i = 0; i < zonePieces.size(); ++i) p.board[cellFor(9 + static_cast<int>(i), side)] = ofSide(zonePieces[i], side);
    for (char c : hand) p.hand.push_back(ofSide(c, side));
    return p;
}

TEST(EnteringKing, PointsPiecesAndZone)
{
    // Ten pieces in the zone: rook and bishop (10 points) and eight golds (8 points): 18 points.
    const std::string ten = "RBGGGGGGGG";
    const struct {
        const char* name;
        int side;
        PositionState position;
        bool canDeclare;
    } cases[] = {
        {"sente 28 with the hand", 0, declaration(0, ten, "RB"), true},
        {"sente 27", 0, declaration(0, ten, "RPPPP"), false},
        {"gote 27", 1, declaration(1, ten, "RPPPP"), true},
        {"gote 26", 1, declaration(1, ten, "RPPP"), false},
        {"king outside the zone", 0, declaration(0, ten, "RB", false), false},
        {"nine pieces, points enough", 0, declaration(0, "RBGGGGGGG", "RBRB"), false},
        {"opponent's hand does not count", 0, declaration(0, ten, "rb"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(canDeclareEnteringKing(c.position, c.side), c.canDeclare) << c.name;
}

TEST(EnteringKing, OtherSidesPiecesAndPiecesOutsideTheZoneDoNotCount)
{
    PositionState p = declaration(0, "RBGGGGGGG", "RB"); // nine pieces in the zone
    p.board[27] = 'G';                                    // row 3: outside the zone
    p.board[26] = 'g';                                    // in the zone, but the opponent's
    EXPECT_FALSE(canDeclareEnteringKing(p, 0));
    p.board[26] = 'G';
    EXPECT_TRUE(canDeclareEnteringKing(p, 0));
}

TEST(EnteringKing, NotInCheckNotAfterTheEnd)
{
    PositionState p = declaration(0, "RBGGGGGGGG", "RB");
    ASSERT_TRUE(canDeclareEnteringKing(p, 0));
    p.inCheck = 1;
    EXPECT_FALSE(canDeclareEnteringKing(p, 0));
    p.inCheck = 0;
    p.result = GameResult::Draw;
    EXPECT_FALSE(canDeclareEnteringKing(p, 0));
    p.result = GameResult::Running;
    EXPECT_FALSE(canDeclareEnteringKing(p, 2));
}
} // namespace
