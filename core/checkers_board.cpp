#include "core/checkers_board.h"

#include <bit>
#include <mutex>

std::int8_t checkersNeighbours[32][4];
std::uint64_t checkersZobrist[128];
std::atomic<bool> checkersTablesReady{false};

namespace {
std::once_flag checkersTablesOnce;

constexpr std::uint64_t splitmixIncrement = 0x9E3779B97F4A7C15ull;

std::uint64_t splitmixNext(std::uint64_t& state)
{
    state += splitmixIncrement;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int squareAt(int row, int column)
{
    if (row < 0 || row > 7 || column < 0 || column > 7) return -1;
    if ((row + column) % 2 == 0) return -1; // light square
    return row * 4 + column / 2;
}

void buildTables()
{
    const int rowStep[4] = {-1, -1, 1, 1};
    const int columnStep[4] = {-1, 1, -1, 1};
    for (int square = 0; square < 32; ++square) {
        for (int d = 0; d < 4; ++d) {
            checkersNeighbours[square][d] = static_cast<std::int8_t>(
                squareAt(checkersRow(square) + rowStep[d], checkersColumn(square) + columnStep[d]));
        }
    }
    std::uint64_t state = splitmixIncrement;
    // Outputs 1..128; output 129 is checkersSideKey.
    for (auto& key : checkersZobrist) key = splitmixNext(state);
    checkersTablesReady.store(true, std::memory_order_release);
}

std::uint64_t pieceKey(int side, bool king, int square)
{
    return checkersZobrist[side * 64 + (king ? 32 : 0) + square];
}
} // namespace

void initCheckersTables()
{
    std::call_once(checkersTablesOnce, buildTables);
}

std::uint64_t checkersHash(const CheckersPosition& position)
{
    std::uint64_t hash = 0;
    for (int side = 0; side < 2; ++side) {
        for (std::uint32_t set = position.pieces[side]; set != 0; set &= set - 1) {
            const int square = std::countr_zero(set);
            hash ^= pieceKey(side, (position.kings >> square) & 1u, square);
        }
    }
    if (position.sideToMove == 1 && checkersTablesReady.load(std::memory_order_acquire)) hash ^= checkersSideKey;
    return hash;
}

void checkersInitialPosition(CheckersPosition& position)
{
    position.pieces[0] = 0x00000FFFu; // squares 1..12
    position.pieces[1] = 0xFFF00000u; // squares 21..32
    position.kings = 0;
    position.sideToMove = 0;
    position.hash = checkersHash(position);
}

bool checkersMakeMove(CheckersPosition& position, const CheckersMove& move)
{
    const int side = position.sideToMove;
    const int opponent = side ^ 1;
    const std::uint32_t fromBit = 1u << move.from;
    const std::uint32_t toBit = 1u << move.to;
    const bool wasKing = (position.kings & fromBit) != 0;

    // Clear before set: a king's loop may end on the square it started from.
    position.pieces[side] &= ~fromBit;
    position.pieces[side] |= toBit;
    position.hash ^= pieceKey(side, wasKing, move.from) ^ pieceKey(side, wasKing, move.to);
    if (wasKing) {
        position.kings &= ~fromBit;
        position.kings |= toBit;
    } else if (crowningRow[side] & toBit) {
        position.kings |= toBit;
        position.hash ^= pieceKey(side, false, move.to) ^ pieceKey(side, true, move.to);
    }

    for (std::uint32_t set = move.captured; set != 0; set &= set - 1) {
        const int square = std::countr_zero(set);
        const std::uint32_t bit = 1u << square;
        position.hash ^= pieceKey(opponent, (position.kings & bit) != 0, square);
        position.pieces[opponent] &= ~bit;
        position.kings &= ~bit;
    }

    position.sideToMove = opponent;
    position.hash ^= checkersSideKey;
    return move.captured != 0 || !wasKing;
}

std::uint64_t packCheckersMove(const CheckersMove& move)
{
    return std::uint64_t{move.captured} | (std::uint64_t{move.from} << 32) | (std::uint64_t{move.to} << 40);
}

CheckersMove unpackCheckersMove(std::uint64_t packed)
{
    CheckersMove move;
    move.captured = static_cast<std::uint32_t>(packed);
    move.from = static_cast<std::uint8_t>(packed >> 32);
    move.to = static_cast<std::uint8_t>(packed >> 40);
    return move;
}
