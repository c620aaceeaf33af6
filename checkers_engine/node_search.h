// The alpha-beta search below the root, its move ordering and the quiet-move extension at leaves.
// Scores are from the side to move's view; a man is worth about 100.
#pragma once

#include <atomic>
#include <cstdint>

#include "checkers_engine/search_state.h"
#include "core/checkers_board.h"

constexpr int winScore = 30000;       // 30000 - ply: the side to move has won at that ply
constexpr int decidedScore = 29000;   // at or beyond: a won or lost game
constexpr int windowLimit = 32000;    // the widest window
constexpr int ordinaryScore = 18499;  // scores within +-18499 are neither database results nor wins
constexpr int databaseDistanceScore = 20000;
constexpr int databaseWinScore = 19250;

// Move ordering scores, higher first.
constexpr std::int32_t tableMoveScore = 0x40000000;
constexpr std::int32_t jumpScore = 0x10000000;
constexpr std::int32_t firstKillerScore = 0x8000000;
constexpr std::int32_t secondKillerScore = 0x7FFFFFF;
constexpr std::int32_t counterMoveScore = 0x7FFFFFE;

// What the running search shares between its threads.
struct SearchControl {
    std::uint64_t startTick = 0;
    std::uint64_t nodeTimeLimitMs = 0; // 0: none
    std::uint64_t nodeLimit = 0;       // main thread only; 0: none
    std::atomic<std::uint8_t> helpersStop{0};
};
extern SearchControl searchControl;

// Counts the node and raises the thread's stop flag when a limit is reached.
void countNode(SearchThreadState& state, int ply);

// excluded is the table move a singular verification leaves out (null otherwise).
int searchNode(SearchThreadState& state, const CheckersPosition& position, int alpha, int beta, int depth, int ply,
               int reversiblePlies, bool pvNode, bool cutNode, const CheckersMove* excluded = nullptr);

// Ordering scores of the moves at the node; the table move is matched by its squares.
void scoreMoves(const SearchThreadState& state, const CheckersPosition& position, const CheckersMove* moves,
                int count, std::int32_t* scores, const CheckersMove* tableMove, int ply);

// A plain move's history score, with the continuation history when it is on.
std::int32_t quietMoveScore(const SearchThreadState& state, const CheckersPosition& position,
                            const CheckersMove& move, int ply);

// At a leaf with static evaluation leafEval: tries the moves that force the opponent to jump.
int searchQuiet(SearchThreadState& state, const CheckersPosition& position, const CheckersMove* moves, int count,
                int leafEval, int alpha, int beta, int ply, int reversiblePlies);

// The static evaluation through the cache, corrected when the correction history is on.
int staticEvaluation(SearchThreadState& state, const CheckersPosition& position, int ply);

// Records the move from the parent at the child's ply, for the child's accumulator.
void recordLineMove(SearchThreadState& state, const CheckersPosition& parent, const CheckersMove& move, int childPly);

bool sameSquares(const CheckersMove& a, const CheckersMove& b);
