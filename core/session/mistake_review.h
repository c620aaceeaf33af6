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

// The slip (matchSeats[seatMistakeNode]) that the practice of this kind studies; -1 when that
// practice is not the running one, and a slip left by another practice is forgotten then.
std::int32_t studiedSlip(std::int32_t kind);

// Goes to the position before the next blunder, or starts the review that scores the line first.
// The search runs on from the blunder being studied, along the line through it (the user's answer
// may have made another move the main line), and wraps to the line's first blunder.
void jumpToNextMistake();
