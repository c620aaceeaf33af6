// The 8 x 8 checkers position and move records, the one-time tables (diagonal
// neighbours, hash keys), hashing and making a move.
//
// Squares are indexes 0..31 (PDN number minus one) and bits of 32-bit sets. Side 0 moves
// first (PDN "B"), starts on 1..12 and moves towards higher numbers; side 1 (PDN "W")
// starts on 21..32 and moves towards lower numbers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

struct CheckersPosition {
    std::uint32_t pieces[2] = {0, 0}; // by side, men and kings
    std::uint32_t kings = 0;          // of either side; a subset of pieces[0] | pieces[1]
    std::int32_t sideToMove = 0;
    std::uint64_t hash = 0; // always checkersHash of the fields above
};

struct CheckersMove {
    std::uint32_t captured = 0; // squares whose pieces the move removes
    std::uint8_t from = 0;
    std::uint8_t to = 0;
};

// The landing squares of a move in order, the final square last; a plain move has one.
struct CapturePath {
    std::uint8_t count = 0;
    std::uint8_t squares[16] = {};
};

// Caller arrays for the generator hold this many moves (and paths).
constexpr int checkersMaxMoves = 64;

// A generator's list for the hot paths, left uninitialised: an array of CheckersMove clears all
// its entries (the record's zero defaults) at every node. Only the entries the generator counted
// may be read.
struct CheckersMoveList {
    alignas(CheckersMove) std::byte storage[checkersMaxMoves * sizeof(CheckersMove)];
    // The bytes hold CheckersMove objects implicitly (an aggregate of plain integers).
    CheckersMove* moves() { return std::launder(reinterpret_cast<CheckersMove*>(storage)); }
};

// Directions: 0 up-left, 1 up-right, 2 down-left, 3 down-right; d and 3 - d are opposite.
// "Up" is towards square 1.
extern std::int8_t checkersNeighbours[32][4]; // -1 at the edge
extern std::uint64_t checkersZobrist[128];    // side * 64 + kind * 32 + square, kind 1 = king
constexpr std::uint64_t checkersSideKey = 0xE9C7191857E774B8ull;
constexpr std::uint32_t crowningRow[2] = {0xF0000000u, 0x0000000Fu};
extern std::atomic<bool> checkersTablesReady;

// Builds the tables once per process; safe to call from any number of threads.
// Every other checkers operation needs it to have run.
void initCheckersTables();

std::uint64_t checkersHash(const CheckersPosition& position);
void checkersInitialPosition(CheckersPosition& position);

// True when the move is irreversible: a jump, or any move of a man.
bool checkersMakeMove(CheckersPosition& position, const CheckersMove& move);

// The 64-bit form of a move: captured in bits 0..31, from in 32..39, to in 40..47.
std::uint64_t packCheckersMove(const CheckersMove& move);
CheckersMove unpackCheckersMove(std::uint64_t packed);

// Row (0 = top of the board string) and column of a square index.
constexpr int checkersRow(int square)
{
    return square / 4;
}
constexpr int checkersColumn(int square)
{
    return 2 * (square % 4) + ((square / 4) % 2 == 0 ? 1 : 0);
}

// The set seen from the other side: square i becomes 31 - i.
constexpr std::uint32_t checkersMirror(std::uint32_t set)
{
    set = ((set >> 1) & 0x55555555u) | ((set & 0x55555555u) << 1);
    set = ((set >> 2) & 0x33333333u) | ((set & 0x33333333u) << 2);
    set = ((set >> 4) & 0x0F0F0F0Fu) | ((set & 0x0F0F0F0Fu) << 4);
    set = ((set >> 8) & 0x00FF00FFu) | ((set & 0x00FF00FFu) << 8);
    return (set >> 16) | (set << 16);
}
