// The evaluation network read from "nnue.bin": a first layer summed incrementally into an
// accumulator per perspective, then either one linear output (versions 1 to 3) or two small float
// layers (versions 4 to 7); versions 5 to 7 add patterns of up to six squares.
//
// Perspective 0 is side 0's view of the board, perspective 1 side 1's view of the mirrored board
// (square i is 31 - i). In a perspective its own men are features 0..31, its own kings 32..63,
// the other side's men 64..95 and kings 96..127.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/checkers_board.h"

constexpr int nnueMaxHidden = 512;
constexpr int nnueMaxPatterns = 64;

struct NnueAccumulator {
    alignas(64) std::int16_t sums[2][nnueMaxHidden];
    std::uint16_t patternStates[2][nnueMaxPatterns];
};

// Bytes of the weight buffer loadNnue needs (without the 64 bytes of alignment room the caller
// adds), or 0 when the file is not a valid network.
std::size_t nnueWeightsSize(const void* bytes, std::size_t byteCount);
// Loads the network into buffer (at least nnueWeightsSize + 64 bytes, kept alive while loaded).
// False, and no network, for an invalid file or a buffer that is too small.
bool loadNnue(const void* bytes, std::size_t byteCount, void* buffer, std::size_t bufferBytes);

bool nnueReady();
int nnueHiddenSize();

void nnueRefresh(const CheckersPosition& position, NnueAccumulator& accumulator);
// The child's accumulator from the parent's, the parent position and the move made from it.
void nnueUpdate(const NnueAccumulator& parent, const CheckersPosition& parentPosition, const CheckersMove& move,
                NnueAccumulator& accumulator);
// Score for sideToMove, in -9000..9000.
int nnueForward(const NnueAccumulator& accumulator, int sideToMove, int pieceCount);
int nnueEvaluate(const CheckersPosition& position);
bool nnueSameAccumulator(const NnueAccumulator& a, const NnueAccumulator& b);

struct SearchThreadState;
// Makes the ply's accumulator valid: refreshed at ply 0, else updated from the parent ply's
// (made valid first) with the parent position and move the search recorded for this ply.
void ensureAccumulator(SearchThreadState& state, int ply, const CheckersPosition& position);
