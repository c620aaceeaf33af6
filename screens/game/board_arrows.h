// The engine's best lines on the analysis board as numbered arrows (the best one thick, green and
// glowing, the others thinner with ticks; captures striped, forced mates red, knight moves bent,
// the hovered candidate row orange), and the queued premoves as blue zig-zags.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/draw/canvas.h"

// One line's arrow as the board will draw it.
struct LineArrowPlan {
    std::int32_t line = 0; // 1 the best line
    std::int32_t from = 0; // board index, 81..87 a shogi drop from the hand
    std::int32_t to = 0;
    bool capture = false;
    bool mate = false; // a forced mate for the side to move
    bool knight = false;
    bool hovered = false;
    float opacity = 1;
};

// The arrows of the current analysis in drawing order (the best line last, on top); empty while
// the analysis does not belong to the shown position or an exercise hides it.
std::vector<LineArrowPlan> bestLineArrowPlan();
// Once per frame after the pieces.
void drawBestLineArrows();

void drawLineArrow(std::int32_t from, std::int32_t to, std::int32_t lineIndex, bool capture, bool mate, bool knight,
                   bool hovered);
void drawArrowShaft(CanvasPoint start, CanvasPoint end, float width, std::uint32_t colour, bool ticks, bool capture,
                    int alpha);
void drawArrowHead(CanvasPoint tip, CanvasPoint direction, float size, std::uint32_t colour);
void drawKneeMark(CanvasPoint corner, float size, std::uint32_t colour);
// Where a knight arrow bends: the longer leg first.
CanvasPoint knightCorner(CanvasPoint from, CanvasPoint to);

// The premove zig-zag's points from one cell centre to another; empty when they coincide.
std::vector<CanvasPoint> premovePoints(CanvasPoint from, CanvasPoint to);
// One queued premove between two board cells, at the opacity the board painter set.
void drawPremoveArrow(std::int32_t fromSquare, std::int32_t toSquare);
