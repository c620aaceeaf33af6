#include "variant_engine/chess_fen.h"

#include "variant_engine/chess_movegen.h"
#include "variant_engine/position_text_fields.h"


namespace {

constexpr std::string_view startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::string_view chessBoardLetters = "kqrbnpKQRBNP12345678/";
constexpr std::string_view pieceLetters = "PNBRQKpnbrqk";

bool readPlacement(std::string_view placement, ChessPosition& p)
{
    int rank = 7;
    int file = 0;
    for (char c : placement) {
        if (c == '/') {
            if (file != 8 || rank == 0) return false;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            const std::size_t piece = pieceLetters.find(c);
            if (piece == std::string_view::npos || file >= 8) return false;
            putPiece(p, static_cast<int>(piece), makeSquare(file, rank));
            ++file;
        }
    }
    return rank == 0 && file == 8;
}

bool readCastling(std::string_view field, ChessPosition& p)
{
    if (field == "-") return true;
    if (field.empty() || field.size() > 4) return false;
    for (char c : field) {
        unsigned right = 0;
        int side = 0;
        int rookFile = 0;
        switch (c) {
        case 'K': right = WhiteShort, side = 0, rookFile = 7; break;
        case 'Q': right = WhiteLong, side = 0, rookFile = 0; break;
        case 'k': right = BlackShort, side = 1, rookFile = 7; break;
        case 'q': right = BlackLong, side = 1, rookFile = 0; break;
        default: return false;
        }
        const int homeRank = side == 0 ? 0 : 7;
        if (p.castling & right) return false;
        if (p.board[makeSquare(4, homeRank)] != makePiece(side, King)) return false;
        if (p.board[makeSquare(rookFile, homeRank)] != makePiece(side, Rook)) return false;
        p.castling |= right;
    }
    return true;
}

// The square a pawn of the side not to move just passed: the pawn stands in front of it,
// the square itself and the pawn's origin are empty.
bool readEnPassant(std::string_view field, ChessPosition& p)
{
    if (field == "-") return true;
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h') return false;
    const int them = p.sideToMove ^ 1;
    if (field[1] != (them == 0 ? '3' : '6')) return false;
    const int square = makeSquare(field[0] - 'a', field[1] - '1');
    const int pawnSquare = them == 0 ? square + 8 : square - 8;
    const int originSquare = them == 0 ? square - 8 : square + 8;
    if (p.board[pawnSquare] != makePiece(them, Pawn)) return false;
    if (p.board[square] != noPiece || p.board[originSquare] != noPiece) return false;
    // Kept only when a pawn could take there, as after a move; the writer asks about legality.
    if (pawnAttacks(them, square) & piecesOf(p, p.sideToMove, Pawn)) p.epSquare = square;
    return true;
}

} // namespace

bool chessTextShapeAccepted(std::string_view text)
{
    PositionTextFields f;
    return positionTextShapeAccepted(text, f) && f.field[0].find_first_not_of(chessBoardLetters) == std::string_view::npos;
}

bool readChessFen(std::string_view text, ChessPosition& p)
{
    if (!chessTextShapeAccepted(text)) return false;
    const PositionTextFields f = splitPositionText(text);
    p = emptyChessPosition();
    if (!readPlacement(f.field[0], p)) return false;
    if ((piecesOf(p, 0, Pawn) | piecesOf(p, 1, Pawn)) & (rank1 | rank8)) return false;
    p.sideToMove = f.field[1] == "b" ? 1 : 0;
    if (!readCastling(f.field[2], p)) return false;
    if (!readEnPassant(f.field[3], p)) return false;
    if (!isDecimal(f.field[4]) || !isDecimal(f.field[5])) return false;
    p.halfmoveClock = decimalValue(f.field[4]);
    p.fullmoveNumber = decimalValue(f.field[5]);
    if (sideInCheck(p, p.sideToMove ^ 1)) return false;
    p.key = zobristKeyOf(p);
    return true;
}

std::string writeChessFen(const ChessPosition& p)
{
    std::string fen;
    fen.reserve(90);
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int piece = p.board[makeSquare(file, rank)];
            if (piece == noPiece) {
                ++empty;
                continue;
            }
            if (empty) fen.push_back(static_cast<char>('0' + empty));
            empty = 0;
            fen.push_back(pieceLetters[piece]);
        }
        if (empty) fen.push_back(static_cast<char>('0' + empty));
        if (rank) fen.push_back('/');
    }
    fen += p.sideToMove == 0 ? " w " : " b ";
    if (!p.castling) fen.push_back('-');
    if (p.castling & WhiteShort) fen.push_back('K');
    if (p.castling & WhiteLong) fen.push_back('Q');
    if (p.castling & BlackShort) fen.push_back('k');
    if (p.castling & BlackLong) fen.push_back('q');
    fen.push_back(' ');
    if (enPassantCaptureLegal(p)) {
        fen.push_back(static_cast<char>('a' + fileOf(p.epSquare)));
        fen.push_back(static_cast<char>('1' + rankOf(p.epSquare)));
    } else {
        fen.push_back('-');
    }
    fen += ' ' + std::to_string(p.halfmoveClock) + ' ' + std::to_string(p.fullmoveNumber);
    return fen;
}

ChessPosition chessStartPosition()
{
    ChessPosition p;
    readChessFen(startFen, p);
    return p;
}
