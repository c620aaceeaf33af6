// A drawing context over a PixelImage: transforms, clipping, paths, fills, strokes,
// gradients and images. Coordinates are user units mapped to pixels by the current
// transform; colours are non-premultiplied 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/draw/pixel_image.h"

namespace platform {

struct DrawContextState;
struct DrawContextRelease {
    void operator()(DrawContextState* state) const;
};

// Draws into the target's pixels until it is released; the target must outlive it and
// keep its size. Anti-aliased drawing, identity transform, no clip.
struct DrawContext {
    std::unique_ptr<DrawContextState, DrawContextRelease> state;
};

enum class FillRule { Alternate, Winding };
enum class LineCap { Flat, Round };
enum class LineJoin { Miter, Round };
enum class ImageFilter { Nearest, Bilinear, Smooth };

struct DrawPoint {
    double x = 0;
    double y = 0;
};

DrawContext openDrawContext(PixelImage& target);
// The same, and the context remembers where it drew (drawnBoxes). It is for the layers drawn over
// every frame, so its small strokes may be blended straight into the pixels (strokeSegments).
DrawContext openTrackedDrawContext(PixelImage& target);
// The device pixels a tracked context has drawn on so far, as a box for each operation in order;
// false when none (or the context is not tracked).
struct DrawnExtent {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
bool drawnBoxes(DrawContext& context, std::vector<DrawnExtent>& boxes);

// A target cut into tiles, for drawing again only where the drawing changed. A recording context
// draws nothing: it adds a hash of each operation (its arguments, the transform, the clip and the
// smoothing) to every tile the operation may touch. A replaying context hashes the same way and
// draws only the operations that touch a marked tile, unclipped (cairo blends anti-aliased edges a
// shade differently within a clip), so only the marked tiles' pixels come out whole. Tiles with equal
// hashes got the same operations in the same order, so the same pixels over the same background.
// Images are told apart by their serial, so an image must not be painted again in place.
struct DrawTiles {
    int tileWidth = 64;
    int tileHeight = 16;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint8_t> marked;
};
// Sizes the tiles for a target of width x height pixels: every hash the starting value, no tile marked.
void resetDrawTiles(DrawTiles& tiles, int width, int height, int tileWidth, int tileHeight);
// Sets every hash back to the starting value.
void clearDrawTileHashes(DrawTiles& tiles);
// The tiles must fit the target and outlive the context.
DrawContext openRecordingDrawContext(PixelImage& target, DrawTiles& tiles);
DrawContext openReplayDrawContext(PixelImage& target, DrawTiles& tiles);
// Writes pending drawing into the target's pixels (for reading them while the context stays open).
void flushDrawContext(DrawContext& context);
// 0 while every call succeeded; after a failure the context draws nothing more.
int drawStatus(const DrawContext& context);

void saveDrawState(DrawContext& context);
void restoreDrawState(DrawContext& context);
void translateDraw(DrawContext& context, double dx, double dy);
void scaleDraw(DrawContext& context, double sx, double sy);
void rotateDraw(DrawContext& context, double degrees); // clockwise on screen
// Prepends the affine map (x, y) -> (xx x + xy y + x0, yx x + yy y + y0) to the transform.
void transformDraw(DrawContext& context, double xx, double yx, double xy, double yy, double x0, double y0);
void resetDrawTransform(DrawContext& context);
DrawPoint userToDevice(const DrawContext& context, DrawPoint point);
void clipDrawRect(DrawContext& context, double x, double y, double w, double h);
void resetDrawClip(DrawContext& context);
void setDrawAntialias(DrawContext& context, bool on);
// Coarser anti-aliasing (fewer samples a pixel), for drawings in motion; setDrawAntialias(on) goes back.
void setDrawAntialiasFast(DrawContext& context);

// Paths are built in user units and consumed by fillPath or strokePath.
void beginPath(DrawContext& context);
void moveTo(DrawContext& context, double x, double y);
void lineTo(DrawContext& context, double x, double y);
void curveTo(DrawContext& context, double x1, double y1, double x2, double y2, double x3, double y3);
void closePath(DrawContext& context);
void addRectangle(DrawContext& context, double x, double y, double w, double h);
// The ellipse inside the box (x, y, w, h).
void addEllipse(DrawContext& context, double x, double y, double w, double h);
// Angles in degrees, 0 along +x, positive sweep clockwise on screen.
void addArc(DrawContext& context, double cx, double cy, double r, double startDegrees, double sweepDegrees);

// keepPath leaves the path for a following fill or stroke.
void fillPath(DrawContext& context, std::uint32_t argb, FillRule rule, bool keepPath = false);
void strokePath(DrawContext& context, std::uint32_t argb, double width, LineCap cap, LineJoin join,
                bool keepPath = false);

// A short line with round ends: user units, its own colour (0xAARRGGBB) and width.
struct DrawSegment {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    std::uint32_t argb = 0;
    double width = 1;
};
// Strokes for the many small parts of layers drawn over every frame. On a tracked context whose
// transform only scales evenly and moves, with nothing clipped, they are blended straight into the
// pixels, each pixel covered by how far its centre lies from the line: cairo's compositing pass per
// stroke costs more than such strokes themselves. Otherwise (and when recording or replaying) they
// go through the path calls as strokePath would draw them.
// Each segment in order as a round-capped line.
void strokeSegments(DrawContext& context, const DrawSegment* segments, int count);
// An open line through the points with round joins and caps.
void strokeRoundLine(DrawContext& context, const DrawPoint* points, int count, std::uint32_t argb, double width);
// An arc with flat ends, angles as addArc takes them.
void strokeArc(DrawContext& context, double cx, double cy, double r, double startDegrees, double sweepDegrees,
               std::uint32_t argb, double width);

// A box in user units, corners (x0, y0) and (x1, y1).
struct DrawBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};
// Strokes the path `trace` builds, like strokePath, where `hole` is a box inside the outline that
// the stroke does not reach. Cairo composites a stroke over its whole bounding box, the empty
// inside too; around a big hole the outline is stroked in four bands that leave the hole out,
// which gives the same pixels. `trace` may be called once per band.
void strokePathAround(DrawContext& context, const std::function<void()>& trace, DrawBox hole, std::uint32_t argb,
                      double width, LineCap cap, LineJoin join);
// Fills the path with a linear gradient between two points, repeated beyond them.
void fillPathLinearGradient(DrawContext& context, DrawPoint from, DrawPoint to, std::uint32_t fromArgb,
                            std::uint32_t toArgb, FillRule rule);

// Sets every pixel inside the clip to the colour (replacing, not blending).
void clearDrawTarget(DrawContext& context, std::uint32_t argb);
// The whole image stretched over (x, y, w, h) at the given opacity 0..1.
void drawImage(DrawContext& context, const PixelImage& image, double x, double y, double w, double h,
               ImageFilter filter, double opacity);

} // namespace platform
