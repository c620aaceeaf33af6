// Reader of the win/draw/loss endgame database "egdb.bin": tables of positions with few pieces,
// stored as raw-DEFLATE blocks that are inflated on demand into a direct-mapped block cache.
//
// File (little-endian): "XQEG", version 1, table count T (at most 128), block size S; T records
// of 16 bytes (men and kings of the first side, men and kings of the second side, packed flag,
// 3 unused bytes, first block, block count); B + 1 block offsets relative to the compressed
// area; the compressed blocks. A table's values are its blocks' bytes in order: one byte per
// position (0 draw, odd v: the side to move loses in v - 1 plies, even v: wins in v - 1 plies)
// or, packed, two bits per position (0 draw, 1 win, 2 loss, 3 unknown).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/checkers_board.h"

enum ProbeResult : int { ProbeDraw = 0, ProbeWin = 1, ProbeLoss = 2, ProbeMiss = 3 };

// Piece counts of a table, the first (stronger) side first.
struct EndgameMaterial {
    int men0 = 0;
    int kings0 = 0;
    int men1 = 0;
    int kings1 = 0;
};

struct EndgameTable {
    EndgameMaterial material;
    bool packed = false;
    std::uint32_t firstBlock = 0;
    std::uint32_t blockCount = 0;
};

constexpr int endgameMaxTables = 128;
constexpr int endgameMaxCount = 5; // of each of the four counts

// C(n, k) for n = 0..32 and k = 0..12, built once; 0 outside that range.
void initBinomials();
std::uint64_t binomial(int n, int k);

// Attaches the file without copying it (the caller keeps both buffers alive while it is attached)
// and uses the cache buffer for inflated blocks. False, with nothing to probe, for a malformed file.
bool loadEndgameDb(const void* bytes, std::size_t byteCount, std::uint32_t* cache, std::size_t cacheBytes);

// Miss (distance -1) without a database or with more pieces than its largest table; otherwise
// counts a probe and answers endgameProbe.
ProbeResult endgameProbeGate(const CheckersPosition& position, int& distance);
// From the side to move's view; distance is the number of plies to the end, -1 when unknown.
// Compulsory jumps are resolved by searching them.
ProbeResult endgameProbe(const CheckersPosition& position, int& distance);
int endgameMaxTotal();

// The position index. Tables hold positions whose first side is the stronger (more pieces, or
// as many with at least as many men); endgameMirror turns any other position into one.
EndgameMaterial endgameMaterialOf(const CheckersPosition& position);
bool endgameKeepsColours(const EndgameMaterial& material);
CheckersPosition endgameMirror(const CheckersPosition& position);
// 0 when a count lies outside 0..5.
std::uint64_t endgameTableSize(const EndgameMaterial& material);
// The index of a position with exactly that material; at least the table size when a man stands
// on its own crowning row.
std::uint64_t endgameIndex(const EndgameMaterial& material, const CheckersPosition& position);
// The inverse: false for an index out of range or one whose men would share a square.
bool endgamePositionAt(const EndgameMaterial& material, std::uint64_t index, CheckersPosition& position);

// Verification aids; nothing in the program calls them.
int endgameTableCount();
EndgameTable endgameTableAt(int table);
bool endgamePositionOf(int table, std::uint64_t index, CheckersPosition& position);
// Blocks x block size.
std::uint64_t endgameDecompressedSize();
// Inflates every block into buffer (block k at k x S); false when it is too small or any block fails.
bool endgameDecompressAll(std::uint8_t* buffer, std::size_t bufferBytes);
// Probes read from a buffer filled by the last successful endgameDecompressAll instead of the
// cache; null goes back to the cache. False (cache kept) when no such buffer exists.
bool endgameReadFrom(const std::uint8_t* buffer);
// Probes every step-th index of every table and folds the answers into an FNV-1a hash.
std::uint32_t endgameSelfTest(std::uint64_t step);
struct EndgameCounters {
    std::uint64_t probes = 0;
    std::uint64_t decompressions = 0;
};
EndgameCounters endgameCounters();
