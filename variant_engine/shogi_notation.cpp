#include "variant_engine/shogi_notation.h"

#include "variant_engine/shogi_movegen.h"

#include <string_view>

namespace shogi {

namespace {

constexpr std::string_view typeLetters = "PLNSGBRK";

void appendSquare(std::string& out, int square)
{
    out.push_back(static_cast<char>('9' - fileOf(square)));
    out.push_back(static_cast<char>('a' + 8 - rankOf(square)));
}

void appendPiece(std::string& out, int type)
{
    if (isPromoted(type)) out.push_back('+');
    out.push_back(typeLetters[baseType(type)]);
}

} // namespace

void appendNotation(std::string& out, const Position& p, const MoveList& legal, Move move)
{
    const int to = moveTo(move);
    if (isDrop(move)) {
        out.push_back(typeLetters[dropType(move)]);
        out.push_back('*');
        appendSquare(out, to);
        return;
    }
    const int from = moveFrom(move);
    const int piece = p.board[from];
    appendPiece(out, pieceType(piece));
    bool rival = false;
    bool promotionOpen = false;
    for (int i = 0; i < legal.count; ++i) {
        const Move other = legal.moves[i];
        if (isDrop(other) || moveTo(other) != to) continue;
        const int otherFrom = moveFrom(other);
        if (otherFrom == from) {
            promotionOpen = promotionOpen || isPromotion(other);
        } else if (p.board[otherFrom] == piece) {
            rival = true;
        }
    }
    if (rival) appendSquare(out, from);
    out.push_back(p.board[to] == noPiece ? '-' : 'x');
    appendSquare(out, to);
    if (isPromotion(move)) {
        out.push_back('+');
    } else if (promotionOpen) {
        out.push_back('=');
    }
}

std::string notationText(const Position& p, Move move)
{
    MoveList legal;
    generateLegalMoves(p, legal);
    std::string text;
    appendNotation(text, p, legal, move);
    return text;
}

} // namespace shogi
