// The static frame around the board and the portrait card with the window picture.
#include "shell/draw/canvas.h"
#include "shell/draw/chrome.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"

platform::PixelImage windowPicture;
platform::PixelImage portraitBitmap;

namespace {
constexpr std::uint32_t fireLine = 0xFF5A1A;

// The ornament of the top-left board corner with the board at x, y >= 0; mirrored for the others.
void drawCornerOrnament()
{
    const CanvasPoint bracket[] = {{-14, -14}, {34, -14}, {30, -3}, {-3, -3}, {-3, 30}, {-14, 34}};
    fillPolygon(bracket, 0x2E3233, darkInk, 1.7f);
    const CanvasPoint plate[] = {{-11, -11}, {0, -11}, {-1, -1}, {-11, 0}};
    fillPolygon(plate, 0x797469);
    drawLine(-9, 2, -9, 27, fireLine, 2.1f, 255);
    drawLine(3, -8, 24, -8, fireLine, 1.9f, 255);
    drawRivet(-5, -5);
    for (int k = 0; k < 2; ++k) {
        const float at = 10.0f + 4.0f * static_cast<float>(k);
        fillRect(at, -12.5f, 1.6f, 2.5f, 0x878071, 255);
        fillRect(-12.5f, at, 2.5f, 1.6f, 0x878071, 255);
    }
}

// The bracket beside the right edge of the picture, around the card's centre; mirrored for the left.
void drawPortraitBracket(std::uint32_t tick)
{
    const CanvasPoint body[] = {{84, -104}, {96, -116}, {119, -116}, {119, 116}, {96, 116}, {84, 104}};
    fillPolygon(body, 0x171C1E);
    const CanvasPoint spine[] = {{100, -96}, {114, -108}, {114, 108}, {100, 96}};
    fillPolygon(spine, 0x373F42);
    const CanvasPoint clasp[] = {{88, -20}, {104, -30}, {104, 30}, {88, 20}};
    fillPolygon(clasp, 0x2B3033);
    for (int k = 0; k < 5; ++k) {
        const float at = -12.0f + 6.0f * static_cast<float>(k);
        drawLine(92, at, 99, at - 3, tick, 1.4f, 255);
    }
    drawRivet(107, -88);
}

void makePortraitBitmap()
{
    constexpr float sourceWidth = 535;
    constexpr float sourceHeight = 764;
    constexpr int width = 324;
    constexpr int height = 464;
    // Only the picture's top-left 535 x 764 pixels: stretch the whole picture so that part
    // covers the bitmap and let the bitmap's edge cut the rest.
    const float scaleX = width / sourceWidth;
    const float scaleY = height / sourceHeight;
    portraitBitmap = paintToImage(width, height, [&] {
        drawImageRect(windowPicture, 0, 0, static_cast<float>(windowPicture.width) * scaleX,
                      static_cast<float>(windowPicture.height) * scaleY, platform::ImageFilter::Smooth);
    });
}
} // namespace

void drawBoardFrame()
{
    fillChamferedRect(300, 100, 630, 630, 0x111418, 255, 13);
    for (const float rail : {296.0f, 930.0f}) {
        fillRect(rail, 121, 5, 583, 0x281913, 255);
        drawLine(rail + 2, 132, rail + 2, 700, fireLine, 2, 178);
        for (float notch = 144; notch <= 688; notch += 34) fillRect(rail, notch, 5, 8, 0x0C0F10, 255);
    }
    for (const float strip : {101.0f, 729.0f}) {
        drawLine(333, strip, 896, strip, 0x18191A, 6, 255);
        drawLine(337, strip, 892, strip, fireLine, 1.8f, 180);
    }
    for (const float fx : {1.0f, -1.0f}) {
        for (const float fy : {1.0f, -1.0f}) {
            saveCanvasState();
            translateCanvas(615 - 305 * fx, 415 - 305 * fy);
            scaleCanvas(fx, fy);
            drawCornerOrnament();
            restoreCanvasState();
        }
    }
}

void drawPortraitCard()
{
    drawPanel(19, 78, 258, 259, 0x91BD92, 1.6f);
    fillRect(25, 84, 246, 247, 0xFAF8F2, 255);

    for (const float side : {-1.0f, 1.0f}) {
        saveCanvasState();
        translateCanvas(148, 207);
        scaleCanvas(side, 1);
        drawPortraitBracket(side < 0 ? 0x4EA5F3 : 0xF4513A);
        restoreCanvasState();
    }

    if (portraitBitmap.pixels.empty() && !windowPicture.pixels.empty()) makePortraitBitmap();
    drawImageScaledCached(portraitBitmap, 67, 91, 162, 232);

    const CanvasPoint band[] = {{25, 318}, {58, 318}, {71, 326}, {222, 326}, {238, 318}, {271, 318}, {271, 331}, {25, 331}};
    fillPolygon(band, 0x13181A);
    for (int k = 0; k < 3; ++k) {
        const float step = 6.0f * static_cast<float>(k);
        drawLine(30 + step, 328.5f, 34 + step, 321, 0x1870C0, 1.6f, 255);
        drawLine(256 + step, 328.5f, 260 + step, 321, 0xDF3230, 1.6f, 255);
    }
}
