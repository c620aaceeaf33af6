/*
 * Draws shapes, lines, images and transforms on whichever canvas currentCanvas points to. A
 * typical call returns at once without a canvas, builds a fresh path in the platform context,
 * turns its colour into ARGB with toArgb, fills or strokes the path, and lets keepCanvasStatus
 * note a failure. The polygon and curve fills share fillTracedPath, so they must trace their path
 * before calling it. Transforms and clips stay in the context and affect later drawing until they
 * are reset or an earlier state is restored.
 */
#include "shell/draw/canvas.h"

#include <algorithm>
#include <cmath>

namespace {
using platform::FillRule;
using platform::LineCap;
using platform::LineJoin;

// Reads points[0] without a check, so the caller must pass at least one point; fillPolygon insists
// on two.
void tracePolygon(platform::DrawContext& context, const CanvasPoint* points, int count)
{
    platform::beginPath(context);
    platform::moveTo(context, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) platform::lineTo(context, points[i].x, points[i].y);
    platform::closePath(context);
}

// Fills the traced path at full alpha (alternate rule) and outlines it with round joins.
void fillTracedPath(std::uint32_t colour, std::uint32_t outlineColour, float outlineWidth)
{
    // Relies on the caller to have checked currentCanvas and to have left a finished path in its
    // context.
    auto& context = currentCanvas->context;
    // Under the alternate rule a region enclosed twice by a polygon's own outline stays empty. The
    // last argument is true exactly when the stroke below is going to use the same path again.
    platform::fillPath(context, toArgb(colour, 255), FillRule::Alternate, outlineColour != 0);
    // The whole value is tested, not just its colour bits: 0x000000 means no outline, while
    // 0xFF000000 passes the test and comes out of toArgb as plain black.
    if (outlineColour != 0)
        platform::strokePath(context, toArgb(outlineColour, 255), outlineWidth, LineCap::Flat, LineJoin::Round);
    keepCanvasStatus(*currentCanvas);
}
// The path is left open, unlike in tracePolygon, so the cap style applies at the first and last
// point and no edge joins them. Fewer than two points draw nothing.
void strokeOpenLine(const CanvasPoint* points, int count, std::uint32_t colour, float penWidth, int alpha, LineCap cap,
                    LineJoin join)
{
    if (!currentCanvas || !points || count < 2) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    platform::moveTo(context, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) platform::lineTo(context, points[i].x, points[i].y);
    platform::strokePath(context, toArgb(colour, alpha), penWidth, cap, join);
    keepCanvasStatus(*currentCanvas);
}
} // namespace

Canvas openCanvas(platform::PixelImage& target)
{
    Canvas canvas;
    canvas.context = platform::openDrawContext(target);
    // A failure to open the context is noted here, so the caller can find it in lastStatus before
    // drawing anything.
    keepCanvasStatus(canvas);
    return canvas;
}

// A status of 0 is never written, so a successful call leaves an earlier error in place; a later
// error replaces it.
void keepCanvasStatus(Canvas& canvas)
{
    const int status = platform::drawStatus(canvas.context);
    if (status != 0) canvas.lastStatus = status;
}

// With globalOpacity 0.5, colour 0xECC881 at alpha 200 scales to 100 (0x64) and gives 0x64ECC881.
std::uint32_t toArgb(std::uint32_t colour, int alpha)
{
    const float scaled = static_cast<float>(alpha) * globalOpacity;
    // Compared as floats first so that huge products cannot overflow the conversion.
    std::uint32_t a = 0;
    // Negative products and NaN fail both tests and leave the alpha at 0, so the cast below only
    // sees values above 0 and under 255.
    if (scaled >= 255.0f)
        a = 255;
    else if (scaled > 0.0f)
        a = static_cast<std::uint32_t>(scaled);
    // The mask drops whatever the caller left in the top byte, which would otherwise mix with the
    // computed alpha.
    return (a << 24) | (colour & 0xFFFFFF);
}

void fillRect(float x, float y, float w, float h, std::uint32_t colour, int alpha)
{
    if (!currentCanvas) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    platform::addRectangle(context, x, y, w, h);
    platform::fillPath(context, toArgb(colour, alpha), FillRule::Winding);
    keepCanvasStatus(*currentCanvas);
}

