#include "core/entering_king.h"

#include <algorithm>

namespace {
bool belongsTo(char piece, std::int32_t side)
{
    return side == 0 ? (piece >= 'A' && piece <= 'Z') : (piece >= 'a' && piece <= 'z');
}

int piecePoints(char piece)
{
    const char upper = piece >= 'a' ? static_cast<char>(piece - 'a' + 'A') : piece;
    return upper == 'B' || upper == 'R' ? 5 : 1; // promoted bishops and rooks keep their letter
}
} // namespace

bool canDeclareEnteringKing(const PositionState& position, std::int32_t side)
{
    if (side != 0 && side != 1) return false;
    if (position.inCheck != 0 || position.result != GameResult::Running) return false;

    // The three rows farthest from the side's own start.
    const int zoneFirst = side == 0 ? 0 : 54;
    const int zoneEnd = std::min<int>(zoneFirst + 27, static_cast<int>(position.board.size()));
    bool kingInZone = false;
    int piecesInZone = 0;
    int points = 0;
    for (int cell = zoneFirst; cell < zoneEnd; ++cell) {
        const char piece = position.board[cell];
        if (!belongsTo(piece, side)) continue;
        if (piece == 'K' || piece == 'k') {
            kingInZone = true;
            continue;
        }
        ++piecesInZone;
        points += piecePoints(piece);
    }
    for (char piece : position.hand) {
        if (belongsTo(piece, side)) points += piecePoints(piece);
    }
    return kingInZone && piecesInZone >= 10 && points >= (side == 0 ? 28 : 27);
}
