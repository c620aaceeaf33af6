// Draws the persona's portrait, the window picture "Tovrin.png": a hooded figure in the
// backdrop's stone and ember colours.
//   make-portrait <file.png>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "shell/draw/canvas.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"

namespace {
constexpr int width = 540;
constexpr int height = 780;

void drawPortrait()
{
    fillGradientRect(0, 0, width, height, 0x1B1F24, 0x07090A, 255, 255);
    // Embers behind the figure.
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>((i * 137) % width);
        const float y = static_cast<float>((i * 251) % 420) + 40.0f;
        fillCircle(x, y, 2.0f + static_cast<float>(i % 4), 0xF5B638, 0, 0, 60 + (i * 29) % 120);
    }
    fillCircle(270, 300, 230, 0x3A1E0C, 0, 0, 90);
    // Cloak and shoulders.
    const std::vector<CanvasPoint> cloak = {{40, 780}, {90, 560}, {190, 470}, {350, 470}, {450, 560}, {500, 780}};
    fillPolygonVector(cloak, 0x2A2F3A, 0x5B6475, 3.0f);
    // Hood.
    const std::vector<CanvasPoint> hood = {{130, 520}, {150, 260}, {270, 120}, {390, 260}, {410, 520}, {270, 470}};
    fillPolygonVector(hood, 0x343B49, 0x6E7890, 3.0f);
    // Face in the hood's shadow.
    fillCircle(270, 330, 88, 0xC9A27E, 0x2A1A10, 2.0f, 255);
    fillCircle(270, 262, 92, 0x343B49, 0, 0, 255); // the hood's brim over the brow
    // Eyes that glow like the backdrop's seams.
    fillCircle(238, 318, 11, 0xFFE7A0, 0xE8463A, 2.0f, 255);
    fillCircle(302, 318, 11, 0xFFE7A0, 0xE8463A, 2.0f, 255);
    fillCircle(238, 318, 4, 0x1A0F08, 0, 0, 255);
    fillCircle(302, 318, 4, 0x1A0F08, 0, 0, 255);
    drawLine(270, 335, 262, 370, 0x8A6A50, 3.0f, 255);
    strokeArc(270, 360, 30, 30, 120, 0x6A3A2A, 4.0f, 255);
    // A clasp with a chess crown.
    fillCircle(270, 540, 34, 0xF5B638, 0x7A4A10, 3.0f, 255);
    const std::vector<CanvasPoint> crown = {{250, 555}, {248, 525}, {260, 538}, {270, 518}, {280, 538}, {292, 525}, {290, 555}};
    fillPolygonVector(crown, 0x2A1A10, 0, 0);
    strokeChamferedRect(12, 12, width - 24, height - 24, 0xF5B638, 3.0f, 28.0f, 200);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-portrait <file.png>\n");
        return 2;
    }
    try {
        writeImagePng(paintToImage(width, height, drawPortrait), argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-portrait: %s\n", e.what());
        return 2;
    }
}
