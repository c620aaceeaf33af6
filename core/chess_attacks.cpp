// The attack rule of the chess pieces, shared by the position editor's checks and the threat hints.
#include <cstdlib>

#include "core/game_screen_services.h"

namespace {
constexpr int width = 8;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every cell strictly between from and to along a straight or diagonal line is empty.
bool lineIsOpen(std::string_view board, int from, int to)
{
    const int dr = (to / width > from / width) - (to / width < from / width);
    const int dc = (to % width > from % width) - (to % width < from % width);
    for (int cell = from + dr * width + dc; cell != to; cell += dr * width + dc) {
        if (board[cell] != '.') return false;
    }
    return true;
}
} // namespace

bool attacksSquare(std::string_view board, std::int32_t from, std::int32_t to)
{
    if (board.size() < width * width || from < 0 || to < 0 || from >= width * width || to >= width * width)
        return false;
    const char piece = board[from];
    if (from == to || piece == '.') return false;
    const int rowStep = to / width - from / width;
    const int colStep = to % width - from % width;
    const int rows = std::abs(rowStep);
    const int cols = std::abs(colStep);
    const bool straight = rows == 0 || cols == 0;
    const bool diagonal = rows == cols;
    switch (lower(piece)) {
    case 'k': return rows <= 1 && cols <= 1;
    case 'n': return (rows == 1 && cols == 2) || (rows == 2 && cols == 1);
    case 'p': return cols == 1 && rowStep == (piece == 'P' ? -1 : 1); // upper case moves towards row 0
    case 'r': return straight && lineIsOpen(board, from, to);
    case 'b': return diagonal && lineIsOpen(board, from, to);
    case 'q': return (straight || diagonal) && lineIsOpen(board, from, to);
    default: return false;
    }
}
