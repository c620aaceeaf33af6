// Big rectangle and panel outlines are stroked in bands around their empty inside: every pixel must
// come out as from one plain stroke of the same path, over a busy background, at the window's
// scales, flipped, turned (no bands) and inside a clip.
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/canvas.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"

namespace {

struct Placement {
    float dx;
    float dy;
    float scale;
    float degrees;
};

struct Outline {
    float x;
    float y;
    float w;
    float h;
    float pen;
    int alpha;
    float chamfer; // negative: a plain rectangle
};

// A background with a different colour in every pixel, so any difference in blending shows.
platform::PixelImage busyBackground()
{
    platform::PixelImage image = platform::makePixelImage(900, 640);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | ((static_cast<std::uint32_t>(i) * 2654435761u) >> 8);
    return image;
}

void traceOutline(platform::DrawContext& context, const Outline& o)
{
    platform::beginPath(context);
    if (o.chamfer < 0) {
        platform::addRectangle(context, o.x, o.y, o.w, o.h);
        return;
    }
    const float c = o.chamfer;
    platform::moveTo(context, o.x + c, o.y);
    platform::lineTo(context, o.x + o.w, o.y);
    platform::lineTo(context, o.x + o.w, o.y + o.h - c);
    platform::lineTo(context, o.x + o.w - c, o.y + o.h);
    platform::lineTo(context, o.x, o.y + o.h);
    platform::lineTo(context, o.x, o.y + c);
    platform::closePath(context);
}

// The outline drawn three times (so overlaps build up) under the placement, by the painter given.
platform::PixelImage drawn(const Placement& place, bool clipped, const std::function<void()>& stroke)
{
    platform::PixelImage image = busyBackground();
    paintInto(image, [&] {
        translateCanvas(place.dx, place.dy);
        scaleCanvas(place.scale, place.scale);
        rotateCanvas(place.degrees);
        if (clipped) clipCanvasRect(40.3f, 25, 210, 170);
        for (int i = 0; i < 3; ++i) stroke();
    });
    return image;
}

TEST(BigOutlines, GiveThePixelsOfOnePlainStroke)
{
    const Placement places[] = {
        {160.3f, 0, 1.7777f, 0}, // 2560 x 1440
        {0, 0, 1, 0},
        {3.25f, 7.5f, 0.61f, 0},
        {700, 600, -1.3f, 0}, // flipped both ways
        {300, -80, 1.1f, 30}, // turned: no bands
    };
    const Outline outlines[] = {
        {20.5f, 10.5f, 300, 250, 1, 52, -1},   // the board's shadow rings
        {15, 12, 330, 280, 2.4f, 255, -1},     // whole pixels at scale 1
        {30.2f, 18.7f, 260, 240, 4, 120, -1},  // a wide pen
        {12, 14, 280, 300, 1, 255, 12},        // a panel
        {25.5f, 20, 310, 260, 3.5f, 200, 8},   // a chamfered button's outline, thicker
        {50, 40, 60, 40, 1, 255, -1},          // too small for bands
        {100, 80, -200, -150, 2, 255, -1},     // negative size
    };
    for (const Placement& place : places)
        for (const Outline& o : outlines)
            for (const bool clipped : {false, true}) {
                const platform::PixelImage expected = drawn(place, clipped, [&] {
                    traceOutline(currentCanvas->context, o);
                    platform::strokePath(currentCanvas->context, toArgb(0x3366CC, o.alpha), o.pen,
                                         platform::LineCap::Flat, platform::LineJoin::Miter);
                });
                const platform::PixelImage actual = drawn(place, clipped, [&] {
                    if (o.chamfer < 0)
                        strokeRect(o.x, o.y, o.w, o.h, 0x3366CC, o.pen, o.alpha);
                    else
                        strokeChamferedRect(o.x, o.y, o.w, o.h, 0x3366CC, o.pen, o.chamfer, o.alpha);
                });
                ASSERT_EQ(actual.pixels, expected.pixels)
                    << "scale " << place.scale << " turn " << place.degrees << " outline " << o.x << "," << o.y << " "
                    << o.w << "x" << o.h << " pen " << o.pen << " chamfer " << o.chamfer << (clipped ? " clipped" : "");
            }
}

} // namespace
