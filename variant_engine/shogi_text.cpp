#include "variant_engine/shogi_text.h"

#include "variant_engine/position_text_fields.h"
#include "variant_engine/shogi_movegen.h"

#include <array>

namespace shogi {

namespace {

constexpr std::string_view startText = "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL[] w - - 0 1";
constexpr std::string_view typeLetters = "PLNSGBRK"; // by base type
constexpr int handWriteOrder[handTypeCount] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};
// How many pieces of each base type the set holds, both sides together.
constexpr int setTotals[handTypeCount] = {18, 4, 4, 4, 4, 2, 2};

// The side and base type of a piece letter; false for anything else.
bool letterPiece(char c, int& side, int& type)
{
    side = c >= 'a' ? 1 : 0;
    const char upper = side ? static_cast<char>(c - 'a' + 'A') : c;
    const std::size_t at = typeLetters.find(upper);
    if (at == std::string_view::npos) return false;
    type = static_cast<int>(at);
    return true;
}

bool readBoard(std::string_view board, Position& p)
{
    int rank = 8;
    int file = 0;
    bool promote = false;
    for (char c : board) {
        if (c == '/') {
            if (promote || file != 9 || rank == 0) return false;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '9') {
            if (promote) return false;
            file += c - '0';
            if (file > 9) return false;
        } else if (c == '+') {
            if (promote) return false;
            promote = true;
        } else {
            int side = 0;
            int type = 0;
            if (!letterPiece(c, side, type) || file >= 9) return false;
            if (promote && !canPromote(type)) return false;
            if (type == King && p.kingSquare[side] >= 0) return false;
            putPiece(p, makePiece(side, promote ? promotedType(type) : type), makeSquare(file, rank));
            promote = false;
            ++file;
        }
    }
    return rank == 0 && file == 9 && !promote;
}

bool readHand(std::string_view hand, Position& p)
{
    for (char c : hand) {
        int side = 0;
        int type = 0;
        if (!letterPiece(c, side, type) || type == King) return false;
        if (p.hand[side][type] >= setTotals[type]) return false;
        addToHand(p, side, type);
    }
    return true;
}

// Pieces that could never move again, doubled pawns and more pieces than the set holds.
bool piecesPlausible(const Position& p)
{
    std::array<int, handTypeCount> totals{};
    std::array<unsigned, 2> pawnFiles{};
    for (int s = 0; s < squareCount; ++s) {
        const int piece = p.board[s];
        if (piece == noPiece) continue;
        const int side = pieceSide(piece);
        const int type = pieceType(piece);
        if (!hasFutureMove(side, type, s)) return false;
        if (type == Pawn) {
            const unsigned file = 1u << fileOf(s);
            if (pawnFiles[side] & file) return false;
            pawnFiles[side] |= file;
        }
        if (type != King) ++totals[baseType(type)];
    }
    for (int type = 0; type < handTypeCount; ++type) {
        if (totals[type] + p.hand[0][type] + p.hand[1][type] > setTotals[type]) return false;
    }
    return true;
}

void appendSquare(std::string& out, int square)
{
    out.push_back(static_cast<char>('a' + fileOf(square)));
    out.push_back(static_cast<char>('1' + rankOf(square)));
}

} // namespace

bool readPositionText(std::string_view text, Position& p)
{
    PositionTextFields f;
    if (!positionTextShapeAccepted(text, f)) return false;
    if (f.field[2] != "-" || f.field[3] != "-" || !isDecimal(f.field[4]) || !isDecimal(f.field[5])) return false;
    const std::string_view first = f.field[0];
    const std::size_t open = first.find('[');
    if (open == std::string_view::npos || first.back() != ']') return false;
    p = emptyPosition();
    if (!readBoard(first.substr(0, open), p)) return false;
    if (!readHand(first.substr(open + 1, first.size() - open - 2), p)) return false;
    if (p.kingSquare[0] < 0 || p.kingSquare[1] < 0 || !piecesPlausible(p)) return false;
    p.sideToMove = f.field[1] == "b" ? 1 : 0;
    p.halfmoveClock = decimalValue(f.field[4]);
    p.fullmoveNumber = decimalValue(f.field[5]);
    p.key = zobristKeyOf(p);
    return !sideInCheck(p, p.sideToMove ^ 1);
}

std::string writePositionText(const Position& p)
{
    std::string text;
    text.reserve(120);
    for (int rank = 8; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 9; ++file) {
            const int piece = p.board[makeSquare(file, rank)];
            if (piece == noPiece) {
                ++empty;
                continue;
            }
            if (empty) text.push_back(static_cast<char>('0' + empty));
            empty = 0;
            const int type = pieceType(piece);
            if (isPromoted(type)) text.push_back('+');
            const char letter = typeLetters[baseType(type)];
            text.push_back(pieceSide(piece) ? static_cast<char>(letter - 'A' + 'a') : letter);
        }
        if (empty) text.push_back(static_cast<char>('0' + empty));
        if (rank) text.push_back('/');
    }
    text.push_back('[');
    for (int side = 0; side < 2; ++side) {
        for (int type : handWriteOrder) {
            const char letter = side ? static_cast<char>(typeLetters[type] - 'A' + 'a') : typeLetters[type];
            text.append(p.hand[side][type], letter);
        }
    }
    text += p.sideToMove == 0 ? "] w - - " : "] b - - ";
    text += std::to_string(p.halfmoveClock);
    text.push_back(' ');
    text += std::to_string(p.fullmoveNumber);
    return text;
}

Position startPosition()
{
    Position p;
    readPositionText(startText, p);
    return p;
}

void appendMoveId(std::string& out, Move move)
{
    if (isDrop(move)) {
        out.push_back(typeLetters[dropType(move)]);
        out.push_back('@');
    } else {
        appendSquare(out, moveFrom(move));
    }
    appendSquare(out, moveTo(move));
    if (isPromotion(move)) out.push_back('+');
}

std::string moveIdText(Move move)
{
    std::string id;
    appendMoveId(id, move);
    return id;
}

bool findLegalMove(const Position& p, std::string_view id, Move& move)
{
    MoveList legal;
    generateLegalMoves(p, legal);
    char buffer[8];
    for (int i = 0; i < legal.count; ++i) {
        const Move m = legal.moves[i];
        std::size_t n = 0;
        if (isDrop(m)) {
            buffer[n++] = typeLetters[dropType(m)];
            buffer[n++] = '@';
        } else {
            buffer[n++] = static_cast<char>('a' + fileOf(moveFrom(m)));
            buffer[n++] = static_cast<char>('1' + rankOf(moveFrom(m)));
        }
        buffer[n++] = static_cast<char>('a' + fileOf(moveTo(m)));
        buffer[n++] = static_cast<char>('1' + rankOf(moveTo(m)));
        if (isPromotion(m)) buffer[n++] = '+';
        if (id == std::string_view(buffer, n)) {
            move = m;
            return true;
        }
    }
    return false;
}

} // namespace shogi
