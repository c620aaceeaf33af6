// Taking a tournament back from its journal after a crash, and the replay of a drawn shogi game.
#pragma once

#include <cstdint>

#include "core/game_types.h"

// A drawn shogi game that ended in its position (reason 0) is never a draw: the game loses its
// live flag and is played again with the colours reversed. True when the game is such a game,
// also when there was nothing left to change; a refused commit marks the journal failed.
bool replayDrawnShogiBout(std::int32_t game, GameResult result, EndReason reason);
