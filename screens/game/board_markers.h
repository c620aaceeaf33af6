// Markers the board painter draws with the board effects' vocabulary: legal targets, captures,
// square cursors, the user's arrows and square marks, and rings of spikes. Canvas units; every
// alpha is scaled by globalOpacity.
#pragma once

#include <cstdint>

#include "shell/board_seams.h"
#include "shell/draw/canvas.h"

// 1 - (1 - t)^3 with t limited to 0..1 first (a negative t, or not a number, gives 0).
float easeOutCubic(float t);

// Centre of a board cell as drawn (mirrored while flipped).
CanvasPoint cellCentre(std::int32_t square, std::int32_t width, bool flipped);

// One user arrow between two cells, or a ring when both are the same cell.
void drawUserArrow(std::int32_t fromSquare, std::int32_t toSquare, std::uint32_t colour, std::int32_t width,
                   bool flipped);

// count filled triangles around (cx, cy) at angles k x step: the tip at tipRadius, the base,
// baseWidth wide, centred at baseRadius; outlined dark 1 unit.
void drawSpikeRing(float cx, float cy, int count, float step, float tipRadius, float baseRadius, float baseWidth,
                   std::uint32_t colour);
