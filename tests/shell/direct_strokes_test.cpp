// A tracked canvas (the layers drawn over every frame) blends small strokes straight into the
// pixels: they must look like cairo's strokes of the same shapes, and wherever the shortcut
// cannot hold (a turn, an uneven scale, a clip) the pixels must be cairo's own.
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/canvas.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/shapes.h"

namespace {

// A named paint callback. It draws under whatever transform and clip are current, so the same
// shape can go through both routes and be compared.
struct Stroke {
    std::string name;
    std::function<void()> paint;
};

const CanvasPoint wave[] = {{20, 60}, {35, 40}, {50, 62}, {65, 38}, {80, 64}, {95, 41}, {110, 60}};

// Built once on the first call and handed out by reference, so the callbacks stay valid for the
// whole run.
const std::vector<Stroke>& strokes()
{
    static const std::vector<Stroke> all = {
        {"short segments", [] {
             // The third segment starts and ends at the same point, the zero-length case. The
             // others vary in slope, width (0.98 to 5) and opacity (70 to 255).
             const CanvasSegment segments[] = {{30, 30, 31, 33, 0xFFF5DF, 0.98f, 180},
                                               {40, 30, 41, 35, 0xFFB347, 1.34f, 120},
                                               {50, 30, 50, 30, 0x9BEA9A, 3, 255},
                                               {60, 20, 60, 54, 0xFF5A1A, 5, 70},
                                               {70, 50, 140, 50, 0x81CCFF, 2, 223}};
             drawSegments(segments, 5);
         }},
        {"round polyline, wide and faint", [] { strokeRoundPolyline(wave, 7, 0xFF5A1A, 3.8f, 42); }},
        {"round polyline, thin", [] { strokeRoundPolyline(wave, 7, 0xFFF5DF, 0.85f, 170); }},
        {"arc", [] { strokeArc(80, 80, 40, 20, 27, 0xFF5A1A, 1.7f, 190); }},
        {"arc backwards", [] { strokeArc(80, 80, 30, 200, -75, 0xFFF5DF, 2.1f, 225); }},
        {"arc past half a turn", [] { strokeArc(80, 80, 45, -30, 250, 0x9BEA9A, 3, 200); }},
        {"full circle", [] { strokeArc(80, 80, 50, 0, 360, 0x303339, 6, 240); }},
        {"thin full circle", [] { strokeArc(80, 80, 20, 90, 360, 0xFFFFFF, 0.6f, 255); }},
    };
    return all;
}

// Where and on what ground a stroke is drawn. The scale is the same in both directions and there
// is no turn, conditions under which the direct route applies.
struct Placement {
    std::string name;
    float dx;
    float dy;
    float scale;
    std::uint32_t background;
};

const Placement placements[] = {
    {"one to one on clear", 0, 0, 1, 0},
    {"scaled and moved on clear", 11.3f, 5.7f, 1.7777f, 0},
    {"shrunk on an opaque ground", 3.5f, 2.25f, 0.8f, 0xFF202328},
};

platform::PixelImage paintOnce(const Stroke& stroke, const Placement& placement, bool tracked)
{
    // Large enough for the biggest placement: the longest segment ends near x 141, and 141 *
    // 1.7777 + 11.3 is about 262. No stroke is cut off at the edge, which would upset the ink
    // totals.
    platform::PixelImage image = platform::makePixelImage(320, 300, placement.background);
    const auto painter = [&] {
        // Moved before scaling, so the offset is in target pixels and is not multiplied by the
        // scale.
        translateCanvas(placement.dx, placement.dy);
        scaleCanvas(placement.scale, placement.scale);
        stroke.paint();
    };
    // The tracked route has to report the areas it drew; this comparison looks at the pixels alone
    // and ignores them.
    std::vector<platform::DrawnExtent> boxes;
    if (tracked)
        paintIntoTracked(image, painter, boxes);
    else
        paintInto(image, painter);
    return image;
}

int channelDifference(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    // Alpha is included through the shift of 24, because on a clear ground the strokes differ in
    // coverage as well as in colour.
    for (const int shift : {0, 8, 16, 24})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// Sum over the pixels of how far each is from the ground, in one channel: the stroke's ink.
long long inkOf(const platform::PixelImage& image, std::uint32_t background)
{
    // Measured against the ground, so untouched pixels add nothing even when the ground is opaque.
    long long ink = 0;
    for (const std::uint32_t pixel : image.pixels) ink += channelDifference(pixel, background);
    return ink;
}

TEST(DirectStrokes, LookLikeCairosStrokesOfTheSameShapes)
{
    for (const Placement& placement : placements)
        for (const Stroke& stroke : strokes()) {
            const platform::PixelImage direct = paintOnce(stroke, placement, true);
            const platform::PixelImage cairo = paintOnce(stroke, placement, false);
            const std::string name = stroke.name + ", " + placement.name;
            ASSERT_EQ(direct.pixels.size(), cairo.pixels.size());
            int worst = 0;
            for (std::size_t i = 0; i < direct.pixels.size(); ++i)
                worst = std::max(worst, channelDifference(direct.pixels[i], cairo.pixels[i]));
            // Edges shade a little differently; no pixel is far off and the ink is the same.
            EXPECT_LE(worst, 60) << name;
            // The worst pixel alone would miss a stroke that is slightly too thin all along. The
            // totals catch that: their ratio has to lie between 0.92 and 1.08.
            const double directInk = static_cast<double>(inkOf(direct, placement.background));
            const double cairoInk = static_cast<double>(inkOf(cairo, placement.background));
            // Keeps the division below from dividing by zero, and two blank images from passing as
            // equal.
            ASSERT_GT(cairoInk, 0) << name;
            EXPECT_NEAR(directInk / cairoInk, 1.0, 0.08) << name;
        }
}

TEST(DirectStrokes, AreCairosOwnWhenTurnedStretchedOrClipped)
{
    // Each frame breaks one condition of the shortcut: the first turns the canvas, the second
    // scales it by 1.5 across and 0.7 down, the third clips it.
    const std::function<void()> frames[] = {
        [] { rotateCanvas(20); },
        [] { scaleCanvas(1.5f, 0.7f); },
        [] { clipCanvasRect(10, 10, 90, 70); },
    };
    for (const auto& frame : frames)
        for (const Stroke& stroke : strokes()) {
            platform::PixelImage direct = platform::makePixelImage(240, 200);
            platform::PixelImage cairo = platform::makePixelImage(240, 200);
            const auto painter = [&] {
                // A plain move does not rule the shortcut out, so it is the frame applied after it
                // that must force the fallback.
                translateCanvas(20, 10);
                frame();
                stroke.paint();
            };
            std::vector<platform::DrawnExtent> boxes;
            paintIntoTracked(direct, painter, boxes);
            paintInto(cairo, painter);
            // Exact equality, with no tolerance: a single pixel blended directly would show up
            // here.
            EXPECT_EQ(direct.pixels, cairo.pixels) << stroke.name;
        }
}

TEST(DirectStrokes, HugeShapesAreCutToTheTarget)
{
    // A circle far larger than the target crossing it, and a segment reaching far past it.
    platform::PixelImage direct = platform::makePixelImage(160, 120);
    const auto painter = [] {
        // The centre lies a radius below y 60, so the top of the circle crosses the image near its
        // middle. Floats around 1e9 are 64 apart, so the exact row is not certain and the checks
        // below do not depend on it.
        strokeArc(80, 1e9f + 60, 1e9f, 0, 360, 0xFFFFFF, 3, 255);
        const CanvasSegment segment{-1e10f, 20, 1e10f, 20, 0xFFFFFF, 2, 255};
        drawSegments(&segment, 1);
    };
    std::vector<platform::DrawnExtent> boxes;
    paintIntoTracked(direct, painter, boxes);
    // The reported boxes must cover every pixel that was changed, even for shapes that run far
    // outside the image.
    EXPECT_EQ(inkOutsideBoxes(direct, boxes), 0);
    EXPECT_FALSE(inkBox(direct).empty());
}

// Each call gets one argument that is not finite: a start point, an end point, a width, an angle
// or a radius. The image must stay blank, and the calls must return.
TEST(DirectStrokes, DrawNothingForPointsThatAreNoNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    platform::PixelImage image = platform::makePixelImage(120, 100);
    std::vector<platform::DrawnExtent> boxes;
    paintIntoTracked(
        image,
        [&] {
            const CanvasSegment segments[] = {{nan, 10, 20, 20, 0xFFFFFF, 2, 255}, {10, 10, 20, inf, 0xFFFFFF, 2, 255},
                                              {10, 10, 20, 20, 0xFFFFFF, nan, 255}};
            drawSegments(segments, 3);
            // Two of the three points are good, but one bad point drops the whole line rather than
            // just the parts that touch it.
            const CanvasPoint line[] = {{10, 10}, {nan, 30}, {50, 50}};
            strokeRoundPolyline(line, 3, 0xFFFFFF, 2, 255);
            strokeArc(60, 50, 30, nan, 90, 0xFFFFFF, 2, 255);
            strokeArc(60, 50, inf, 0, 90, 0xFFFFFF, 2, 255);
        },
        boxes);
    EXPECT_TRUE(inkBox(image).empty());
}

} // namespace
