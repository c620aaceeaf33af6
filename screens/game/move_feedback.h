// What the move feedback decides beyond its entry points (core/game_screen_services.h): how much
// a Link tournament game decides the tournament, for the celebration of a won final.
#pragma once

#include <cstdint>

#include "tournament/tourney_model.h"

// 2 when the game belongs to the final or its reset, 1 when its bout sends its winner or loser
// to the final, 0 otherwise (also for an index that is not a game of the tournament).
std::int32_t finalsLevel(const Tourney& tourney, std::int32_t game);
