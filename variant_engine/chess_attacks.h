// Attack sets of the chess pieces, from tables built at compile time.
#pragma once

#include "variant_engine/chess_types.h"

#include <array>

using SquareTable = std::array<Bitboard, 64>;
using SquarePairTable = std::array<std::array<Bitboard, 64>, 64>;

extern const SquareTable knightAttackTable;
extern const SquareTable kingAttackTable;
extern const std::array<SquareTable, 2> pawnAttackTable; // by the attacking pawn's side
extern const std::array<SquareTable, 8> rayTable;        // N, NE, E, NW (growing), S, SW, W, SE
extern const SquarePairTable betweenTable;               // squares strictly between two aligned squares
extern const SquarePairTable lineTable;                  // the whole line through two aligned squares

inline Bitboard knightAttacks(int square) { return knightAttackTable[square]; }
inline Bitboard kingAttacks(int square) { return kingAttackTable[square]; }
inline Bitboard pawnAttacks(int side, int square) { return pawnAttackTable[side][square]; }
inline Bitboard betweenSquares(int a, int b) { return betweenTable[a][b]; }
inline Bitboard lineThrough(int a, int b) { return lineTable[a][b]; }

namespace chess_detail {
// Rays 0..3 grow towards higher squares, so their nearest blocker is the lowest bit.
inline Bitboard slide(int direction, int square, Bitboard occupied)
{
    const Bitboard ray = rayTable[direction][square];
    const Bitboard blockers = ray & occupied;
    if (!blockers) return ray;
    const int nearest = direction < 4 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
    return ray ^ rayTable[direction][nearest];
}
} // namespace chess_detail

inline Bitboard rookAttacks(int square, Bitboard occupied)
{
    using chess_detail::slide;
    return slide(0, square, occupied) | slide(2, square, occupied) | slide(4, square, occupied) |
           slide(6, square, occupied);
}

inline Bitboard bishopAttacks(int square, Bitboard occupied)
{
    using chess_detail::slide;
    return slide(1, square, occupied) | slide(3, square, occupied) | slide(5, square, occupied) |
           slide(7, square, occupied);
}
