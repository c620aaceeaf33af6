#include "shell/draw/chrome.h"

#include <algorithm>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/colour.h"
#include "shell/draw/shapes.h"

namespace {
constexpr std::uint32_t panelFill = 0x121619;
constexpr std::uint32_t panelOutline = 0x404347;
constexpr float panelChamfer = 12;

constexpr std::uint32_t buttonFill = 0x23282C;
constexpr std::uint32_t buttonHoverFill = 0x38413F;
constexpr std::uint32_t buttonOutline = 0x3C4144;
constexpr std::uint32_t primaryBlock = 0xFD5E1D;
// Buttons taller than this get the sheen (and, when selected, the corner stripes).
constexpr float sheenMinimumHeight = 36;
// Below this height a label never wraps.
constexpr float wrapMinimumHeight = 26;
// Room the primary-action chevron block takes from the label.
constexpr float chevronWidth = 30;

bool isPrimaryAction(CommandId command) { return command == newGameCommand || command == startGameCommand; }

void drawPrimaryChevron(float x, float y, float w, float h, float chamfer)
{
    const float r = x + w;
    const CanvasPoint block[5] = {
        {r - 31, y + 1}, {r - 1, y + 1}, {r - 1, y + h - chamfer}, {r - chamfer, y + h - 1}, {r - 49, y + h - 1}};
    fillPolygon(block, primaryBlock);
    const float m = y + h / 2;
    drawLine(r - 25, m - 6, r - 19, m, darkerInk, 2.6f, 255);
    drawLine(r - 25, m + 6, r - 19, m, darkerInk, 2.6f, 255);
}

void drawTab(int kind, bool current)
{
    const float x = 310.0f + 204.0f * static_cast<float>(kind);
    const CommandId command = chessTabCommand + kind;
    hitRegions.push_back({x, 0, 200, 62, command});
    std::uint32_t colour = hoveredCommand == command ? creamText : dimText;
    if (current) {
        fillGradientRect(x, 0, 200, 60, 0x111915, 0x213B2D, 255, 255);
        drawLine(x + 2, 60, x + 198, 60, greenAccent, 2, 255);
        const CanvasPoint notch[3] = {{x + 92, 60}, {x + 108, 60}, {x + 100, 54}};
        fillPolygon(notch, greenAccent);
        colour = greenAccent;
    }
    drawTabIcon(kind, x + 31, 30, colour);
    drawText(uiText(kind + 1), x + 48, 0, 145, 60, 19, colour, AlignNear, true, false, false);
    drawLine(x + 201, 18, x + 201, 43, 0x394044, 1, 255);
}
} // namespace

void drawPanel(float x, float y, float w, float h, std::uint32_t accent, float cornerPen)
{
    fillChamferedRect(x, y, w, h, panelFill, 255, panelChamfer);
    strokeChamferedRect(x, y, w, h, panelOutline, 1, panelChamfer, 255);
    drawLine(x + 12, y, x + std::min(92.0f, 0.42f * w), y, accent, 2, 255);
    drawLine(x + 1, y + 12, x + 11, y + 1, accent, cornerPen, 255);
    drawLine(x + w - 12, y + h, x + w - 1, y + h - 11, accent, cornerPen, 255);
}

void drawRivet(float x, float y)
{
    fillCircle(x, y, 4, 0x070809, 0x49494A, 0.9f, 255);
    fillCircle(x, y, 2.6f, 0x393E40, 0, 0, 255);
    drawLine(x - 1, y + 1, x + 1, y - 1, 0x111519, 1.4f, 255);
}

