// The checkers pieces: a disc seen from slightly above, a king with a gold crown, a man with four
// arrow-heads around a gem.
#include <cmath>

#include "shell/draw/canvas.h"
#include "shell/draw/piece_drawing.h"

namespace {
constexpr std::uint32_t crownGold = 0xECC881;
constexpr std::uint32_t crownJewel = 0x143C30;
constexpr int studCount = 16;
// Sixteen steps of pi / 8 make one full turn, so changing studCount means changing this too.
constexpr float studStep = 0.392699f; // pi / 8
// Studs reach 2 units at most from this radius, so they stay between 30 and 34, clear of the rings
// drawn at 29 and 36.
constexpr float studRadius = 32.0f;

void drawStud(float cx, float cy, std::uint32_t colour)
{
    const CanvasPoint stud[] = {{cx, cy - 2}, {cx + 1.4f, cy}, {cx, cy + 2}, {cx - 1.4f, cy}};
    fillPolygon(stud, colour);
}
} // namespace

void paintCheckersPiece(char letter, const PieceColours& c)
{
    constexpr float cx = 50;
    constexpr float cy = 46; // the face's centre
    // Each disc is smaller and higher than the one before, which leaves the lower rims showing as
    // the piece's thickness.
    fillCircle(50, 54, 41, c.outline, 0, 0, 255);
    fillCircle(50, 49, 40, c.shade, c.outline, 3, 255);
    fillCircle(cx, cy, 36, c.body, c.outline, 2, 255);
    fillCircle(cx, cy, 29, c.body, c.accent, 1.7f, 255);
    for (int i = 0; i < studCount; ++i) {
        const float a = static_cast<float>(i) * studStep;
        drawStud(cx + studRadius * std::cos(a), cy + studRadius * std::sin(a), c.accent);
    }
    // Any letter other than K gets the man's drawing below.
    if (letter == 'K') {
        const CanvasPoint crown[] = {{27, 34}, {38, 44}, {50, 24}, {62, 44}, {73, 34}, {66, 59}, {34, 59}};
        fillPolygon(crown, crownGold, c.outline, 2);
        drawLine(35, 64, 65, 64, c.accent, 3, 255);
        drawDiamond(50, 48, 7, crownJewel);
        return;
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        saveCanvasState();
        // Moving before turning makes the face's centre the pivot: in quarter 1 the tip (0, -23)
        // lands at (73, 46).
        translateCanvas(cx, cy);
        rotateCanvas(90.0f * static_cast<float>(quarter));
        const CanvasPoint arrowHead[] = {{0, -23}, {7, -10}, {0, -3}, {-7, -10}};
        fillPolygon(arrowHead, c.accent);
        restoreCanvasState();
    }
    drawDiamond(cx, cy, 7, c.gem);
}