void strokeRect(float x, float y, float w, float h, std::uint32_t colour, float penWidth)
{
    strokeRect(x, y, w, h, colour, penWidth, 255);
}

void strokeRect(float x, float y, float w, float h, std::uint32_t colour, float penWidth, int alpha)
{
    if (!currentCanvas) return;
    auto& context = currentCanvas->context;
    // The pen reaches half its width inside the outline.
    const double reach = 0.5 * std::abs(penWidth);
    // The callback traces the outline, and the box names the area inside it that the pen does not
    // touch. For a rectangle at (10, 10) sized 100 by 50 with a pen of 4, reach is 2 and the box
    // runs from (12, 12) to (108, 58). Once the pen is as wide as the rectangle, no such area is
    // left and the box is empty or inverted.
    platform::strokePathAround(
        context,
        [&] {
            platform::beginPath(context);
            platform::addRectangle(context, x, y, w, h);
        },
        {x + reach, y + reach, x + w - reach, y + h - reach}, toArgb(colour, alpha), penWidth, LineCap::Flat,
        LineJoin::Miter);
    keepCanvasStatus(*currentCanvas);
}

void strokePolyline(const CanvasPoint* points, int count, std::uint32_t colour, float penWidth, int alpha)
{
    strokeOpenLine(points, count, colour, penWidth, alpha, LineCap::Flat, LineJoin::Miter);
}

void drawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, float penWidth, int alpha)
{
    if (!currentCanvas) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    platform::moveTo(context, x1, y1);
    platform::lineTo(context, x2, y2);
    platform::strokePath(context, toArgb(colour, alpha), penWidth, LineCap::Round, LineJoin::Round);
    keepCanvasStatus(*currentCanvas);
}

void fillCircle(float cx, float cy, float r, std::uint32_t colour, std::uint32_t outlineColour, float outlineWidth,
                int alpha)
{
    if (!currentCanvas) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    // The ellipse is given by its bounding box: centre (50, 46) with radius 36 becomes corner (14,
    // 10) and size 72 by 72.
    platform::addEllipse(context, cx - r, cy - r, 2 * r, 2 * r);
    platform::fillPath(context, toArgb(colour, alpha), FillRule::Winding, outlineColour != 0);
    // The stroke is centred on the circle's edge, so it covers the outer part of the fill: radius
    // 36 with a pen of 2 paints from 35 to 37. The alpha argument affects the fill alone.
    if (outlineColour != 0)
        platform::strokePath(context, toArgb(outlineColour, 255), outlineWidth, LineCap::Flat, LineJoin::Miter);
    keepCanvasStatus(*currentCanvas);
}

void fillPolygon(const CanvasPoint* points, int count, std::uint32_t colour, std::uint32_t outlineColour,
                 float outlineWidth)
{
    if (!currentCanvas || !points || count < 2) return;
    tracePolygon(currentCanvas->context, points, count);
    fillTracedPath(colour, outlineColour, outlineWidth);
}

void fillCurvePath(const CanvasPoint* points, int count, std::uint32_t colour, std::uint32_t outlineColour,
                   float outlineWidth)
{
    // Four points are the least that make a curve: the start and one segment of three.
    if (!currentCanvas || !points || count < 4) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    platform::moveTo(context, points[0].x, points[0].y);
    // Each step takes one whole segment. With 13 points i runs through 1, 4, 7 and 10; with 15 the
    // test fails at i = 13, so the last two points are never read.
    for (int i = 1; i + 2 < count; i += 3)
        platform::curveTo(context, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                          points[i + 2].y);
    platform::closePath(context);
    fillTracedPath(colour, outlineColour, outlineWidth);
}

void fillPolygonVector(const std::vector<CanvasPoint>& points, std::uint32_t colour, std::uint32_t outlineColour,
                       float outlineWidth)
{
    // An empty vector needs no check here, because fillPolygon rejects a count below 2 before it
    // reads a point.
    fillPolygon(points.data(), static_cast<int>(points.size()), colour, outlineColour, outlineWidth);
}

