// "Practice my mistakes": finds the moves of the current line that lost too much for the side
// that played them and takes the user to the position before each in turn.
#pragma once

#include <cstdint>

// The smallest loss, in centipawns for the side that moved, that counts as a blunder.
inline constexpr std::int32_t blunderLoss = 150;

// True when node n (not the root) and its parent are analysed, the parent has a position, and
// the move lost at least blunderLoss for the side that played it.
bool isBlunder(std::int32_t node);

// Goes to the position before the next blunder of the current line, or starts the review
// that scores the line first.
void jumpToNextMistake();