void drawButtonFace(float x, float y, float w, float h, bool selected, bool hover, CommandId command)
{
    const float c = std::min(8.0f, 0.22f * h);
    const bool primary = isPrimaryAction(command);
    const std::uint32_t accent = primary ? orangeAccent : greenAccent;
    const std::uint32_t fill = selected ? accent : hover ? buttonHoverFill : buttonFill;
    fillChamferedRect(x, y, w, h, fill, 255, c);

    if (h > sheenMinimumHeight) {
        const CanvasPoint sheen[5] = {
            {x + c, y + 1}, {x + w - 1, y + 1}, {x + w - 1, y + 0.37f * h}, {x + 1, y + 0.67f * h}, {x + 1, y + c}};
        fillPolygon(sheen, lerpColour(fill, creamText, selected ? 0.09f : 0.025f));
        if (selected) {
            const std::uint32_t stripe = lerpColour(fill, darkInk, 0.52f);
            for (int k = 0; k < 3; ++k) {
                const float x0 = x + 8 + 4 * static_cast<float>(k);
                const CanvasPoint slant[4] = {
                    {x0, y + h - 4}, {x0 + 1.92f, y + h - 4}, {x0 + 5.22f, y + h - 10}, {x0 + 3.3f, y + h - 10}};
                fillPolygon(slant, stripe);
            }
        }
    }

    const std::uint32_t outline = selected ? lerpColour(accent, creamText, 0.3f) : hover ? greenAccent : buttonOutline;
    strokeChamferedRect(x, y, w, h, outline, 1, c, 255);
    drawLine(x + c + 1, y + 1, x + w - 2, y + 1, lerpColour(fill, creamText, 0.18f), 0.75f, 255);

    if (primary) drawPrimaryChevron(x, y, w, h, c);
}

void drawButton(CommandId command, std::u16string_view label, float x, float y, float w, float h, bool selected,
                float fontSize)
{
    // Registered before drawing, so a region painted over this one later never takes its presses.
    hitRegions.push_back({x, y, w, h, command});
    drawButtonFace(x, y, w, h, selected, hoveredCommand == command, command);
    const float labelWidth = w - 8 - (isPrimaryAction(command) ? chevronWidth : 0);
    const bool wrap = h >= wrapMinimumHeight && !textFits(label, labelWidth, 10, selected);
    drawText(label, x + 4, wrap ? y + 1 : y, labelWidth, wrap ? h - 2 : h, fontSize, selected ? darkInk : creamText,
             AlignCentre, selected, wrap, false);
}

void drawTabIcon(int gameKind, float cx, float cy, std::uint32_t colour)
{
    saveCanvasState();
    translateCanvas(cx, cy);
    if (gameKind == 0) {
        const CanvasPoint crown[7] = {{-10, -5}, {-4, -1}, {0, -10}, {4, -1}, {10, -5}, {6, 5}, {-6, 5}};
        fillPolygon(crown, colour);
        drawLine(-6, 8, 6, 8, colour, 2, 255);
    } else if (gameKind == 1) {
        fillCircle(0, 2, 9, darkerInk, colour, 1.5f, 255);
        fillCircle(0, -2, 9, colour, darkerInk, 1.5f, 255);
        fillCircle(0, -2, 5, darkerInk, 0, 0, 255);
        const CanvasPoint diamond[4] = {{0, -5}, {2.1f, -2}, {0, 1}, {-2.1f, -2}};
        fillPolygon(diamond, colour);
    } else if (gameKind == 2) {
        const CanvasPoint piece[5] = {{-9, 9}, {-7, -6}, {0, -10}, {7, -6}, {9, 9}};
        fillPolygon(piece, colour);
        const CanvasPoint diamond[4] = {{0, -6}, {4.2f, 0}, {0, 6}, {-4.2f, 0}};
        fillPolygon(diamond, darkerInk);
    }
    restoreCanvasState();
}

void drawGameKindTabs()
{
    const int current = static_cast<int>(gameKind);
    for (int kind = 0; kind < 3; ++kind) drawTab(kind, kind == current);
    drawButton(languageCommand, uiText(0), 954, 12, 135, 38, false, 16);
    drawButton(settingsCommand, uiText(18), 1097, 12, 139, 38, false, 16);
}

void releaseChromeCaches()
{
    for (platform::PixelImage& texture : boardTextures) texture = {};
    portraitBitmap = {};
}
