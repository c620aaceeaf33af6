#include "variant_engine/chess_movegen.h"

#include <cassert>

namespace {

void addMove(MoveList& list, int from, int to, int kind)
{
    assert(list.count < maxMoves); // maxMoves bounds every position the reader accepts
    list.moves[list.count++] = makeMove(from, to, kind);
}

void addPromotions(MoveList& list, int from, int to)
{
    addMove(list, from, to, PromoteQueen);
    addMove(list, from, to, PromoteRook);
    addMove(list, from, to, PromoteBishop);
    addMove(list, from, to, PromoteKnight);
}

// Own pieces standing alone between our king and an enemy slider aimed at it.
Bitboard pinnedPieces(const ChessPosition& p, int us, int king)
{
    const int them = us ^ 1;
    const Bitboard occupied = occupiedSquares(p);
    Bitboard snipers = (rookAttacks(king, 0) & (piecesOf(p, them, Rook) | piecesOf(p, them, Queen))) |
                       (bishopAttacks(king, 0) & (piecesOf(p, them, Bishop) | piecesOf(p, them, Queen)));
    Bitboard pinned = 0;
    while (snipers) {
        const Bitboard between = betweenSquares(king, popLowest(snipers)) & occupied;
        if (between && !(between & (between - 1))) pinned |= between & p.bySide[us];
    }
    return pinned;
}

// The capture is simulated on the occupancy: it removes two pawns from their lines at once,
// which no pin test sees.
bool enPassantIsSafe(const ChessPosition& p, int from, int king)
{
    const int us = p.sideToMove;
    const int captured = us == 0 ? p.epSquare - 8 : p.epSquare + 8;
    const Bitboard occupied = (occupiedSquares(p) ^ bitOf(from) ^ bitOf(captured)) | bitOf(p.epSquare);
    return !(attackersTo(p, king, occupied) & p.bySide[us ^ 1] & ~bitOf(captured));
}

bool squareAttackedBy(const ChessPosition& p, int square, int side, Bitboard occupied)
{
    return (attackersTo(p, square, occupied) & p.bySide[side]) != 0;
}

// Moves of one piece type from every square it occupies, kept inside target and off pin lines.
void addPieceMoves(const ChessPosition& p, MoveList& list, int type, Bitboard target, Bitboard pinned, int king)
{
    const int us = p.sideToMove;
    const Bitboard occupied = occupiedSquares(p);
    Bitboard pieces = piecesOf(p, us, type);
    while (pieces) {
        const int from = popLowest(pieces);
        Bitboard targets = type == Knight   ? knightAttacks(from)
                           : type == Bishop ? bishopAttacks(from, occupied)
                           : type == Rook   ? rookAttacks(from, occupied)
                                            : bishopAttacks(from, occupied) | rookAttacks(from, occupied);
        targets &= target;
        if (pinned & bitOf(from)) targets &= lineThrough(king, from);
        while (targets) addMove(list, from, popLowest(targets), Quiet);
    }
}

void addPawnMoves(const ChessPosition& p, MoveList& list, Bitboard target, Bitboard pinned, int king)
{
    const int us = p.sideToMove;
    const int up = us == 0 ? 8 : -8;
    const Bitboard empty = ~occupiedSquares(p);
    const Bitboard enemies = p.bySide[us ^ 1];
    const Bitboard lastRank = us == 0 ? rank8 : rank1;
    const Bitboard thirdRank = us == 0 ? rank1 << 16 : rank1 << 40;
    const Bitboard pawns = piecesOf(p, us, Pawn);
    auto forward = [us](Bitboard b) { return us == 0 ? b << 8 : b >> 8; };
    auto allowed = [&](int from, int to) {
        return !(pinned & bitOf(from)) || (lineThrough(king, from) & bitOf(to));
    };

    const Bitboard single = forward(pawns) & empty;
    Bitboard pushes = single & ~lastRank & target;
    while (pushes) {
        const int to = popLowest(pushes);
        if (allowed(to - up, to)) addMove(list, to - up, to, Quiet);
    }
    Bitboard doubles = forward(single & thirdRank) & empty & target;
    while (doubles) {
        const int to = popLowest(doubles);
        if (allowed(to - 2 * up, to)) addMove(list, to - 2 * up, to, DoublePush);
    }
    Bitboard promotionPushes = single & lastRank & target;
    while (promotionPushes) {
        const int to = popLowest(promotionPushes);
        if (allowed(to - up, to)) addPromotions(list, to - up, to);
    }

    Bitboard capturers = pawns;
    while (capturers) {
        const int from = popLowest(capturers);
        Bitboard captures = pawnAttacks(us, from) & enemies & target;
        while (captures) {
            const int to = popLowest(captures);
            if (!allowed(from, to)) continue;
            if (bitOf(to) & lastRank) {
                addPromotions(list, from, to);
            } else {
                addMove(list, from, to, Quiet);
            }
        }
    }

    if (p.epSquare >= 0) {
        Bitboard takers = pawnAttacks(us ^ 1, p.epSquare) & pawns;
        while (takers) {
            const int from = popLowest(takers);
            if (enPassantIsSafe(p, from, king)) addMove(list, from, p.epSquare, EnPassant);
        }
    }
}

void addKingMoves(const ChessPosition& p, MoveList& list, int king, bool inCheck)
{
    const int us = p.sideToMove;
    const int them = us ^ 1;
    // Without the king on the board a slider's attack runs through the square it leaves.
    const Bitboard withoutKing = occupiedSquares(p) ^ bitOf(king);
    Bitboard targets = kingAttacks(king) & ~p.bySide[us];
    while (targets) {
        const int to = popLowest(targets);
        if (!squareAttackedBy(p, to, them, withoutKing)) addMove(list, king, to, Quiet);
    }
    if (inCheck) return;

    const Bitboard occupied = occupiedSquares(p);
    const int base = us == 0 ? 0 : 56;
    const unsigned shortRight = us == 0 ? WhiteShort : BlackShort;
    const unsigned longRight = us == 0 ? WhiteLong : BlackLong;
    if ((p.castling & shortRight) && !(occupied & (bitOf(base + 5) | bitOf(base + 6))) &&
        !squareAttackedBy(p, base + 5, them, occupied) && !squareAttackedBy(p, base + 6, them, occupied)) {
        addMove(list, base + 4, base + 6, CastleShort);
    }
    if ((p.castling & longRight) && !(occupied & (bitOf(base + 1) | bitOf(base + 2) | bitOf(base + 3))) &&
        !squareAttackedBy(p, base + 3, them, occupied) && !squareAttackedBy(p, base + 2, them, occupied)) {
        addMove(list, base + 4, base + 2, CastleLong);
    }
}

} // namespace

