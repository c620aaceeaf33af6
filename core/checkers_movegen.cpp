#include "core/checkers_movegen.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::uint32_t evenRows = 0x0F0F0F0Fu; // rows 0, 2, 4, 6: columns 1, 3, 5, 7
constexpr std::uint32_t oddRows = 0xF0F0F0F0u;  // rows 1, 3, 5, 7: columns 0, 2, 4, 6
constexpr std::uint32_t firstInRow = 0x11111111u;
constexpr std::uint32_t lastInRow = 0x88888888u;

// Every square of set moved one step in direction d; squares that would leave the board drop out.
// The index step depends on the row's parity because alternate rows are shifted by one column.
std::uint32_t stepSet(std::uint32_t set, int d)
{
    switch (d) {
    case 0: return ((set & evenRows) >> 4) | ((set & oddRows & ~firstInRow) >> 5);
    case 1: return ((set & evenRows & ~lastInRow) >> 3) | ((set & oddRows) >> 4);
    case 2: return ((set & evenRows) << 4) | ((set & oddRows & ~firstInRow) << 3);
    default: return ((set & evenRows & ~lastInRow) << 5) | ((set & oddRows) << 4);
    }
}

// Men of side 0 move down (directions 2, 3), men of side 1 up (0, 1); kings both ways.
std::uint32_t moversInDirection(const CheckersPosition& position, int side, int d)
{
    const bool forward = side == 0 ? d >= 2 : d < 2;
    return forward ? position.pieces[side] : position.pieces[side] & position.kings;
}

std::uint32_t emptySquares(const CheckersPosition& position)
{
    return ~(position.pieces[0] | position.pieces[1]);
}

struct CaptureSearch {
    int side = 0;
    bool king = false;
    std::uint8_t from = 0;
    std::uint32_t opponents = 0;
    std::uint32_t empty = 0; // the empty squares plus the starting square
    CheckersMove* moves = nullptr;
    CapturePath* paths = nullptr;
    int count = 0;
    int capacity = checkersMaxMoves;
    int firstOfPiece = 0; // moves of other pieces have another from square
    std::uint8_t path[16] = {};
};

void appendJump(CaptureSearch& search, std::uint32_t captured, int to, int length)
{
    if (search.count >= search.capacity) return;
    for (int i = search.firstOfPiece; i < search.count; ++i) {
        const CheckersMove& known = search.moves[i];
        if (known.captured == captured && known.to == to) return;
    }
    CheckersMove& move = search.moves[search.count];
    move.captured = captured;
    move.from = search.from;
    move.to = static_cast<std::uint8_t>(to);
    if (search.paths != nullptr) {
        CapturePath& path = search.paths[search.count];
        path.count = static_cast<std::uint8_t>(length);
        for (int i = 0; i < length; ++i) path.squares[i] = search.path[i];
    }
    ++search.count;
}

// Captured pieces stay on the board until the sequence ends: they cannot be jumped
// twice and their squares cannot be landed on.
void checkersCaptureSearch(CaptureSearch& search, int square, int length, std::uint32_t captured)
{
    bool continued = false;
    if (length < 16) {
        int first = 0;
        int last = 3;
        if (!search.king) {
            first = search.side == 0 ? 2 : 0;
            last = first + 1;
        }
        for (int d = first; d <= last; ++d) {
            const int over = checkersNeighbours[square][d];
            if (over < 0) continue;
            const std::uint32_t overBit = 1u << over;
            if ((search.opponents & overBit) == 0 || (captured & overBit) != 0) continue;
            const int landing = checkersNeighbours[over][d];
            if (landing < 0 || (search.empty & (1u << landing)) == 0) continue;

            continued = true;
            search.path[length] = static_cast<std::uint8_t>(landing);
            const std::uint32_t nowCaptured = captured | overBit;
            if (!search.king && (crowningRow[search.side] & (1u << landing)) != 0) {
                appendJump(search, nowCaptured, landing, length + 1); // crowned by a jump: it stops
            } else {
                checkersCaptureSearch(search, landing, length + 1, nowCaptured);
            }
        }
    }
    if (!continued && captured != 0) appendJump(search, captured, square, length);
}

