// Squares, pieces and moves of the shogi rules.
// Squares count from a1 = 0 (the first side's bottom-left corner) along the ranks to i9 = 80:
// square = rank * 9 + file, file 0 = 'a', rank 0 = '1'.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace shogi {

constexpr int squareCount = 81;
constexpr int fileOf(int square) { return square % 9; }
constexpr int rankOf(int square) { return square / 9; }
constexpr int makeSquare(int file, int rank) { return rank * 9 + file; }

// Promoted types sit 8 above their base for the small pieces; horse and dragon follow.
enum PieceType : int {
    Pawn = 0,
    Lance,
    Knight,
    Silver,
    Gold,
    Bishop,
    Rook,
    King,
    ProPawn,
    ProLance,
    ProKnight,
    ProSilver,
    Horse,
    Dragon,
};
constexpr int pieceTypeCount = 14;
// Pawn..Rook can be held in hand; their type is the hand index.
constexpr int handTypeCount = 7;

constexpr bool canPromote(int type) { return type < Gold || type == Bishop || type == Rook; }
constexpr int promotedType(int type) { return type < Gold ? type + 8 : type == Bishop ? Horse : Dragon; }
constexpr int baseType(int type)
{
    return type >= ProPawn && type <= ProSilver ? type - 8 : type == Horse ? Bishop : type == Dragon ? Rook : type;
}
constexpr bool isPromoted(int type) { return type >= ProPawn; }

// A piece is its type with the side in bit 4; noPiece marks an empty square.
constexpr std::uint8_t noPiece = 0xFF;
constexpr std::uint8_t makePiece(int side, int type) { return static_cast<std::uint8_t>(side << 4 | type); }
constexpr int pieceSide(int piece) { return piece >> 4; }
constexpr int pieceType(int piece) { return piece & 15; }

// The last rank of a side, the one it promotes on most deeply; its zone is the last three ranks.
constexpr int relativeRank(int side, int square) { return side == 0 ? rankOf(square) : 8 - rankOf(square); }
constexpr bool inPromotionZone(int side, int square) { return relativeRank(side, square) >= 6; }

// Ranks ahead of a piece of this type that still let it move again: a pawn or lance needs one,
// a knight two.
constexpr int ranksNeededAhead(int type) { return type == Pawn || type == Lance ? 1 : type == Knight ? 2 : 0; }
constexpr bool hasFutureMove(int side, int type, int square)
{
    return relativeRank(side, square) + ranksNeededAhead(type) <= 8;
}

// A move in 16 bits: from (0..6, a square, or dropBase + hand type for a drop), to (7..13),
// promotion (14).
using Move = std::uint16_t;
constexpr int dropBase = squareCount;
constexpr Move makeMove(int from, int to, bool promote = false)
{
    return static_cast<Move>(from | to << 7 | (promote ? 1 << 14 : 0));
}
constexpr Move makeDrop(int type, int to) { return makeMove(dropBase + type, to); }
constexpr int moveFrom(Move m) { return m & 127; }
constexpr int moveTo(Move m) { return (m >> 7) & 127; }
constexpr bool isPromotion(Move m) { return (m >> 14) & 1; }
constexpr bool isDrop(Move m) { return moveFrom(m) >= dropBase; }
constexpr int dropType(Move m) { return moveFrom(m) - dropBase; }

// The most legal moves of any position readPositionText accepts: at most 7 drops on each empty
// square, of which there are 80 less one per piece of ours on the board, plus those pieces'
// moves. On an empty board a rook has at most 32 moves (16 targets, with and without promotion),
// a bishop 24, a silver or a lance 10, the king 8, and every other piece 7 or fewer, so only the
// first four kinds gain on the drops their squares take: 80 x 7 + 1 (king) + 2 x 25 (rooks)
// + 2 x 17 (bishops) + 4 x 3 (silvers) + 4 x 3 (lances) = 669.
constexpr int maxMoves = 669;

struct MoveList {
    std::array<Move, maxMoves> moves;
    int count = 0;
};

} // namespace shogi
