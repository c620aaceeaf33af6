// "Practice my mistakes": finds the moves of the current line that lost too much for the side
// that played them and takes the user to the position before each in turn.
#pragma once

#include <cstdint>
#include <optional>

// The smallest loss, in centipawns for the side that moved, that counts as a blunder.
inline constexpr std::int32_t blunderLoss = 150;

// What the move to node (not the root) lost for the side that played it, in centipawns (negative
// for a gain); none unless the node and its parent are analysed and the parent has a position.
std::optional<std::int64_t> moveLoss(std::int32_t node);

// True when node n (not the root) and its parent are analysed, the parent has a position, and
// the move lost at least blunderLoss for the side that played it.
bool isBlunder(std::int32_t node);

// Goes to the position before the next blunder of the current line, or starts the review
// that scores the line first.
void jumpToNextMistake();
