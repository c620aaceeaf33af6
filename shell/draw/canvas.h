// Immediate-mode primitives on currentCanvas. Canvas units, colours 0xRRGGBB with a separate
// alpha 0..255 scaled by globalOpacity. Without a current canvas nothing is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/draw/draw_state.h"

struct CanvasPoint {
    float x = 0;
    float y = 0;
};

// lastStatus after a scale by (nearly) 0.
constexpr std::int32_t singularScaleStatus = 0x1001;

// A canvas over the image with anti-aliasing on and the identity transform.
Canvas openCanvas(platform::PixelImage& target);

// alpha x globalOpacity, truncated and limited to 0..255, over the low 24 bits of the colour.
std::uint32_t toArgb(std::uint32_t colour, int alpha);

void fillRect(float x, float y, float w, float h, std::uint32_t colour, int alpha);
void strokeRect(float x, float y, float w, float h, std::uint32_t colour, float penWidth);
void strokeRect(float x, float y, float w, float h, std::uint32_t colour, float penWidth, int alpha);
// Round caps at both ends.
void drawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, float penWidth, int alpha);
// An outline colour of 0 draws no outline; the outline is always at full alpha.
void fillCircle(float cx, float cy, float r, std::uint32_t colour, std::uint32_t outlineColour, float outlineWidth,
                int alpha);
// Alternate fill rule, full alpha; the outline (when its colour is not 0) has round joins.
void fillPolygon(const CanvasPoint* points, int count, std::uint32_t colour, std::uint32_t outlineColour,
                 float outlineWidth);
// The same for a fixed list of points.
template <std::size_t N>
void fillPolygon(const CanvasPoint (&points)[N], std::uint32_t colour, std::uint32_t outlineColour = 0,
                 float outlineWidth = 0)
{
    fillPolygon(points, static_cast<int>(N), colour, outlineColour, outlineWidth);
}
void fillPolygonVector(const std::vector<CanvasPoint>& points, std::uint32_t colour, std::uint32_t outlineColour,
                       float outlineWidth);
// A closed curve filled and outlined like fillPolygon: from points[0] through cubic Bézier
// segments of three points each (two control points, then the end), closed by a straight line.
// Points left over after the last whole segment are ignored.
void fillCurvePath(const CanvasPoint* points, int count, std::uint32_t colour, std::uint32_t outlineColour,
                   float outlineWidth);
// An open line through the points with mitred joins and flat ends.
void strokePolyline(const CanvasPoint* points, int count, std::uint32_t colour, float penWidth, int alpha);
void drawDiamond(float cx, float cy, float r, std::uint32_t colour);

// Batches for drawings of many small parts (board effects): each is one path, so one compositing
// pass, where a call per part would pay the per-call cost many times. Overlaps within a batch
// are painted once, not blended twice.
// Several polygons, counts[i] points each, filled and outlined like fillPolygon.
void fillPolygons(const CanvasPoint* points, const int* counts, int polygons, std::uint32_t colour,
                  std::uint32_t outlineColour, float outlineWidth);
// Separate lines from ends[2i] to ends[2i + 1], round caps, like drawLine.
void drawLines(const CanvasPoint* ends, int lines, std::uint32_t colour, float penWidth, int alpha);
// An open line through the points with round joins and caps.
void strokeRoundPolyline(const CanvasPoint* points, int count, std::uint32_t colour, float penWidth, int alpha);
// Short round-capped lines in order, each with its own colour, alpha and width, like drawLine: the
// many small strokes of the layers painted every frame, blended straight into the pixels where the
// canvas allows.
struct CanvasSegment {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    std::uint32_t colour = 0;
    float penWidth = 1;
    int alpha = 255;
};
void drawSegments(const CanvasSegment* segments, int count);
// Discs of one radius without outline.
void fillCircles(const CanvasPoint* centres, int count, float r, std::uint32_t colour, int alpha);

// The canvas's own state, for painters that draw in a moved, turned or clipped frame.
void saveCanvasState();
void restoreCanvasState();
void translateCanvas(float dx, float dy);
// A factor of (nearly) 0 is taken as too small to see and recorded as singularScaleStatus: the
// drawing under it vanishes, and drawing after the state is restored goes on as before.
void scaleCanvas(float sx, float sy);
void rotateCanvas(float degrees); // clockwise on screen
void shearCanvas(float shearX);   // x' = x + shearX y
void resetCanvasTransform();      // canvas units become device pixels
CanvasPoint canvasToDevice(float x, float y);
// Anti-aliased drawing on (the default) or off, for edges that must fall on whole pixels.
void setCanvasSmoothing(bool on);
// Coarser anti-aliasing, about three times quicker for small shapes: for what moves every frame
// (board effects). Part of the saved canvas state; setCanvasSmoothing(true) goes back.
void setCanvasFastSmoothing();
void clipCanvasRect(float x, float y, float w, float h);
void resetCanvasClip();
// Replaces every pixel inside the clip with the colour at the alpha.
void clearCanvas(std::uint32_t colour, int alpha);
// The whole image stretched over (x, y, w, h), faded by globalOpacity.
void drawImageRect(const platform::PixelImage& image, float x, float y, float w, float h,
                   platform::ImageFilter filter);

// Records the canvas's status in lastStatus when it is not 0.
void keepCanvasStatus(Canvas& canvas);
