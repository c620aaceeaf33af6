#include "variant_engine/chess_game.h"

#include "variant_engine/chess_fen.h"
#include "variant_engine/chess_movegen.h"
#include "variant_engine/chess_notation.h"

#include <algorithm>

namespace {

constexpr int gameGoesOn = 99999;
constexpr int drawClaimable = 0;
constexpr int fiftyMovePlies = 100;
constexpr int repetitionsForClaim = 3;

// How often key occurs among the last `window` positions of the game. Positions before the
// last capture or pawn move cannot come back, so the halfmove clock bounds the search.
int occurrences(const ChessGame& game, std::uint64_t key, std::size_t window)
{
    const std::size_t n = std::min(window, game.history.size());
    return static_cast<int>(std::count(game.history.end() - static_cast<std::ptrdiff_t>(n), game.history.end(), key));
}

bool claimableNow(const ChessGame& game)
{
    const ChessPosition& p = game.position;
    if (p.halfmoveClock >= fiftyMovePlies) return true;
    return occurrences(game, game.history.back(), static_cast<std::size_t>(p.halfmoveClock) + 1) >=
           repetitionsForClaim;
}

void appendClaimTail(std::string& line, const ChessGame& game, const MoveList& legal)
{
    for (int i = 0; i < legal.count; ++i) {
        ChessPosition next = game.position;
        applyMove(next, legal.moves[i]);
        const char* code = nullptr;
        if (next.halfmoveClock > 0 &&
            occurrences(game, repetitionKey(next), static_cast<std::size_t>(next.halfmoveClock)) + 1 >=
                repetitionsForClaim) {
            code = "|3:";
        } else if (next.halfmoveClock >= fiftyMovePlies) {
            code = "|50:";
        }
        if (code) {
            line += code;
            appendMoveId(line, legal.moves[i]);
            return;
        }
    }
}

} // namespace

std::uint64_t repetitionKey(const ChessPosition& p)
{
    return enPassantCaptureLegal(p) ? p.key ^ zobristEnPassant(fileOf(p.epSquare)) : p.key;
}

void startChessGame(ChessGame& game, const ChessPosition& start)
{
    game.position = start;
    game.history.clear();
    game.history.push_back(repetitionKey(start));
    game.earlier.clear();
}

bool playChessMove(ChessGame& game, std::string_view id)
{
    ChessMove move = 0;
    if (!findLegalMove(game.position, id, move)) return false;
    game.earlier.push_back(game.position);
    applyMove(game.position, move);
    game.history.push_back(repetitionKey(game.position));
    return true;
}

void takeBackChessGame(ChessGame& game, std::size_t plies)
{
    if (plies >= game.earlier.size()) return;
    game.position = game.earlier[plies];
    game.earlier.resize(plies);
    game.history.resize(plies + 1);
}

bool sideCannotWin(const ChessPosition& p, int side)
{
    const Bitboard kings = p.byType[King];
    const Bitboard own = p.bySide[side] & ~kings;
    const Bitboard other = p.bySide[side ^ 1] & ~kings;
    if (!own) return true;
    const Bitboard minors = p.byType[Knight] | p.byType[Bishop];
    if (!other && !(own & (own - 1)) && (own & minors)) return true;
    const Bitboard all = own | other;
    return all == p.byType[Bishop] && (!(all & darkSquares) || !(all & ~darkSquares));
}

std::string chessStateLine(const ChessGame& game)
{
    const ChessPosition& p = game.position;
    MoveList legal;
    generateLegalMoves(p, legal);

    std::string line = "state ";
    line += checkersOf(p) ? "1 " : "0 ";
    line += std::to_string(legal.count && claimableNow(game) ? drawClaimable : gameGoesOn);
    line += sideCannotWin(p, 0) ? " 1" : " 0";
    line += sideCannotWin(p, 1) ? " 1 " : " 0 ";
    line += writeChessFen(p);
    line.push_back('|');
    for (int i = 0; i < legal.count; ++i) {
        line.push_back(' ');
        appendMoveId(line, legal.moves[i]);
        line.push_back(':');
        appendSan(line, p, legal, legal.moves[i]);
    }
    appendClaimTail(line, game, legal);
    return line;
}
