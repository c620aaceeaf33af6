// Shared shapes on currentCanvas: gradient rectangles, chamfered panels and arcs.
// Canvas units; alpha scaled by globalOpacity.
#pragma once

#include <cstdint>

// A vertical gradient from (x, y - 1) to (x, y + h + 1), repeated beyond; nothing when w or h <= 0.
void fillGradientRect(float x, float y, float w, float h, std::uint32_t topColour, std::uint32_t bottomColour,
                      int topAlpha, int bottomAlpha);
// The rectangle with its top-left and bottom-right corners cut by the chamfer.
void fillChamferedRect(float x, float y, float w, float h, std::uint32_t colour, int alpha, float chamfer);
void strokeChamferedRect(float x, float y, float w, float h, std::uint32_t colour, float penWidth, float chamfer,
                         int alpha);
// Degrees, 0 along +x, positive sweep clockwise on screen.
void strokeArc(float cx, float cy, float r, float startDegrees, float sweepDegrees, std::uint32_t colour,
               float penWidth, int alpha);
// Two strokes of the given length along the edges at each corner of the square (x, y, size),
// inset from the corner: the brackets of a selected square.
void strokeCornerBrackets(float x, float y, float size, float inset, float length, std::uint32_t colour,
                          float penWidth);
