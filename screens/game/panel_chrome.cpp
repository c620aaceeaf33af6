#include "screens/game/panel_chrome.h"

#include <algorithm>

#include "shell/draw/canvas.h"
#include "shell/draw/shapes.h"

void drawAccentedBox(float x, float y, float w, float h, float chamfer, std::uint32_t accent)
{
    fillChamferedRect(x, y, w, h, panelFill, 255, chamfer);
    strokeChamferedRect(x, y, w, h, panelOutline, 1, chamfer, 255);
    drawLine(x + 12, y, x + 92, y, accent, 2, 255);
    drawLine(x + 1, y + 12, x + 11, y + 1, accent, 1.6f, 255);
    drawLine(x + w - 12, y + h, x + w - 1, y + h - 11, accent, 1.6f, 255);
}

std::uint32_t blendColour(std::uint32_t base, std::uint32_t target, float f)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float b = static_cast<float>((base >> shift) & 0xFF);
        const float t = static_cast<float>((target >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(std::clamp(b + (t - b) * f, 0.0f, 255.0f)) << shift;
    }
    return out;
}