void drawDiamond(float cx, float cy, float r, std::uint32_t colour)
{
    // The diamond is taller than wide: r is half its height and 0.7 r half its width. At (50, 48)
    // with r = 7 it spans y 41 to 55 and x 45.1 to 54.9.
    const CanvasPoint points[4] = {{cx, cy - r}, {cx + 0.7f * r, cy}, {cx, cy + r}, {cx - 0.7f * r, cy}};
    fillPolygon(points, 4, colour, 0, 0);
}

void fillPolygons(const CanvasPoint* points, const int* counts, int polygons, std::uint32_t colour,
                  std::uint32_t outlineColour, float outlineWidth)
{
    if (!currentCanvas || !points || !counts) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    // points moves on by counts[p] before p is raised, and does so after a continue too, so a
    // skipped polygon still uses up its points. Counts of 3, 1 and 4 start at points 0, 3 and 4.
    // Counts must not be negative, or points would step backwards.
    for (int p = 0; p < polygons; points += counts[p], ++p) {
        if (counts[p] < 2) continue;
        platform::moveTo(context, points[0].x, points[0].y);
        for (int i = 1; i < counts[p]; ++i) platform::lineTo(context, points[i].x, points[i].y);
        platform::closePath(context);
    }
    fillTracedPath(colour, outlineColour, outlineWidth);
}

void drawLines(const CanvasPoint* ends, int lines, std::uint32_t colour, float penWidth, int alpha)
{
    if (!currentCanvas || !ends || lines < 1) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    // Every line begins with its own moveTo, so consecutive lines are not joined. The array must
    // hold 2 * lines points.
    for (int i = 0; i < lines; ++i) {
        platform::moveTo(context, ends[2 * i].x, ends[2 * i].y);
        platform::lineTo(context, ends[2 * i + 1].x, ends[2 * i + 1].y);
    }
    platform::strokePath(context, toArgb(colour, alpha), penWidth, LineCap::Round, LineJoin::Round);
    keepCanvasStatus(*currentCanvas);
}

void drawSegments(const CanvasSegment* segments, int count)
{
    if (!currentCanvas || !segments) return;
    // The converted segments go through a fixed buffer on the stack, so no memory is allocated
    // here however many there are.
    constexpr int chunk = 64;
    platform::DrawSegment converted[chunk];
    for (int start = 0; start < count; start += chunk) {
        // The last chunk may be short: 150 segments go out as 64, 64 and 22. A count of 0 or less
        // never enters the loop.
        const int size = std::min(chunk, count - start);
        for (int i = 0; i < size; ++i) {
            const CanvasSegment& segment = segments[start + i];
            // globalOpacity is worked into each segment's colour here, since the batch has no
            // common alpha.
            converted[i] = {segment.x1, segment.y1, segment.x2, segment.y2, toArgb(segment.colour, segment.alpha),
                            segment.penWidth};
        }
        platform::strokeSegments(currentCanvas->context, converted, size);
    }
    keepCanvasStatus(*currentCanvas);
}

void strokeRoundPolyline(const CanvasPoint* points, int count, std::uint32_t colour, float penWidth, int alpha)
{
    if (!currentCanvas || !points || count < 2) return;
    // The platform call takes its own point type, so the points are copied first. Unlike
    // strokePolyline, this hands over the whole line at once and builds no path here.
    std::vector<platform::DrawPoint> converted(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) converted[static_cast<std::size_t>(i)] = {points[i].x, points[i].y};
    platform::strokeRoundLine(currentCanvas->context, converted.data(), count, toArgb(colour, alpha), penWidth);
    keepCanvasStatus(*currentCanvas);
}

void fillCircles(const CanvasPoint* centres, int count, float r, std::uint32_t colour, int alpha)
{
    if (!currentCanvas || !centres || count < 1) return;
    auto& context = currentCanvas->context;
    platform::beginPath(context);
    for (int i = 0; i < count; ++i) platform::addEllipse(context, centres[i].x - r, centres[i].y - r, 2 * r, 2 * r);
    // The winding rule keeps overlapping discs solid; the alternate rule would leave holes where
    // two of them overlap. One fill for all discs also means a translucent colour is blended once
    // there.
    platform::fillPath(context, toArgb(colour, alpha), FillRule::Winding);
    keepCanvasStatus(*currentCanvas);
}

