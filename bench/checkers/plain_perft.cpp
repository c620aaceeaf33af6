#include "plain_perft.h"

#include <bit>

namespace {
// Square s = 4 * row + column, row 0 at the dark side's edge; even rows hold files 0, 2, 4, 6 and
// odd rows files 1, 3, 5, 7.
constexpr std::uint32_t evenRows = 0x0F0F0F0Fu;
constexpr std::uint32_t oddRows = 0xF0F0F0F0u;
constexpr std::uint32_t leftColumn = 0x11111111u;
constexpr std::uint32_t rightColumn = 0x88888888u;
constexpr std::uint32_t topRow = 0xF0000000u;
constexpr std::uint32_t bottomRow = 0x0000000Fu;

// The four diagonal steps of a set of squares: up-left, up-right, down-left, down-right.
std::uint32_t step(std::uint32_t b, int direction)
{
    switch (direction) {
    case 0: return ((b & evenRows & ~leftColumn) << 3) | ((b & oddRows) << 4);
    case 1: return ((b & evenRows) << 4) | ((b & oddRows & ~rightColumn) << 5);
    case 2: return ((b & evenRows & ~leftColumn) >> 5) | ((b & oddRows) >> 4);
    default: return ((b & evenRows) >> 4) | ((b & oddRows & ~rightColumn) >> 3);
    }
}

struct Board {
    std::uint32_t own = 0;
    std::uint32_t other = 0;
    std::uint32_t kings = 0;
    bool darkToMove = true;
};

std::uint64_t perft(const Board& board, int depth);

// Continues a capture from the piece on `at` (captured pieces stay on the board until the move
// ends), counting or searching below each finished path; a man crowned on the way stops there.
std::uint64_t capturesFrom(const Board& board, std::uint32_t at, bool king, std::uint32_t taken, bool stopped, int depth)
{
    const std::uint32_t empty = ~(board.own | board.other);
    const int first = king ? 0 : (board.darkToMove ? 0 : 2);
    const int last = king ? 4 : first + 2;
    std::uint64_t total = 0;
    bool continued = false;
    for (int direction = first; direction < last && !stopped; ++direction) {
        const std::uint32_t over = step(at, direction);
        if ((over & board.other & ~taken) == 0) continue;
        const std::uint32_t land = step(over, direction);
        if ((land & empty) == 0) continue;
        continued = true;
        Board next = board;
        next.own = (board.own & ~at) | land;
        if (king) next.kings = (board.kings & ~at) | land;
        const bool crowned = !king && (land & (board.darkToMove ? topRow : bottomRow)) != 0;
        if (crowned) next.kings |= land;
        total += capturesFrom(next, land, king, taken | over, crowned, depth);
    }
    if (continued) return total;
    Board turned{board.other & ~taken, board.own, board.kings & ~taken, !board.darkToMove};
    return depth <= 1 ? 1 : perft(turned, depth - 1);
}

std::uint64_t perft(const Board& board, int depth)
{
    const std::uint32_t empty = ~(board.own | board.other);
    std::uint64_t total = 0;
    bool anyCapture = false;
    for (std::uint32_t pieces = board.own; pieces != 0; pieces &= pieces - 1) {
        const std::uint32_t at = pieces & (0u - pieces);
        const bool king = (board.kings & at) != 0;
        const int first = king ? 0 : (board.darkToMove ? 0 : 2);
        const int last = king ? 4 : first + 2;
        bool canJump = false;
        for (int direction = first; direction < last && !canJump; ++direction)
            canJump = (step(step(at, direction) & board.other, direction) & empty) != 0;
        if (!canJump) continue;
        anyCapture = true;
        total += capturesFrom(board, at, king, 0, false, depth);
    }
    if (anyCapture) return total;
    const std::uint32_t men = board.own & ~board.kings;
    const std::uint32_t kings = board.own & board.kings;
    const int forward = board.darkToMove ? 0 : 2;
    if (depth <= 1) {
        std::uint64_t count = 0;
        for (int direction = 0; direction < 4; ++direction) {
            const bool manDirection = direction == forward || direction == forward + 1;
            count += static_cast<unsigned>(std::popcount(step(kings | (manDirection ? men : 0u), direction) & empty));
        }
        return count;
    }
    for (std::uint32_t pieces = board.own; pieces != 0; pieces &= pieces - 1) {
        const std::uint32_t at = pieces & (0u - pieces);
        const bool king = (board.kings & at) != 0;
        const int first = king ? 0 : forward;
        const int last = king ? 4 : forward + 2;
        for (int direction = first; direction < last; ++direction) {
            const std::uint32_t to = step(at, direction) & empty;
            if (to == 0) continue;
            Board next{board.other, (board.own & ~at) | to, board.kings, !board.darkToMove};
            if (king) next.kings = (board.kings & ~at) | to;
            else if (to & (board.darkToMove ? topRow : bottomRow)) next.kings |= to;
            total += perft(next, depth - 1);
        }
    }
    return total;
}
} // namespace

std::uint64_t plainCheckersPerft(int depth)
{
    if (depth <= 0) return 1;
    return perft(Board{0x00000FFFu, 0xFFF00000u, 0, true}, depth);
}
