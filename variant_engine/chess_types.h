// Squares, pieces, moves and bitboards of the chess rules.
// Squares count from a1 = 0 along the ranks to h8 = 63; bit n of a bitboard is square n.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

using Bitboard = std::uint64_t;

enum PieceType : int { Pawn = 0, Knight, Bishop, Rook, Queen, King };

// Pieces 0..5 are White's pawn..king, 6..11 Black's; 12 marks an empty square.
constexpr int noPiece = 12;
constexpr int makePiece(int side, int type) { return side * 6 + type; }
constexpr int pieceSide(int piece) { return piece / 6; }
constexpr int pieceType(int piece) { return piece % 6; }

constexpr int fileOf(int square) { return square & 7; }
constexpr int rankOf(int square) { return square >> 3; }
constexpr int makeSquare(int file, int rank) { return rank * 8 + file; }
constexpr Bitboard bitOf(int square) { return Bitboard{1} << square; }

constexpr Bitboard rank1 = 0xFFull;
constexpr Bitboard rank8 = rank1 << 56;
constexpr Bitboard fileA = 0x0101010101010101ull;
constexpr Bitboard darkSquares = 0xAA55AA55AA55AA55ull; // a1 is dark

inline int lowestSquare(Bitboard b) { return std::countr_zero(b); }
inline int popLowest(Bitboard& b)
{
    const int square = std::countr_zero(b);
    b &= b - 1;
    return square;
}

// A move in 16 bits: from (0..5), to (6..11), kind (12..15).
using ChessMove = std::uint16_t;

enum MoveKind : int {
    Quiet = 0,
    DoublePush = 1,
    CastleShort = 2,
    CastleLong = 3,
    EnPassant = 4,
    PromoteKnight = 8, // promotion kinds are 8 + (piece type - Knight)
    PromoteBishop = 9,
    PromoteRook = 10,
    PromoteQueen = 11,
};

constexpr ChessMove makeMove(int from, int to, int kind = Quiet)
{
    return static_cast<ChessMove>(from | (to << 6) | (kind << 12));
}
constexpr int moveFrom(ChessMove m) { return m & 63; }
constexpr int moveTo(ChessMove m) { return (m >> 6) & 63; }
constexpr int moveKind(ChessMove m) { return m >> 12; }
constexpr bool isPromotion(ChessMove m) { return (m >> 12) >= PromoteKnight; }
constexpr int promotionType(ChessMove m) { return Knight + ((m >> 12) - PromoteKnight); }

// The most legal moves of any position readChessFen accepts, however many queens it holds and
// whether or not a game can reach it. Count each move by its target square and the line it
// arrives on. Every move but a knight's (castling, en passant and double pushes too) runs along
// one of the 8 queen lines and is made by the first piece on it, so a (target, line) pair holds
// at most one move, four for a promotion. The board has 420 such pairs (3 at a corner, 5 on an
// edge, 8 inside); no move targets a square of ours, and a knight never has more jumps than its
// square has lines, nor our king's square fewer than 3 lines. At most 22 pawn moves promote
// (8 pushes, 14 captures), each adding 3: 420 - 3 + 22 x 3 = 483.
constexpr int maxMoves = 483;

struct MoveList {
    std::array<ChessMove, maxMoves> moves;
    int count = 0;
};

// Castling rights as FEN letters K, Q, k, q.
enum CastlingRight : unsigned { WhiteShort = 1, WhiteLong = 2, BlackShort = 4, BlackLong = 8 };
