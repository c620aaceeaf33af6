// Board input: clicks on board squares and on the shogi pieces in hand become moves of the live
// game. It decides who may act now, keeps the selection and the landing squares entered of a
// checkers multi-jump, opens the move chooser when several moves fit a click, queues clicks while
// the engine computes the position of the last move, and keeps one side's premoves. It never
// draws. The shared state is core/game_screen_services.h's; clearBoardInput, onBoardClick and
// localControlledSide are declared there, the window's hooks in shell/board_seams.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/game_types.h"

inline constexpr std::size_t clickQueueLimit = 24;
inline constexpr std::size_t premoveQueueLimit = 12;
inline constexpr std::int32_t firstHandSquare = 81; // the shogi hand pseudo-squares 81..87
inline constexpr std::int32_t lastHandSquare = 87;

// -1 for '.', 1 for a lower-case letter (the second side), 0 otherwise.
int pieceColour(char piece);
// An engine moves next in the position: the persona's side, or an engine seat of a tournament game.
bool engineToMove(const PositionState& position);
// The shogi drop-hint practice runs: the board shows drop targets and explains refused drops.
bool dropHintPracticeOn();
// Two people at one computer may enter premoves for the side not to move now.
bool twoPlayerPremovesAllowed();
// Removes the premove at the index and every later one that would move the piece it brought
// there; the number removed (0 for an index outside the queue).
int cancelPremovesFrom(std::int32_t index);
bool isPremoveSource(std::int32_t square);
// The move's path begins with the landing squares entered so far (any move while none are).
bool continuesJumpPath(const LegalMove& move);
// The move starts on the selection and continues the multi-jump entered so far.
bool moveFollowsJumpPath(const LegalMove& move);
// The square the next click must name for the move: checkers the next landing square, else the target.
std::int32_t nextJumpSquare(const LegalMove& move);
