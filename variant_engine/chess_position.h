// A chess position and the making of moves on it.
#pragma once

#include "variant_engine/chess_attacks.h"
#include "variant_engine/chess_types.h"

#include <array>
#include <cstdint>

struct ChessPosition {
    std::array<Bitboard, 6> byType{};  // both sides' pieces of each type
    std::array<Bitboard, 2> bySide{};
    std::array<std::uint8_t, 64> board{}; // piece on each square, noPiece when empty
    int sideToMove = 0;
    unsigned castling = 0;  // CastlingRight bits
    int epSquare = -1;      // square passed by the last double push when an enemy pawn stood beside it
    int halfmoveClock = 0;
    int fullmoveNumber = 1;
    std::uint64_t key = 0;  // Zobrist key of placement, side and castling rights
};

inline Bitboard occupiedSquares(const ChessPosition& p) { return p.bySide[0] | p.bySide[1]; }
inline Bitboard piecesOf(const ChessPosition& p, int side, int type) { return p.byType[type] & p.bySide[side]; }
inline int kingSquare(const ChessPosition& p, int side) { return lowestSquare(piecesOf(p, side, King)); }

// Pieces of either side that attack square, with the given occupancy for the sliders.
inline Bitboard attackersTo(const ChessPosition& p, int square, Bitboard occupied)
{
    const Bitboard rooks = p.byType[Rook] | p.byType[Queen];
    const Bitboard bishops = p.byType[Bishop] | p.byType[Queen];
    return (pawnAttacks(1, square) & piecesOf(p, 0, Pawn)) | (pawnAttacks(0, square) & piecesOf(p, 1, Pawn)) |
           (knightAttacks(square) & p.byType[Knight]) | (kingAttacks(square) & p.byType[King]) |
           (rookAttacks(square, occupied) & rooks) | (bishopAttacks(square, occupied) & bishops);
}

inline Bitboard checkersOf(const ChessPosition& p)
{
    return attackersTo(p, kingSquare(p, p.sideToMove), occupiedSquares(p)) & p.bySide[p.sideToMove ^ 1];
}

inline bool sideInCheck(const ChessPosition& p, int side)
{
    return (attackersTo(p, kingSquare(p, side), occupiedSquares(p)) & p.bySide[side ^ 1]) != 0;
}

// An empty board, White to move, no rights.
ChessPosition emptyChessPosition();

void putPiece(ChessPosition& p, int piece, int square);

// Plays a move that is legal in p.
void applyMove(ChessPosition& p, ChessMove move);

// Zobrist numbers, exposed so that the repetition key can add the en-passant file.
std::uint64_t zobristEnPassant(int file);
std::uint64_t zobristKeyOf(const ChessPosition& p);
