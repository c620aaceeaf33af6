// The header bar: the emblem, the slanted wordmark and the maker's name.
#include <iterator>

#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"

namespace {
constexpr std::uint32_t leftWing = 0xFF6731;
constexpr std::uint32_t leftAccent = 0xFF5234;
constexpr std::uint32_t rightWing = 0x9BEA9A;
constexpr std::uint32_t rightAccent = 0x76C7FF;

constexpr std::uint32_t fireInlay = 0xFF5A1A;
constexpr std::uint32_t goldInlay = 0xFFC377;
constexpr std::uint32_t greenInlay = 0x9BEA9A;
constexpr std::uint32_t peachInlay = 0xFFAD81;
constexpr std::uint32_t letterHighlight = 0xFDFAD9;

// One wing of the emblem, drawn on the left; the right wing is its mirror image.
void drawEmblemWing(std::uint32_t wing, std::uint32_t accent)
{
    const CanvasPoint outer[] = {{-2.5f, -13}, {-9, -19}, {-22, -22}, {-18, -13}, {-23, -6},
                                 {-16, -1},    {-21, 6},  {-12, 9},   {-14, 15},  {-3, 16}};
    const CanvasPoint inset[] = {{-5.5f, -7}, {-10, -11.5f}, {-14.5f, -13}, {-12, -8.5f}, {-15, -5},
                                 {-10.5f, -1.5f}, {-13, 3.5f}, {-7.5f, 4.5f}, {-7.5f, 8.5f}, {-5.5f, 9}};
    const CanvasPoint feather[] = {{-6.5f, -4.5f}, {-11, -8.5f}, {-9.5f, -2.5f}, {-7, 3}};
    fillPolygon(outer, wing);
    fillPolygon(inset, darkerInk);
    fillPolygon(feather, accent);
    drawLine(-9.5f, -16.5f, -18, -19, creamText, 0.9f, 200);
}

// The letters of the wordmark in a 24 x 30 box each (the I is narrower); holes are traced
// as a second contour joined to the first by a seam walked both ways.
constexpr float letterGap = 6;

float letterT()
{
    const CanvasPoint shape[] = {{3, 0}, {24, 0}, {24, 6}, {15, 6}, {15, 30}, {9, 30}, {9, 6}, {0, 6}, {0, 3}};
    fillPolygon(shape, creamText);
    const CanvasPoint inlay[] = {{10.5f, 25}, {13.5f, 25}, {13.5f, 28}, {10.5f, 28}};
    fillPolygon(inlay, fireInlay);
    drawLine(4, 1.5f, 22.5f, 1.5f, letterHighlight, 1.2f, 255);
    return 24;
}

float letterO()
{
    const CanvasPoint shape[] = {{5, 0},   {24, 0},  {24, 25}, {19, 30}, {0, 30}, {0, 5},  {5, 0},
                                 {6, 6},   {6, 24},  {18, 24}, {18, 6},  {6, 6}};
    fillPolygon(shape, creamText);
    const CanvasPoint inlay[] = {{9, 26}, {15, 26}, {15, 28}, {9, 28}};
    fillPolygon(inlay, goldInlay);
    return 24;
}

float letterV()
{
    const CanvasPoint shape[] = {{0, 0}, {6.5f, 0}, {12, 20}, {17.5f, 0}, {24, 0}, {15, 30}, {9, 30}};
    fillPolygon(shape, creamText);
    const CanvasPoint inlay[] = {{10.5f, 25}, {13.5f, 25}, {12, 28}};
    fillPolygon(inlay, greenInlay);
    return 24;
}

float letterR()
{
    const CanvasPoint shape[] = {{0, 0},  {19, 0}, {24, 5},  {24, 12}, {20, 16}, {24, 30}, {17.5f, 30},
                                 {14, 17}, {6, 17}, {6, 30}, {0, 30},  {0, 0},   {6, 6},   {6, 11},
                                 {17, 11}, {18, 10}, {18, 7}, {17, 6},  {6, 6}};
    fillPolygon(shape, creamText);
    const CanvasPoint inlay[] = {{1.5f, 25}, {4.5f, 25}, {4.5f, 28}, {1.5f, 28}};
    fillPolygon(inlay, peachInlay);
    return 24;
}

float letterI()
{
    const CanvasPoint shape[] = {{0, 0}, {7, 0}, {7, 30}, {0, 30}};
    fillPolygon(shape, creamText);
    const CanvasPoint inlay[] = {{2, 25}, {5, 25}, {5, 28}, {2, 28}};
    fillPolygon(inlay, fireInlay);
    return 7;
}

float letterN()
{
    const CanvasPoint shape[] = {{0, 0},  {6, 0},  {18, 19}, {18, 0}, {24, 0},
                                 {24, 30}, {18, 30}, {6, 11}, {6, 30}, {0, 30}};
    fillPolygon(shape, creamText);
    const CanvasPoint inlay[] = {{19.5f, 25}, {22.5f, 25}, {22.5f, 28}, {19.5f, 28}};
    fillPolygon(inlay, goldInlay);
    return 24;
}
} // namespace

void drawHeader()
{
    fillRect(0, 0, 1260, 62, darkerInk, 255);
    fillGradientRect(0, 0, 1260, 60, 0x191D20, 0x090B0D, 255, 255);
    drawLine(0, 61, 1260, 61, 0x373B3C, 2, 255);
    drawEmblemIcon(37, 30, 25);
    drawWordmark(78, 9);
    drawText(u"P I N D A X O N", 78, 40, 140, 19, 10, dimText, AlignNear, true, false, false);
    for (int k = 0; k < 5; ++k) {
        const float step = 6.0f * static_cast<float>(k);
        const CanvasPoint slash[4] = {{254 + step, 42}, {256.88f + step, 42}, {269.53f + step, 19}, {266.65f + step, 19}};
        fillPolygon(slash, 0x393A38);
    }
}

void drawEmblemIcon(float x, float y, float size)
{
    saveCanvasState();
    translateCanvas(x, y);
    scaleCanvas(size / 24.0f, size / 24.0f);
    drawEmblemWing(leftWing, leftAccent);
    saveCanvasState();
    scaleCanvas(-1, 1);
    drawEmblemWing(rightWing, rightAccent);
    restoreCanvasState();

    const CanvasPoint blade[] = {{0, -23}, {4, -12}, {2.8f, 8}, {0, 20}, {-2.8f, 8}, {-4, -12}};
    fillPolygon(blade, creamText);
    drawLine(-2.4f, -9, 0, -5.5f, darkerInk, 1.5f, 255);
    drawLine(2.4f, -9, 0, -5.5f, darkerInk, 1.5f, 255);
    fillCircle(0, 1, 1.9f, darkerInk, 0, 0, 255);
    fillCircle(0, 1, 0.9f, greenAccent, 0, 0, 255);
    restoreCanvasState();
}

void drawWordmark(float x, float y)
{
    using Letter = float (*)();
    constexpr Letter letters[] = {letterT, letterO, letterV, letterR, letterI, letterN};
    saveCanvasState();
    translateCanvas(x, y);
    shearCanvas(-0.14f);
    for (std::size_t i = 0; i < std::size(letters); ++i) {
        const float width = letters[i]();
        translateCanvas(width + letterGap, 0);
    }
    restoreCanvasState();
}
