// The colour that tells the state of the game at the board at a glance: the window's edge
// lines, the side panels and the orb's surroundings are tinted with it.
#pragma once

#include <cstdint>

#include "core/game_types.h"

// Running: red in check, else the running accent; drawn: blue; won by the persona in a
// PlayPersona game: red; any other win: green.
std::uint32_t gameStateColour();
// The same for a position shown at the board (a previewed one, say).
std::uint32_t gameStateColourOf(const PositionState& position);
