/*
 * Draws the board's markers as stacked shapes, mostly a wide dark stroke with a narrower coloured
 * one on top, so that they stand out on light and dark squares alike. The order of the calls
 * within a marker is therefore part of its look. cellCentre turns a square into canvas coordinates
 * for the arrows, while the other markers take a centre or corner from their caller.
 */
#include "screens/game/board_markers.h"

#include <cmath>

#include "shell/draw/board_geometry.h"
#include "shell/draw/shapes.h"

namespace {
constexpr std::uint32_t dark = 0x050608;
constexpr std::uint32_t cream = 0xFFF3D6;
constexpr std::uint32_t red = 0xE8463A;
constexpr std::uint32_t blue = 0x3D8CFF;
} // namespace

float easeOutCubic(float t)
{
    // The negated test is also true for a value that is not a number, which t <= 0 would let
    // through. For t = 0.5 the result below is 1 - 0.125 = 0.875.
    if (!(t > 0.0f)) return 0.0f;
    if (t > 1.0f) t = 1.0f;
    const float rest = 1.0f - t;
    return 1.0f - rest * rest * rest;
}

CanvasPoint cellCentre(std::int32_t square, std::int32_t width, bool flipped)
{
    const CanvasPoint corner = boardCellCorner(square, width, flipped);
    const float half = 0.5f * boardCellSize(width);
    return {corner.x + half, corner.y + half};
}

void drawTargetMarker(float cx, float cy, float size, bool highContrast)
{
    const float h = (highContrast ? 0.19f : 0.16f) * size;
    const float pen = highContrast ? 6.0f : 4.6f;
    fillRect(cx - size / 2, cy - size / 2, size, size, blue, 22);
    // Both dark strokes come before the coloured ones; otherwise the second dark stroke would cut
    // across the first coloured arm.
    drawLine(cx - h, cy - h, cx + h, cy + h, dark, pen + 4, 255);
    drawLine(cx - h, cy + h, cx + h, cy - h, dark, pen + 4, 255);
    drawLine(cx - h, cy - h, cx + h, cy + h, red, pen, 255);
    drawLine(cx - h, cy + h, cx + h, cy - h, blue, pen, 255);
    fillCircle(cx, cy, 0.055f * size, cream, dark, 1.6f, 255);
}

void drawCaptureMarker(float cx, float cy, float size, bool highContrast)
{
    const float l = 0.24f * size;
    const float left = cx - size / 2 + 2;
    const float right = cx + size / 2 - 2;
    const float top = cy - size / 2 + 2;
    const float bottom = cy + size / 2 - 2;
    const float stripe = highContrast ? 2.4f : 1.8f;
    // Top-left, bottom-left, top-right, bottom-right: (corner, direction into the square).
    const float corners[4][4] = {{left, top, 1, 1}, {left, bottom, 1, -1}, {right, top, -1, 1}, {right, bottom, -1, -1}};
    // The direction signs mirror one shape into the four corners, so a change to it shows in each
    // of them.
    for (const auto& c : corners) {
        const float x0 = c[0];
        const float y0 = c[1];
        const float dx = c[2];
        const float dy = c[3];
        // An L with a bevelled inner corner. At size 75, l is 18 and the top-left mark runs
        // through offsets (0, 0), (18, 0), (8.1, 5.04), (5.04, 8.1) and (0, 18).
        const CanvasPoint mark[5] = {{x0, y0},
                                     {x0 + dx * l, y0},
                                     {x0 + dx * 0.45f * l, y0 + dy * 0.28f * l},
                                     {x0 + dx * 0.28f * l, y0 + dy * 0.45f * l},
                                     {x0, y0 + dy * l}};
        fillPolygon(mark, red, dark, 1.6f);
        drawLine(x0 + dx * 0.2f * l, y0 + dy * 0.2f * l, x0 + dx * 0.55f * l, y0 + dy * 0.55f * l, blue, stripe, 255);
    }
}

// Takes the cell's top-left corner, unlike the target and capture markers, which take its centre.
void drawSquareCursor(float x, float y, float size, std::uint32_t colour)
{
    strokeRect(x + 3, y + 3, size - 6, size - 6, dark, 5);
    strokeRect(x + 3, y + 3, size - 6, size - 6, colour, 2.5f);
    const float mx = x + size / 2;
    const float my = y + size / 2;
    // The four ticks run inward from 3 to 14 units off the edge, 11 units long at any cell size.
    const float outer = size / 2 - 3;
    const float inner = size / 2 - 14;
    drawLine(mx, my - outer, mx, my - inner, colour, 4, 255);
    drawLine(mx - outer, my, mx - inner, my, colour, 4, 255);
    drawLine(mx, my + outer, mx, my + inner, colour, 4, 255);
    drawLine(mx + outer, my, mx + inner, my, colour, 4, 255);
}

void drawUserArrow(std::int32_t fromSquare, std::int32_t toSquare, std::uint32_t colour, std::int32_t width,
                   bool flipped)
{
    const float q = boardCellSize(width);
    const CanvasPoint a = cellCentre(fromSquare, width, flipped);
    // Equal squares must be handled here: the length below would be 0 and the direction a division
    // by zero.
    if (fromSquare == toSquare) {
        const float radius = (q - 10) / 2;
        strokeArc(a.x, a.y, radius, 0, 360, dark, 7, 220);
        strokeArc(a.x, a.y, radius, 0, 360, colour, 3.5f, 235);
        return;
    }
    const CanvasPoint b = cellCentre(toSquare, width, flipped);
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const float ux = (b.x - a.x) / length;
    const float uy = (b.y - a.y) / length;
    // The shaft ends 0.22 of a cell before the target's centre, 16.5 units for a cell of 75, while
    // the head's tip goes on to 8 units before it.
    const CanvasPoint e{b.x - 0.22f * q * ux, b.y - 0.22f * q * uy};
    // Three strokes of falling width give a dark outline, a coloured band and a thin dark core.
    drawLine(a.x, a.y, e.x, e.y, dark, 13, 200);
    drawLine(a.x, a.y, e.x, e.y, colour, 8, 215);
    drawLine(a.x, a.y, e.x, e.y, dark, 2.5f, 170);
    const CanvasPoint h{e.x - 14 * ux, e.y - 14 * uy};
    // (-uy, ux) is the direction turned by 90 degrees; the wings sit 15 units to either side, 14
    // units behind the shaft's end.
    const CanvasPoint head[3] = {{h.x - 15 * uy, h.y + 15 * ux}, {b.x - 8 * ux, b.y - 8 * uy}, {h.x + 15 * uy, h.y - 15 * ux}};
    strokePolyline(head, 3, dark, 9, 230);
    strokePolyline(head, 3, colour, 5, 240);
    fillCircle(a.x, a.y, 6, colour, dark, 2, 255);
}

void drawSpikeRing(float cx, float cy, int count, float step, float tipRadius, float baseRadius, float baseWidth,
                   std::uint32_t colour)
{
    const float half = baseWidth / 2;
    for (int k = 0; k < count; ++k) {
        // step is in radians, so a full ring needs count x step near 6.283.
        const float angle = static_cast<float>(k) * step;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const CanvasPoint base{cx + baseRadius * c, cy + baseRadius * s};
        // The base corners lie along the tangent (-s, c), half the width to each side. A tipRadius
        // smaller than baseRadius would turn the spikes inward.
        const CanvasPoint spike[3] = {
            {cx + tipRadius * c, cy + tipRadius * s}, {base.x - half * s, base.y + half * c}, {base.x + half * s, base.y - half * c}};
        fillPolygon(spike, colour, dark, 1);
    }
}
