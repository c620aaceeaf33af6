#include "variant_engine/chess_notation.h"

#include "variant_engine/chess_movegen.h"

namespace {

constexpr std::string_view sanPieceLetters = "PNBRQK";
constexpr std::string_view promotionLetters = "nbrq"; // by piece type from Knight

void appendSquare(std::string& out, int square)
{
    out.push_back(static_cast<char>('a' + fileOf(square)));
    out.push_back(static_cast<char>('1' + rankOf(square)));
}

// The origin part that tells move apart from other legal moves of the same piece kind to the same square.
void appendDisambiguation(std::string& out, const ChessPosition& p, const MoveList& legal, ChessMove move)
{
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int piece = p.board[from];
    bool rivals = false;
    bool sameFile = false;
    bool sameRank = false;
    for (int i = 0; i < legal.count; ++i) {
        const int other = moveFrom(legal.moves[i]);
        if (other == from || moveTo(legal.moves[i]) != to || p.board[other] != piece) continue;
        rivals = true;
        sameFile = sameFile || fileOf(other) == fileOf(from);
        sameRank = sameRank || rankOf(other) == rankOf(from);
    }
    if (!rivals) return;
    if (!sameFile) {
        out.push_back(static_cast<char>('a' + fileOf(from)));
    } else if (!sameRank) {
        out.push_back(static_cast<char>('1' + rankOf(from)));
    } else {
        appendSquare(out, from);
    }
}

} // namespace

void appendMoveId(std::string& out, ChessMove move)
{
    appendSquare(out, moveFrom(move));
    appendSquare(out, moveTo(move));
    if (isPromotion(move)) out.push_back(promotionLetters[promotionType(move) - Knight]);
}

std::string moveIdText(ChessMove move)
{
    std::string id;
    appendMoveId(id, move);
    return id;
}

bool findLegalMove(const ChessPosition& p, std::string_view id, ChessMove& move)
{
    if (id.size() < 4 || id.size() > 5) return false;
    MoveList legal;
    generateLegalMoves(p, legal);
    for (int i = 0; i < legal.count; ++i) {
        const ChessMove m = legal.moves[i];
        const char text[5] = {static_cast<char>('a' + fileOf(moveFrom(m))), static_cast<char>('1' + rankOf(moveFrom(m))),
                              static_cast<char>('a' + fileOf(moveTo(m))), static_cast<char>('1' + rankOf(moveTo(m))),
                              isPromotion(m) ? promotionLetters[promotionType(m) - Knight] : '\0'};
        if (std::string_view(text, isPromotion(m) ? 5 : 4) == id) {
            move = m;
            return true;
        }
    }
    return false;
}

void appendSan(std::string& out, const ChessPosition& p, const MoveList& legal, ChessMove move)
{
    const int from = moveFrom(move);
    const int to = moveTo(move);
    const int kind = moveKind(move);
    const int type = pieceType(p.board[from]);
    const bool capture = p.board[to] != noPiece || kind == EnPassant;

    if (kind == CastleShort) {
        out += "O-O";
    } else if (kind == CastleLong) {
        out += "O-O-O";
    } else if (type == Pawn) {
        if (capture) {
            out.push_back(static_cast<char>('a' + fileOf(from)));
            out.push_back('x');
        }
        appendSquare(out, to);
        if (isPromotion(move)) {
            out.push_back('=');
            out.push_back(sanPieceLetters[promotionType(move)]);
        }
    } else {
        out.push_back(sanPieceLetters[type]);
        if (type != King) appendDisambiguation(out, p, legal, move);
        if (capture) out.push_back('x');
        appendSquare(out, to);
    }

    ChessPosition next = p;
    applyMove(next, move);
    if (checkersOf(next)) {
        MoveList replies;
        generateLegalMoves(next, replies);
        out.push_back(replies.count ? '+' : '#');
    }
}

std::string sanText(const ChessPosition& p, ChessMove move)
{
    MoveList legal;
    generateLegalMoves(p, legal);
    std::string san;
    appendSan(san, p, legal, move);
    return san;
}
