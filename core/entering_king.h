// The shogi entering-king declaration test.
#pragma once

#include <cstdint>

#include "core/game_types.h"

// True when side (0 or 1) may declare now: not in check, the game running, its king in the three
// far rows with at least 10 other pieces of its own there, and at least 28 points for side 0 or 27
// for side 1 (bishop and rook 5, every other piece 1; pieces in hand add points but do not count
// as pieces in the zone).
bool canDeclareEnteringKing(const PositionState& position, std::int32_t side);