// The pieces of side with a first jump open: only they start a capture sequence.
std::uint32_t jumpingPieces(const CheckersPosition& position, int side)
{
    const std::uint32_t empty = emptySquares(position);
    const std::uint32_t opponents = position.pieces[side ^ 1];
    std::uint32_t jumpers = 0;
    for (int d = 0; d < 4; ++d) {
        const std::uint32_t landings = stepSet(stepSet(moversInDirection(position, side, d), d) & opponents, d) & empty;
        if (landings != 0) jumpers |= stepSet(stepSet(landings, 3 - d), 3 - d);
    }
    return jumpers;
}

int generateJumps(const CheckersPosition& position, std::uint32_t jumpers, CheckersMove* moves, CapturePath* paths,
                  int capacity)
{
    const int side = position.sideToMove;
    CaptureSearch search;
    search.side = side;
    search.opponents = position.pieces[side ^ 1];
    search.moves = moves;
    search.paths = paths;
    search.capacity = capacity;
    const std::uint32_t empty = emptySquares(position);
    // Ascending squares, as over all the pieces: a piece without a first jump adds nothing.
    for (std::uint32_t set = jumpers; set != 0; set &= set - 1) {
        const int square = std::countr_zero(set);
        search.from = static_cast<std::uint8_t>(square);
        search.king = (position.kings >> square) & 1u;
        search.empty = empty | (1u << square);
        search.firstOfPiece = search.count;
        checkersCaptureSearch(search, square, 0, 0);
    }
    return search.count;
}

int generatePlainMoves(const CheckersPosition& position, CheckersMove* moves, CapturePath* paths, int capacity)
{
    const int side = position.sideToMove;
    const std::uint32_t empty = emptySquares(position);
    int count = 0;
    for (int d = 0; d < 4; ++d) {
        for (std::uint32_t targets = stepSet(moversInDirection(position, side, d), d) & empty; targets != 0;
             targets &= targets - 1) {
            if (count >= capacity) return count;
            const int to = std::countr_zero(targets);
            CheckersMove& move = moves[count];
            move.captured = 0;
            move.from = static_cast<std::uint8_t>(checkersNeighbours[to][3 - d]);
            move.to = static_cast<std::uint8_t>(to);
            if (paths != nullptr) {
                paths[count].count = 1;
                paths[count].squares[0] = static_cast<std::uint8_t>(to);
            }
            ++count;
        }
    }
    return count;
}
} // namespace

bool checkersHasCapture(const CheckersPosition& position, int side)
{
    const std::uint32_t empty = emptySquares(position);
    const std::uint32_t opponents = position.pieces[side ^ 1];
    for (int d = 0; d < 4; ++d) {
        const std::uint32_t nextToOpponent = stepSet(moversInDirection(position, side, d), d) & opponents;
        if ((stepSet(nextToOpponent, d) & empty) != 0) return true;
    }
    return false;
}

int checkersMobility(const CheckersPosition& position, int side)
{
    const std::uint32_t empty = emptySquares(position);
    int count = 0;
    for (int d = 0; d < 4; ++d) count += std::popcount(stepSet(moversInDirection(position, side, d), d) & empty);
    return count;
}

int checkersGenerateMoves(const CheckersPosition& position, CheckersMove* moves, CapturePath* paths)
{
    return checkersGenerateMovesUpTo(position, moves, paths, checkersMaxMoves);
}

int checkersGenerateMovesUpTo(const CheckersPosition& position, CheckersMove* moves, CapturePath* paths,
                              int capacity)
{
    capacity = std::clamp(capacity, 0, checkersMaxMoves);
    const std::uint32_t jumpers = jumpingPieces(position, position.sideToMove);
    if (jumpers != 0) return generateJumps(position, jumpers, moves, paths, capacity);
    return generatePlainMoves(position, moves, paths, capacity);
}

std::uint64_t checkersPerft(const CheckersPosition& position, int depth)
{
    if (depth <= 0) return 1;
    // The last ply counts plain moves without listing them.
    if (depth == 1 && jumpingPieces(position, position.sideToMove) == 0)
        return static_cast<std::uint64_t>(std::min(checkersMobility(position, position.sideToMove), checkersMaxMoves));
    CheckersMoveList list;
    CheckersMove* moves = list.moves();
    const int count = checkersGenerateMoves(position, moves, nullptr);
    if (depth == 1) return static_cast<std::uint64_t>(count);
    std::uint64_t leaves = 0;
    for (int i = 0; i < count; ++i) {
        CheckersPosition child = position;
        checkersMakeMove(child, moves[i]);
        leaves += checkersPerft(child, depth - 1);
    }
    return leaves;
}
