#include "variant_engine/chess_position.h"

namespace {

constexpr std::uint64_t splitMix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct ZobristNumbers {
    std::array<std::array<std::uint64_t, 64>, 12> piece{};
    std::array<std::uint64_t, 16> castling{};
    std::array<std::uint64_t, 8> enPassant{};
    std::uint64_t blackToMove = 0;
};

constexpr ZobristNumbers makeZobrist()
{
    ZobristNumbers z{};
    std::uint64_t state = 0x70766E72696E2021ull;
    for (auto& squares : z.piece)
        for (auto& number : squares) number = splitMix(state);
    for (auto& number : z.castling) number = splitMix(state);
    for (auto& number : z.enPassant) number = splitMix(state);
    z.blackToMove = splitMix(state);
    return z;
}

constexpr ZobristNumbers zobrist = makeZobrist();

// Rights that survive a move touching the square: moving the king or a rook, or capturing a rook.
constexpr std::array<unsigned, 64> makeRightsKept()
{
    std::array<unsigned, 64> kept{};
    for (unsigned& k : kept) k = 15;
    kept[makeSquare(4, 0)] = 15 & ~(WhiteShort | WhiteLong);
    kept[makeSquare(7, 0)] = 15 & ~WhiteShort;
    kept[makeSquare(0, 0)] = 15 & ~WhiteLong;
    kept[makeSquare(4, 7)] = 15 & ~(BlackShort | BlackLong);
    kept[makeSquare(7, 7)] = 15 & ~BlackShort;
    kept[makeSquare(0, 7)] = 15 & ~BlackLong;
    return kept;
}

constexpr std::array<unsigned, 64> rightsKept = makeRightsKept();

void removePiece(ChessPosition& p, int square)
{
    const int piece = p.board[square];
    const Bitboard bit = bitOf(square);
    p.byType[pieceType(piece)] ^= bit;
    p.bySide[pieceSide(piece)] ^= bit;
    p.board[square] = noPiece;
    p.key ^= zobrist.piece[piece][square];
}

void movePiece(ChessPosition& p, int from, int to)
{
    const int piece = p.board[from];
    const Bitboard both = bitOf(from) | bitOf(to);
    p.byType[pieceType(piece)] ^= both;
    p.bySide[pieceSide(piece)] ^= both;
    p.board[from] = noPiece;
    p.board[to] = static_cast<std::uint8_t>(piece);
    p.key ^= zobrist.piece[piece][from] ^ zobrist.piece[piece][to];
}

} // namespace

ChessPosition emptyChessPosition()
{
    ChessPosition p;
    p.board.fill(noPiece);
    return p;
}

void putPiece(ChessPosition& p, int piece, int square)
{
    const Bitboard bit = bitOf(square);
    p.byType[pieceType(piece)] |= bit;
    p.bySide[pieceSide(piece)] |= bit;
    p.board[square] = static_cast<std::uint8_t>(piece);
    p.key ^= zobrist.piece[piece][square];
}

void applyMove(ChessPosition& p, ChessMove move)
{
    const int us = p.sideToMove;
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int kind = moveKind(move);
    const int mover = pieceType(p.board[from]);

    p.epSquare = -1;
    bool irreversible = mover == Pawn;

    if (kind == EnPassant) {
        removePiece(p, us == 0 ? to - 8 : to + 8);
    } else if (p.board[to] != noPiece) {
        removePiece(p, to);
        irreversible = true;
    }

    movePiece(p, from, to);

    if (kind == CastleShort) {
        movePiece(p, to + 1, to - 1);
    } else if (kind == CastleLong) {
        movePiece(p, to - 2, to + 1);
    } else if (isPromotion(move)) {
        removePiece(p, to);
        putPiece(p, makePiece(us, promotionType(move)), to);
    } else if (kind == DoublePush) {
        // Recorded only when an enemy pawn could take it; whether that capture is legal is asked later.
        const int passed = (from + to) / 2;
        if (pawnAttacks(us, passed) & piecesOf(p, us ^ 1, Pawn)) p.epSquare = passed;
    }

    const unsigned rights = p.castling & rightsKept[from] & rightsKept[to];
    p.key ^= zobrist.castling[p.castling] ^ zobrist.castling[rights];
    p.castling = rights;

    p.halfmoveClock = irreversible ? 0 : p.halfmoveClock + 1;
    if (us == 1) ++p.fullmoveNumber;
    p.sideToMove = us ^ 1;
    p.key ^= zobrist.blackToMove;
}

std::uint64_t zobristEnPassant(int file) { return zobrist.enPassant[file]; }

std::uint64_t zobristKeyOf(const ChessPosition& p)
{
    std::uint64_t key = zobrist.castling[p.castling];
    if (p.sideToMove == 1) key ^= zobrist.blackToMove;
    for (int square = 0; square < 64; ++square) {
        if (p.board[square] != noPiece) key ^= zobrist.piece[p.board[square]][square];
    }
    return key;
}
