// The state each searching thread keeps: its counters and stop flag, the game's and the line's
// position hashes, move-ordering tables, the per-ply line the network's accumulators follow, and
// the correction history. The main thread's lives for the process.
#pragma once

#include <cstdint>

#include "checkers_engine/nnue.h"
#include "core/checkers_board.h"

constexpr int searchPlies = 82;  // plies 0..81
constexpr int killerPlies = 80;
constexpr int noEvaluation = -32001; // an empty slot of the per-ply evaluation stack
constexpr int correctionKeyBits = 14;
constexpr int searchGameHistory = 1024; // earlier game positions kept for repetitions

struct SearchThreadState {
    bool isMain = false;
    bool stop = false;
    int rootDepth = 0;
    std::uint64_t nodes = 0;
    std::uint32_t selDepth = 0;
    std::uint64_t plySum = 0;
    std::uint64_t tbHits = 0;
    std::uint64_t leafCount = 0;
    std::uint64_t leafPlySum = 0;

    // Earlier game positions (keyCount of them), then the root, then one hash per ply of the line.
    std::uint64_t keyHistory[searchGameHistory + searchPlies + 1];
    int keyCount = 0;

    CheckersMove killers[killerPlies][2];
    std::int32_t history[2][32][32]; // side to move, from, to
    CheckersMove counterMoves[32][32];                // by the previous move's from and to
    std::int32_t continuationHistory[2][32][32][32]; // side, previous target, from, to

    // The line: the position before each ply and the move that led to it, for the accumulators.
    CheckersPosition parentPositions[searchPlies];
    CheckersMove plyMoves[searchPlies];
    bool accumulatorValid[searchPlies];
    NnueAccumulator accumulators[searchPlies];
    int staticEvals[searchPlies];
    // Counts along the line up to each ply: nodes with a single forced jump (saturating), and the
    // crowning, jump and quiet-move extensions used.
    std::uint8_t singleJumps[searchPlies];
    std::uint8_t crownExtensions[searchPlies];
    std::uint8_t jumpExtensionPlies[searchPlies];
    std::uint8_t quietExtensions[searchPlies];

    // Three tables (men of both sides, of side 0, of side 1) per side to move, in 1/256 units.
    std::int32_t correction[3][2][1 << correctionKeyBits];
};

extern SearchThreadState mainSearchState;
// The endgame database is attached and the search probes it.
extern bool endgameDbInUse;
