#include "shell/draw/shapes.h"

#include <algorithm>
#include <cmath>

#include "shell/draw/canvas.h"

namespace {
void traceChamfer(platform::DrawContext& context, float x, float y, float w, float h, float c)
{
    platform::beginPath(context);
    platform::moveTo(context, x + c, y);
    platform::lineTo(context, x + w, y);
    platform::lineTo(context, x + w, y + h - c);
    platform::lineTo(context, x + w - c, y + h);
    platform::lineTo(context, x, y + h);
    platform::lineTo(context, x, y + c);
    platform::closePath(context);
}
} // namespace

void fillGradientRect(float x, float y, float w, float h, std::uint32_t topColour, std::uint32_t bottomColour,
                      int topAlpha, int bottomAlpha)
{
    if (!currentCanvas || !(w > 0) || !(h > 0)) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    platform::addRectangle(context, x, y, w, h);
    platform::fillPathLinearGradient(context, {x, y - 1.0}, {x, y + h + 1.0}, toArgb(topColour, topAlpha),
                                     toArgb(bottomColour, bottomAlpha), platform::FillRule::Winding);
    keepCanvasStatus(*currentCanvas);
}

void fillChamferedRect(float x, float y, float w, float h, std::uint32_t colour, int alpha, float chamfer)
{
    if (!currentCanvas) return;
    auto& context = currentCanvas->context;
    traceChamfer(context, x, y, w, h, chamfer);
    platform::fillPath(context, toArgb(colour, alpha), platform::FillRule::Alternate);
    keepCanvasStatus(*currentCanvas);
}

void strokeChamferedRect(float x, float y, float w, float h, std::uint32_t colour, float penWidth, float chamfer,
                         int alpha)
{
    if (!currentCanvas) return;
    auto& context = currentCanvas->context;
    // Inside the chamfers and half the pen in from the sides, nothing of the outline lands.
    const double reach = 0.5 * std::abs(penWidth) + std::max(0.0f, chamfer);
    platform::strokePathAround(
        context, [&] { traceChamfer(context, x, y, w, h, chamfer); },
        {x + reach, y + reach, x + w - reach, y + h - reach}, toArgb(colour, alpha), penWidth, platform::LineCap::Flat,
        platform::LineJoin::Miter);
    keepCanvasStatus(*currentCanvas);
}

void strokeArc(float cx, float cy, float r, float startDegrees, float sweepDegrees, std::uint32_t colour,
               float penWidth, int alpha)
{
    if (!currentCanvas || !(r > 0)) return;
    platform::strokeArc(currentCanvas->context, cx, cy, r, startDegrees, sweepDegrees, toArgb(colour, alpha), penWidth);
    keepCanvasStatus(*currentCanvas);
}

void strokeCornerBrackets(float x, float y, float size, float inset, float length, std::uint32_t colour,
                          float penWidth)
{
    const float left = x + inset;
    const float top = y + inset;
    const float right = x + size - inset;
    const float bottom = y + size - inset;
    const auto stroke = [&](float x1, float y1, float x2, float y2) { drawLine(x1, y1, x2, y2, colour, penWidth, 255); };
    stroke(left, top, left + length, top);
    stroke(left, top, left, top + length);
    stroke(right, top, right - length, top);
    stroke(right, top, right, top + length);
    stroke(left, bottom, left + length, bottom);
    stroke(left, bottom, left, bottom - length);
    stroke(right, bottom, right - length, bottom);
    stroke(right, bottom, right, bottom - length);
}