// Pair each call with restoreCanvasState. lastStatus belongs to the Canvas and not to the saved
// state, so an error noted in between survives the restore.
void saveCanvasState()
{
    if (!currentCanvas) return;
    platform::saveDrawState(currentCanvas->context);
    keepCanvasStatus(*currentCanvas);
}

void restoreCanvasState()
{
    if (!currentCanvas) return;
    platform::restoreDrawState(currentCanvas->context);
    keepCanvasStatus(*currentCanvas);
}

void translateCanvas(float dx, float dy)
{
    if (!currentCanvas) return;
    platform::translateDraw(currentCanvas->context, dx, dy);
    keepCanvasStatus(*currentCanvas);
}

void scaleCanvas(float sx, float sy)
{
    if (!currentCanvas) return;
    // Cairo refuses a transform it cannot invert and then draws nothing more on the canvas at all,
    // so a shrink-to-nothing animation would blank the rest of the frame.
    constexpr float smallest = 1e-6f;
    // Swaps a factor closer to 0 than 1e-6 for that size while keeping its sign, so a mirrored
    // drawing stays mirrored as it shrinks. A shape 100 units wide then covers 0.0001 units.
    const auto visible = [&](float s) {
        if (!(std::fabs(s) < smallest)) return s;
        // Set directly, because the platform sees a valid scale and has no error to report;
        // keepCanvasStatus below leaves it alone unless there is a real one.
        currentCanvas->lastStatus = singularScaleStatus;
        return std::signbit(s) ? -smallest : smallest;
    };
    const float x = visible(sx);
    const float y = visible(sy);
    platform::scaleDraw(currentCanvas->context, x, y);
    keepCanvasStatus(*currentCanvas);
}

void rotateCanvas(float degrees)
{
    if (!currentCanvas) return;
    platform::rotateDraw(currentCanvas->context, degrees);
    keepCanvasStatus(*currentCanvas);
}

void shearCanvas(float shearX)
{
    if (!currentCanvas) return;
    // The third number is how much y adds to x: with shearX 0.5 the point (10, 20) moves to (20,
    // 20).
    platform::transformDraw(currentCanvas->context, 1, 0, shearX, 1, 0, 0);
    keepCanvasStatus(*currentCanvas);
}

// This also drops transforms set by outer callers, so a painter that must hand them back needs a
// save before and a restore after.
void resetCanvasTransform()
{
    if (!currentCanvas) return;
    platform::resetDrawTransform(currentCanvas->context);
}

CanvasPoint canvasToDevice(float x, float y)
{
    // Without a canvas the point comes back unchanged, as under the identity transform.
    if (!currentCanvas) return {x, y};
    const platform::DrawPoint p = platform::userToDevice(currentCanvas->context, {x, y});
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void setCanvasSmoothing(bool on)
{
    if (!currentCanvas) return;
    platform::setDrawAntialias(currentCanvas->context, on);
}

void setCanvasFastSmoothing()
{
    if (!currentCanvas) return;
    platform::setDrawAntialiasFast(currentCanvas->context);
}

void clipCanvasRect(float x, float y, float w, float h)
{
    if (!currentCanvas) return;
    platform::clipDrawRect(currentCanvas->context, x, y, w, h);
    keepCanvasStatus(*currentCanvas);
}

void resetCanvasClip()
{
    if (!currentCanvas) return;
    platform::resetDrawClip(currentCanvas->context);
}

void clearCanvas(std::uint32_t colour, int alpha)
{
    if (!currentCanvas) return;
    // globalOpacity counts here too: clearing at alpha 255 with opacity 0.5 writes alpha 127, not
    // an opaque colour.
    platform::clearDrawTarget(currentCanvas->context, toArgb(colour, alpha));
    keepCanvasStatus(*currentCanvas);
}

void drawImageRect(const platform::PixelImage& image, float x, float y, float w, float h,
                   platform::ImageFilter filter)
{
    if (!currentCanvas) return;
    // Opacity above 1 is capped because an image has no alpha argument for it to raise. For shapes
    // toArgb limits the product instead, so opacity 2 lifts alpha 100 to 200.
    platform::drawImage(currentCanvas->context, image, x, y, w, h, filter, std::min(1.0f, globalOpacity));
    keepCanvasStatus(*currentCanvas);
}
