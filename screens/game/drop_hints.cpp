// The shogi drop practice: why a drop from the hand is refused.
#include "core/live_game.h"
#include "screens/game/pending_board_parts.h"

namespace {
constexpr std::int32_t firstHandSquare = 81; // P, L, N, S, G, B, R
constexpr std::int32_t handPawn = 81;
constexpr std::int32_t handLance = 82;
constexpr std::int32_t handKnight = 83;
constexpr std::int32_t lastHandSquare = 87;
constexpr std::int32_t shogiWidth = 9;
constexpr std::int32_t shogiCells = 81;

constexpr std::int32_t reasonTwoPawns = 3;
constexpr std::int32_t reasonNoMoveLeft = 4;
constexpr std::int32_t reasonPawnDropMate = 5;
constexpr std::int32_t reasonCheckNotAnswered = 6;
} // namespace

std::int32_t dropRefusalReason(std::int32_t fromSquare, std::int32_t toSquare)
{
    const std::string& board = livePosition.board;
    if (fromSquare < firstHandSquare || fromSquare > lastHandSquare || toSquare < 0 || toSquare >= shogiCells ||
        board.size() < static_cast<std::size_t>(shogiCells) || board[static_cast<std::size_t>(toSquare)] != '.')
        return 0;
    const bool first = livePosition.sideToMove == 0;
    const std::int32_t row = toSquare / shogiWidth;
    const std::int32_t farRow = first ? row : shogiWidth - 1 - row; // rows from the mover's far edge
    if (((fromSquare == handPawn || fromSquare == handLance) && farRow == 0) || (fromSquare == handKnight && farRow < 2))
        return reasonNoMoveLeft;
    const std::int32_t check = livePosition.inCheck ? reasonCheckNotAnswered : 0;
    if (fromSquare != handPawn) return check;

    const char ownPawn = first ? 'P' : 'p';
    for (std::int32_t cell = toSquare % shogiWidth; cell < shogiCells; cell += shogiWidth) {
        if (board[static_cast<std::size_t>(cell)] == ownPawn && !livePosition.promoted[static_cast<std::size_t>(cell)])
            return reasonTwoPawns;
    }
    if (check != 0) return check;
    const std::int32_t front = first ? toSquare - shogiWidth : toSquare + shogiWidth;
    if (front < 0 || front >= shogiCells) return 0;
    return board[static_cast<std::size_t>(front)] == (first ? 'k' : 'K') ? reasonPawnDropMate : 0;
}