void generateLegalMoves(const ChessPosition& p, MoveList& list)
{
    list.count = 0;
    const int us = p.sideToMove;
    const int king = kingSquare(p, us);
    const Bitboard checkers = checkersOf(p);

    // In double check only the king may move.
    if (!checkers || !(checkers & (checkers - 1))) {
        const Bitboard target =
            (checkers ? betweenSquares(king, lowestSquare(checkers)) | checkers : ~Bitboard{0}) & ~p.bySide[us];
        const Bitboard pinned = pinnedPieces(p, us, king);
        addPawnMoves(p, list, target, pinned, king);
        for (int type : {Knight, Bishop, Rook, Queen}) addPieceMoves(p, list, type, target, pinned, king);
    }
    addKingMoves(p, list, king, checkers != 0);
}

bool enPassantCaptureLegal(const ChessPosition& p)
{
    if (p.epSquare < 0) return false;
    const int king = kingSquare(p, p.sideToMove);
    Bitboard takers = pawnAttacks(p.sideToMove ^ 1, p.epSquare) & piecesOf(p, p.sideToMove, Pawn);
    while (takers) {
        if (enPassantIsSafe(p, popLowest(takers), king)) return true;
    }
    return false;
}

std::uint64_t perft(const ChessPosition& p, int depth)
{
    if (depth <= 0) return 1;
    MoveList list;
    generateLegalMoves(p, list);
    if (depth == 1) return static_cast<std::uint64_t>(list.count);
    std::uint64_t leaves = 0;
    for (int i = 0; i < list.count; ++i) {
        ChessPosition next = p;
        applyMove(next, list.moves[i]);
        leaves += perft(next, depth - 1);
    }
    return leaves;
}
