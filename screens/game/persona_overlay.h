// The living overlay around the board while effects are on: rails, edge markers, the pressure bar,
// the orb's arms, ring and eye, the gauges by the portrait, the hover underline and drifting motes.
// All motion is a function of the clocks and the game state; nothing is kept.
#pragma once

#include <cstdint>

// t: seconds of the periodic motion (wrapped every 600 s); now: the session's tick clock in ms.
void drawPersonaOverlayAt(float t, std::int64_t now);
