// The draw rules on top of the rules service: repetitions along the played line, the claim
// available now, and whether the local player may make it.
#pragma once

#include <cstdint>

#include "core/game_types.h"

inline constexpr std::int32_t threefoldRepetitions = 3;
inline constexpr std::int32_t fiftyMoveRulePlies = 100;
inline constexpr std::int32_t fivefoldRepetitions = 5;
inline constexpr std::int32_t seventyFiveMoveRulePlies = 150;

// Chess: how many nodes from the root to currentNode have arrived at livePosition's position
// (the current one counts itself); 0 in the other games.
std::int32_t repetitionCount();
// The EndReason of the draw claim available now, 0 none.
EndReason drawClaimCode();
// The local player may claim a draw now.
bool canClaimDraw();
// The automatic chess draw the live position has reached (fivefold before seventy-five moves), 0 none.
EndReason automaticDrawCode();
