// A shogi position: board, pieces in hand, and the making of moves on it.
#pragma once

#include "variant_engine/shogi_types.h"

#include <array>
#include <cstdint>

namespace shogi {

struct Position {
    std::array<std::uint8_t, squareCount> board{}; // piece on each square, noPiece when empty
    std::array<std::array<std::uint8_t, handTypeCount>, 2> hand{};
    std::array<int, 2> kingSquare{-1, -1};
    int sideToMove = 0;
    int halfmoveClock = 0;  // plies since the last capture
    int fullmoveNumber = 1; // grows after each move of the second side
    std::uint64_t key = 0;  // Zobrist key of board, hands and side to move
};

// Directions N, NE, E, SE, S, SW, W, NW; north is towards the second side.
constexpr int directionCount = 8;
constexpr int oppositeDirection(int d) { return (d + 4) & 7; }

// The adjacent square in a direction, -1 off the board.
int neighbourSquare(int square, int direction);
// The direction from a to b when they share a line, else -1.
int directionBetween(int a, int b);

// Directions a piece steps one square in, and directions it slides in, as bit sets.
unsigned stepDirections(int piece);
unsigned slideDirections(int piece);
// Knight targets from a square for a side (-1 where off the board).
const std::array<int, 2>& knightTargets(int side, int square);

Position emptyPosition();

void putPiece(Position& p, int piece, int square);
void addToHand(Position& p, int side, int type);

// Whether a piece of side attacks square. The square `ignored` counts as empty, so that a
// king's own square does not shield the squares behind it.
bool squareAttacked(const Position& p, int square, int side, int ignored = -1);

inline bool sideInCheck(const Position& p, int side)
{
    return squareAttacked(p, p.kingSquare[side], side ^ 1);
}

// Plays a move that is legal in p.
void applyMove(Position& p, Move move);

std::uint64_t zobristKeyOf(const Position& p);

} // namespace shogi
