/*
 * Turns path, fill, stroke, clip and image calls into cairo calls on a surface over a PixelImage,
 * and can also record where or what they draw. Path calls grow cairo's current path, and in the
 * hashing modes pathHash alongside it; a fill or stroke then consumes both. In Draw mode an
 * operation reaches cairo directly, leaving a device box behind if the context is tracked. In
 * Record and Replay it is first hashed into the tiles it may touch, and cairo draws it only if
 * replay finds a marked tile among them. Transform, clip and smoothing must therefore be set
 * before the operation they should affect.
 */
#include "platform/draw/draw_context.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/draw/cairo_surface.h"
#include "platform/draw/draw_context_state.h"
#include "platform/draw/direct_strokes.h"

namespace platform {

namespace {
// Splits 0xAARRGGBB into cairo's 0..1 channels: 0x80FF0000 gives red 1, green and blue 0, alpha
// 128/255, about 0.5. The colour goes in non-premultiplied, as cairo expects it here.
void setSource(cairo_t* cr, std::uint32_t argb)
{
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

void addStop(cairo_pattern_t* pattern, double offset, std::uint32_t argb)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                      (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

cairo_fill_rule_t cairoRule(FillRule rule)
{
    return rule == FillRule::Alternate ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The device box around a box in user units.
DrawBox deviceBox(cairo_t* cr, DrawBox box)
{
    // Starting inside out lets the first corner replace all four edges. All four corners are
    // needed because a turn can make any of them the outermost: a 10 x 10 box turned 45 degrees
    // becomes about 14.1 wide.
    constexpr double huge = std::numeric_limits<double>::infinity();
    DrawBox device{huge, huge, -huge, -huge};
    for (const double x : {box.x0, box.x1})
        for (const double y : {box.y0, box.y1}) {
            double dx = x;
            double dy = y;
            cairo_user_to_device(cr, &dx, &dy);
            device = {std::min(device.x0, dx), std::min(device.y0, dy), std::max(device.x1, dx),
                      std::max(device.y1, dy)};
        }
    return device;
}

// The box, in user units, of the current path's points.
DrawBox pathBox(cairo_t* cr)
{
    DrawBox box;
    // These extents cover the bare path, without line width, fill rule or clip, so a stroke has to
    // widen the box itself.
    cairo_path_extents(cr, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

// Must run before the fill or stroke, which consumes the path whose extents it reads. The reach is
// in user units and grows with the transform, unlike the pad of trackDrawn, which is in device
// pixels.
void trackPath(DrawContextState& state, double reach)
{
    if (!state.tracked || !cairo_has_current_point(state.cr)) return;
    const DrawBox box = pathBox(state.cr);
    trackDrawn(state, {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach}, 0);
}

// What kind of operation or path piece a hash was made from.
enum HashCode : std::uint64_t {
    pathStart = 0x5EED,
    moveCode,
    lineCode,
    curveCode,
    closeCode,
    rectangleCode,
    ellipseCode,
    arcCode,
    fillCode,
    strokeCode,
    gradientCode,
    clearCode,
    imageCode,
    textCode,
    clipCode,
};

// Draw is the one mode that keeps no hashes. In the other modes pathHash and the clip copy must
// follow each change made to cairo's path and clip.
bool hashing(const DrawContextState& state)
{
    return state.mode != DrawMode::Draw;
}

// For operations whose pixels depend on the transform beyond the path points already hashed, such
// as a pen width or an ellipse given by its box.
std::uint64_t mixMatrix(cairo_t* cr, std::uint64_t hash)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    for (const double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) hash = mixHash(hash, v);
    return hash;
}

// Adds a path point as it lands on the device: the path cairo keeps is in device coordinates.
void mixPoint(DrawContextState& state, std::uint64_t code, double x, double y)
{
    // Hashing the device position means the same point reached through another transform gives the
    // same hash, and a moved shape a different one.
    cairo_user_to_device(state.cr, &x, &y);
    state.pathHash = mixHash(mixHash(mixHash(state.pathHash, code), x), y);
}

// Whether the path is drawn by a recording or replaying context, which also hashes it; the path
// is dropped when it is not drawn (unless kept for a following operation).
bool admitPath(DrawContextState& state, std::uint64_t hash, double reach, bool keepPath)
{
    // An empty path has no current point, so it returns false here without touching a tile's hash.
    const bool drawn = cairo_has_current_point(state.cr) && [&] {
        const DrawBox box = pathBox(state.cr);
        return admitDrawing(state, {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach}, 0, hash);
    }();
    if (!drawn && !keepPath) {
        // Stands in for the fill or stroke that would have consumed the path. Without it the
        // skipped path would run into the next one and change both its pixels and its hash.
        cairo_new_path(state.cr);
        state.pathHash = pathStart;
    }
    return drawn;
}

// Mixes the operation into each tile under the device box and tells whether to draw it. Recording
// gets false in all cases; replaying gets true when one of those tiles is marked.
bool admitDevice(DrawContextState& state, DrawBox device, std::uint64_t hash)
{
    const double width = state.targetWidth;
    const double height = state.targetHeight;
    // A NaN edge gives no position to work with, so the operation counts as touching the whole
    // target: at worst it is drawn again when it need not be.
    if (std::isnan(device.x0) || std::isnan(device.y0) || std::isnan(device.x1) || std::isnan(device.y1))
        device = {0, 0, width, height};
    if (state.clip.set)
        device = {std::max(device.x0, state.clip.box.x0), std::max(device.y0, state.clip.box.y0),
                  std::min(device.x1, state.clip.box.x1), std::min(device.y1, state.clip.box.y1)};
    device = {std::max(device.x0, 0.0), std::max(device.y0, 0.0), std::min(device.x1, width),
              std::min(device.y1, height)};
    // Nothing left inside the clip and target, so no tile's hash changes. An operation moving
    // about off the target thus causes no redrawing.
    if (!(device.x0 < device.x1) || !(device.y0 < device.y1)) return false;
    // Clip and smoothing are mixed in here, at the moment of drawing, so the setters for smoothing
    // need not touch a hash and a change before the fill still counts.
    hash = mixHash(hash, state.clip.hash);
    hash = mixHash(hash, static_cast<std::uint64_t>(cairo_get_antialias(state.cr)));
    DrawTiles& tiles = *state.tiles;
    // The box was cut to the target, so its edges are not negative and the cast rounds down. The
    // far edge is exclusive: with 64-pixel tiles an x1 of 64 gives (64 - 1) / 64 = column 0, while
    // 64.2 gives (65 - 1) / 64 = column 1.
    const int firstColumn = static_cast<int>(device.x0) / tiles.tileWidth;
    const int firstRow = static_cast<int>(device.y0) / tiles.tileHeight;
    const int lastColumn = std::min(tiles.columns - 1, (static_cast<int>(std::ceil(device.x1)) - 1) / tiles.tileWidth);
    const int lastRow = std::min(tiles.rows - 1, (static_cast<int>(std::ceil(device.y1)) - 1) / tiles.tileHeight);
    bool touchesMarked = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(tiles.columns) +
                            static_cast<std::size_t>(column);
            // No early exit once a marked tile is found: the remaining tiles need this hash too,
            // or replayed hashes would differ from recorded ones.
            tiles.hashes[at] = mixHash(tiles.hashes[at], hash);
            touchesMarked = touchesMarked || tiles.marked[at] != 0;
        }
    }
    return state.mode == DrawMode::Replay && touchesMarked;
}

// The context keeps a pointer to the tiles and writes their hashes as operations arrive. The
// hashes are not reset here, so what they hold already is built upon.
DrawContext openTiledDrawContext(PixelImage& target, DrawTiles& tiles, DrawMode mode)
{
    DrawContext context = openDrawContext(target);
    DrawContextState& state = *context.state;
    state.mode = mode;
    state.tiles = &tiles;
    state.targetWidth = target.width;
    state.targetHeight = target.height;
    state.pathHash = pathStart;
    return context;
}
} // namespace

// Each step feeds on the hash so far, so the same values in another order give another result.
// That is what lets a tile's hash stand for a sequence of operations, where drawing order decides
// what lies on top.
std::uint64_t mixHash(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash *= 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 31);
}

std::uint64_t mixHash(std::uint64_t hash, double value)
{
    // Takes the exact bits, with no rounding: two coordinates that differ in the last place hash
    // differently, as do 0.0 and -0.0. The cost is at most a needless redraw.
    return mixHash(hash, std::bit_cast<std::uint64_t>(value));
}

// Gate for an operation described by a box in user units; pad is in device pixels and is added
// after the transform. In Draw mode it only tracks the box and lets the operation through.
bool admitDrawing(DrawContextState& state, DrawBox box, double pad, std::uint64_t hash)
{
    if (!hashing(state)) {
        trackDrawn(state, box, pad);
        return true;
    }
    const DrawBox device = deviceBox(state.cr, box);
    // One pixel more for anti-aliased edges.
    const double grow = pad + 1;
    return admitDevice(state, {device.x0 - grow, device.y0 - grow, device.x1 + grow, device.y1 + grow}, hash);
}

void resetDrawTiles(DrawTiles& tiles, int width, int height, int tileWidth, int tileHeight)
{
    tiles.tileWidth = std::max(1, tileWidth);
    tiles.tileHeight = std::max(1, tileHeight);
    // Rounds up so a partial tile covers the remainder: 100 pixels in tiles of 64 give (100 + 63)
    // / 64 = 2 columns. An empty target gets no tiles.
    tiles.columns = width > 0 ? (width + tiles.tileWidth - 1) / tiles.tileWidth : 0;
    tiles.rows = height > 0 ? (height + tiles.tileHeight - 1) / tiles.tileHeight : 0;
    const auto count = static_cast<std::size_t>(tiles.columns) * static_cast<std::size_t>(tiles.rows);
    tiles.marked.assign(count, 0);
    tiles.hashes.assign(count, pathStart);
}

void clearDrawTileHashes(DrawTiles& tiles)
{
    // Marks and tile sizes stay as they are, so a replay can build the hashes afresh against the
    // tiles already marked.
    std::fill(tiles.hashes.begin(), tiles.hashes.end(), static_cast<std::uint64_t>(pathStart));
}

DrawContext openRecordingDrawContext(PixelImage& target, DrawTiles& tiles)
{
    return openTiledDrawContext(target, tiles, DrawMode::Record);
}

DrawContext openReplayDrawContext(PixelImage& target, DrawTiles& tiles)
{
    return openTiledDrawContext(target, tiles, DrawMode::Replay);
}

// Notes the device box an operation may touch, cut to the clip. It must be called with the
// transform and clip the operation is drawn under.
void trackDrawn(DrawContextState& state, DrawBox box, double pad)
{
    if (!state.tracked) return;
    cairo_t* cr = state.cr;
    const DrawBox device = deviceBox(cr, box);
    // Nothing lands outside the clip (which also ends at the target's edges).
    DrawBox clip;
    cairo_clip_extents(cr, &clip.x0, &clip.y0, &clip.x1, &clip.y1);
    // Cairo reports the clip in user units, so it goes back through the transform to be compared
    // with the device box. Under a turn this gives a box around the clip, which may be larger than
    // the clip but not smaller.
    const DrawBox limit = deviceBox(cr, clip);
    const DrawBox cut{std::max(device.x0 - pad, limit.x0), std::max(device.y0 - pad, limit.y0),
                      std::min(device.x1 + pad, limit.x1), std::min(device.y1 + pad, limit.y1)};
    // Fully clipped operations leave no box, so drawnBoxes can report false even after drawing
    // calls were made.
    if (!(cut.x0 < cut.x1) || !(cut.y0 < cut.y1)) return;
    state.drawnBoxes.push_back(cut);
}

void DrawContextRelease::operator()(DrawContextState* state) const
{
    // The text objects exist only if something set them, hence the checks. The cairo context goes
    // before the surface it draws on, and the flush comes before the last reference to that
    // surface is dropped, so pending drawing reaches the pixels.
    if (state->layout) g_object_unref(state->layout);
    if (state->pango) g_object_unref(state->pango);
    cairo_destroy(state->cr);
    cairo_surface_flush(state->surface);
    cairo_surface_destroy(state->surface);
    delete state;
}

DrawContext openDrawContext(PixelImage& target)
{
    DrawContext context;
    // The state is owned before cairo is called, so DrawContextRelease cleans it up from here on.
    // Cairo reports a failed creation through the context's status, which drawStatus reads, not
    // through a null pointer.
    context.state.reset(new DrawContextState);
    context.state->surface = wrapPixels(target);
    context.state->cr = cairo_create(context.state->surface);
    cairo_set_antialias(context.state->cr, CAIRO_ANTIALIAS_GRAY);
    return context;
}

DrawContext openTrackedDrawContext(PixelImage& target)
{
    // Each operation adds the box it may touch, worked out from its path, image or text: cheap next
    // to recording the operations and measuring their ink afterwards, and never smaller.
    DrawContext context = openDrawContext(target);
    context.state->tracked = true;
    return context;
}

namespace {
// A device box out to whole pixels, and one more for anti-aliased edges.
DrawnExtent pixelBox(const DrawBox& box)
{
    // A box from 10.3 to 20.2 starts at 10 - 1 = 9 and is 21 + 1 - 9 = 13 wide, covering pixels 9
    // to 21.
    const double left = std::floor(box.x0) - 1;
    const double top = std::floor(box.y0) - 1;
    const double limit = 1 << 30;
    DrawnExtent extent;
    // Clamped while still a double, because converting a double outside int's range is undefined.
    extent.x = static_cast<int>(std::clamp(left, -limit, limit));
    extent.y = static_cast<int>(std::clamp(top, -limit, limit));
    extent.width = static_cast<int>(std::clamp(std::ceil(box.x1) + 1 - left, 0.0, limit));
    extent.height = static_cast<int>(std::clamp(std::ceil(box.y1) + 1 - top, 0.0, limit));
    return extent;
}
} // namespace

// Replaces what the caller's vector held, also when it returns false. The context keeps its own
// list, so a later call returns the earlier boxes again along with the new ones.
bool drawnBoxes(DrawContext& context, std::vector<DrawnExtent>& boxes)
{
    boxes.clear();
    if (!context.state->tracked) return false;
    for (const DrawBox& box : context.state->drawnBoxes) boxes.push_back(pixelBox(box));
    return !boxes.empty();
}

void flushDrawContext(DrawContext& context)
{
    cairo_surface_flush(context.state->surface);
}

int drawStatus(const DrawContext& context)
{
    return static_cast<int>(cairo_status(context.state->cr));
}

void saveDrawState(DrawContext& context)
{
    cairo_save(context.state->cr);
    // Cairo's saved state includes its clip, so the hashing copy needs a stack that moves in step
    // with it. Saves and restores must pair up, or the clip used for hashing drifts from the one
    // cairo applies.
    if (hashing(*context.state)) context.state->savedClips.push_back(context.state->clip);
}

void restoreDrawState(DrawContext& context)
{
    cairo_restore(context.state->cr);
    DrawContextState& state = *context.state;
    // The empty check covers a restore without a save: cairo then puts the context into an error
    // state, and there is no copy to take back.
    if (hashing(state) && !state.savedClips.empty()) {
        state.clip = state.savedClips.back();
        state.savedClips.pop_back();
    }
}

void translateDraw(DrawContext& context, double dx, double dy)
{
    cairo_translate(context.state->cr, dx, dy);
}

void scaleDraw(DrawContext& context, double sx, double sy)
{
    cairo_scale(context.state->cr, sx, sy);
}

void rotateDraw(DrawContext& context, double degrees)
{
    cairo_rotate(context.state->cr, radians(degrees));
}

// The new map applies to coordinates first and the existing transform after it, as with translate,
// scale and rotate. The order of calls therefore matters: scaling by 2 and then moving by 10 moves
// 20 pixels.
void transformDraw(DrawContext& context, double xx, double yx, double xy, double yy, double x0, double y0)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, xx, yx, xy, yy, x0, y0);
    cairo_transform(context.state->cr, &matrix);
}

void resetDrawTransform(DrawContext& context)
{
    cairo_identity_matrix(context.state->cr);
}

DrawPoint userToDevice(const DrawContext& context, DrawPoint point)
{
    cairo_user_to_device(context.state->cr, &point.x, &point.y);
    return point;
}

void clipDrawRect(DrawContext& context, double x, double y, double w, double h)
{
    DrawContextState& state = *context.state;
    if (hashing(state)) {
        // Builds on the previous clip's hash, so nested clips hash as a chain. The exact rectangle
        // and transform go in because clip.box only bounds the clip: a turned rectangle has the
        // same box as other shapes.
        std::uint64_t hash = mixMatrix(state.cr, mixHash(state.clip.hash, static_cast<std::uint64_t>(clipCode)));
        for (const double v : {x, y, w, h}) hash = mixHash(hash, v);
        // A negative width or height runs leftwards or upwards; the min and max put the corners in
        // order for deviceBox.
        const DrawBox device = deviceBox(state.cr, {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w),
                                                    std::max(y, y + h)});
        // Cairo clips to whole pixels where the edges fall on them and blends the edge pixels
        // otherwise: the box reaches out to whole pixels.
        const DrawBox whole{std::floor(device.x0), std::floor(device.y0), std::ceil(device.x1), std::ceil(device.y1)};
        // Clips only narrow, as cairo's do: each new box is cut with the one in force until a
        // reset or restore.
        state.clip.box = state.clip.set ? DrawBox{std::max(whole.x0, state.clip.box.x0), std::max(whole.y0, state.clip.box.y0),
                                                  std::min(whole.x1, state.clip.box.x1), std::min(whole.y1, state.clip.box.y1)}
                                        : whole;
        state.clip.set = true;
        state.clip.hash = hash;
    }
    // Cairo clips to its current path, so a path under construction is dropped, and its hash with
    // it. Set the clip before building the path to be drawn.
    cairo_new_path(state.cr);
    cairo_rectangle(state.cr, x, y, w, h);
    cairo_clip(state.cr);
    state.pathHash = pathStart;
}

void resetDrawClip(DrawContext& context)
{
    DrawContextState& state = *context.state;
    cairo_reset_clip(state.cr);
    // Saved clips stay on the stack, so restoring an earlier save brings its clip back, as it does
    // in cairo.
    if (hashing(state)) state.clip = PainterClip{};
}

void setDrawAntialias(DrawContext& context, bool on)
{
    cairo_set_antialias(context.state->cr, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void setDrawAntialiasFast(DrawContext& context)
{
    cairo_set_antialias(context.state->cr, CAIRO_ANTIALIAS_FAST);
}

void beginPath(DrawContext& context)
{
    cairo_new_path(context.state->cr);
    // Path and hash restart together; an old hash left over would make equal drawings look
    // different.
    context.state->pathHash = pathStart;
}

void moveTo(DrawContext& context, double x, double y)
{
    if (hashing(*context.state)) mixPoint(*context.state, moveCode, x, y);
    cairo_move_to(context.state->cr, x, y);
}

void lineTo(DrawContext& context, double x, double y)
{
    if (hashing(*context.state)) mixPoint(*context.state, lineCode, x, y);
    cairo_line_to(context.state->cr, x, y);
}

void curveTo(DrawContext& context, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (hashing(*context.state)) {
        mixPoint(*context.state, curveCode, x1, y1);
        mixPoint(*context.state, curveCode, x2, y2);
        mixPoint(*context.state, curveCode, x3, y3);
    }
    cairo_curve_to(context.state->cr, x1, y1, x2, y2, x3, y3);
}

void closePath(DrawContext& context)
{
    // Closing adds a line back to the start and a join there, so a stroke differs from that of the
    // open path and the hash must too.
    if (hashing(*context.state)) context.state->pathHash = mixHash(context.state->pathHash, static_cast<std::uint64_t>(closeCode));
    cairo_close_path(context.state->cr);
}

void addRectangle(DrawContext& context, double x, double y, double w, double h)
{
    if (hashing(*context.state)) {
        mixPoint(*context.state, rectangleCode, x, y);
        mixPoint(*context.state, rectangleCode, x + w, y);
        mixPoint(*context.state, rectangleCode, x + w, y + h);
        mixPoint(*context.state, rectangleCode, x, y + h);
    }
    cairo_rectangle(context.state->cr, x, y, w, h);
}

void addEllipse(DrawContext& context, double x, double y, double w, double h)
{
    cairo_t* cr = context.state->cr;
    // An empty box adds nothing to path or hash. A zero size would also make the scale below
    // singular, which puts a cairo context into an error state.
    if (w <= 0 || h <= 0) return;
    if (hashing(*context.state)) {
        // Hashes the caller's transform and the box, before the temporary scaling below. These
        // determine the curve, so its points need not be hashed.
        std::uint64_t hash = mixMatrix(cr, mixHash(context.state->pathHash, static_cast<std::uint64_t>(ellipseCode)));
        for (const double v : {x, y, w, h}) hash = mixHash(hash, v);
        context.state->pathHash = hash;
    }
    // Draws a unit circle under a transform that stretches it to the box. Cairo stores the path in
    // device coordinates, so the shape outlives the restore, and a later stroke uses the caller's
    // transform: without the restore the pen would be stretched with the circle.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void addArc(DrawContext& context, double cx, double cy, double r, double startDegrees, double sweepDegrees)
{
    cairo_t* cr = context.state->cr;
    if (hashing(*context.state)) {
        std::uint64_t hash = mixMatrix(cr, mixHash(context.state->pathHash, static_cast<std::uint64_t>(arcCode)));
        for (const double v : {cx, cy, r, startDegrees, sweepDegrees}) hash = mixHash(hash, v);
        context.state->pathHash = hash;
    }
    // Starts a separate piece; otherwise cairo would join the current point to the arc's start
    // with a line.
    cairo_new_sub_path(cr);
    // A sweep beyond a full turn draws the full circle once.
    const double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
    // The direction needs its own call, because cairo_arc raises an end angle below the start by
    // full turns. From 90 degrees with a sweep of -30, cairo_arc_negative goes to 60 the short
    // way, while cairo_arc would go 330 degrees round.
    if (sweep >= 0)
        cairo_arc(cr, cx, cy, r, radians(startDegrees), radians(startDegrees + sweep));
    else
        cairo_arc_negative(cr, cx, cy, r, radians(startDegrees), radians(startDegrees + sweep));
}

// Fills with one colour. The transform is not hashed: the path is already in device coordinates,
// and nothing else about a fill depends on it.
void fillPath(DrawContext& context, std::uint32_t argb, FillRule rule, bool keepPath)
{
    DrawContextState& state = *context.state;
    cairo_t* cr = state.cr;
    if (hashing(state)) {
        std::uint64_t hash = mixHash(state.pathHash, static_cast<std::uint64_t>(fillCode));
        // The colour is widened explicitly because a 32-bit integer converts equally well to
        // either mixHash overload, which would make the call ambiguous.
        hash = mixHash(mixHash(hash, std::uint64_t{argb}), static_cast<std::uint64_t>(rule));
        if (!admitPath(state, hash, 0, keepPath)) return;
    }
    trackPath(state, 0);
    setSource(cr, argb);
    cairo_set_fill_rule(cr, cairoRule(rule));
    if (keepPath)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    if (!keepPath) state.pathHash = pathStart;
}

void strokePath(DrawContext& context, std::uint32_t argb, double width, LineCap cap, LineJoin join, bool keepPath)
{
    DrawContextState& state = *context.state;
    cairo_t* cr = state.cr;
    // A mitred corner reaches out at most the miter limit times half the width.
    const double miter = join == LineJoin::Miter ? std::max(1.0, cairo_get_miter_limit(cr)) : 1.0;
    // In user units: width 4 with a miter limit of 10 reaches 0.5 * 4 * 10 = 20, with round joins
    // only 2. Flat and round caps stay within half the width, so they need no extra.
    const double reach = 0.5 * std::abs(width) * miter;
    if (hashing(state)) {
        // Cairo applies the transform to the pen when stroking, so the same device path can be
        // stroked with a different thickness or shape. The matrix has to be part of the hash here,
        // unlike in fillPath.
        std::uint64_t hash = mixMatrix(cr, mixHash(state.pathHash, static_cast<std::uint64_t>(strokeCode)));
        hash = mixHash(mixHash(hash, std::uint64_t{argb}), width);
        hash = mixHash(mixHash(hash, static_cast<std::uint64_t>(cap)), static_cast<std::uint64_t>(join));
        hash = mixHash(hash, cairo_get_miter_limit(cr));
        if (!admitPath(state, hash, reach, keepPath)) return;
        if (!keepPath) state.pathHash = pathStart;
    }
    trackPath(state, reach);
    setSource(cr, argb);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    if (keepPath)
        cairo_stroke_preserve(cr);
    else
        cairo_stroke(cr);
}

// All segments share one beginDirect and endDirect pair, so the check and the flush happen once
// per batch. In either branch they are drawn one by one, so a later segment blends over an earlier
// one where they cross.
void strokeSegments(DrawContext& context, const DrawSegment* segments, int count)
{
    if (!segments || count < 1) return;
    DrawContextState& state = *context.state;
    DirectTarget target;
    if (beginDirect(state, target)) {
        for (int i = 0; i < count; ++i) directSegment(state, target, segments[i]);
        endDirect(state);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const DrawSegment& segment = segments[i];
        beginPath(context);
        moveTo(context, segment.x1, segment.y1);
        lineTo(context, segment.x2, segment.y2);
        strokePath(context, segment.argb, segment.width, LineCap::Round, LineJoin::Round);
    }
}

void strokeRoundLine(DrawContext& context, const DrawPoint* points, int count, std::uint32_t argb, double width)
{
    if (!points || count < 2) return;
    DrawContextState& state = *context.state;
    DirectTarget target;
    if (beginDirect(state, target)) {
        directRoundLine(state, target, points, count, argb, width);
        endDirect(state);
        return;
    }
    beginPath(context);
    moveTo(context, points[0].x, points[0].y);
    // The points form one path and one stroke, so a translucent colour is blended once at the
    // joints. Separate segments would darken wherever their round ends overlap.
    for (int i = 1; i < count; ++i) lineTo(context, points[i].x, points[i].y);
    strokePath(context, argb, width, LineCap::Round, LineJoin::Round);
}

void strokeArc(DrawContext& context, double cx, double cy, double r, double startDegrees, double sweepDegrees,
               std::uint32_t argb, double width)
{
    DrawContextState& state = *context.state;
    DirectTarget target;
    if (beginDirect(state, target)) {
        directArc(state, target, cx, cy, r, startDegrees, sweepDegrees, argb, width);
        endDirect(state);
        return;
    }
    beginPath(context);
    addArc(context, cx, cy, r, startDegrees, sweepDegrees);
    // Flat caps end the arc exactly at its start and end angles; round ones would lengthen it by
    // half the width.
    strokePath(context, argb, width, LineCap::Flat, LineJoin::Miter);
}

// Strokes an outline without compositing its big empty middle. The trace callback runs once when
// stroked whole, or once per band plus once for the hash, so it must build the same path each time
// and have no other lasting effect.
void strokePathAround(DrawContext& context, const std::function<void()>& trace, DrawBox hole, std::uint32_t argb,
                      double width, LineCap cap, LineJoin join)
{
    // Below this many hole pixels the three extra strokes cost more than the empty inside.
    constexpr double bandedHolePixels = 256.0 * 256.0;
    constexpr double deviceLimit = 1.0e6;
    cairo_t* cr = context.state->cr;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Rounded inwards below: a hole from 10.3 to 99.8 keeps pixels 11 up to 99, leaving the partly
    // covered edge pixels to the bands.
    const DrawBox device = deviceBox(cr, hole);
    // Whole pixels inside the hole: the stroke gives them no coverage.
    const DrawBox inside{std::ceil(device.x0), std::ceil(device.y0), std::floor(device.x1), std::floor(device.y1)};
    // Bands are upright device rectangles, so the transform must not turn or skew. The comparisons
    // are written to fail on NaN, which then takes the single stroke. By size, a 300 x 300 hole
    // (90000 pixels) is banded, a 200 x 300 one (60000) is not.
    const bool banded = matrix.xy == 0 && matrix.yx == 0 && hole.x0 < hole.x1 && hole.y0 < hole.y1 &&
                        inside.x0 > -deviceLimit && inside.y0 > -deviceLimit && inside.x1 < deviceLimit &&
                        inside.y1 < deviceLimit && inside.x0 < inside.x1 && inside.y0 < inside.y1 &&
                        (inside.x1 - inside.x0) * (inside.y1 - inside.y0) >= bandedHolePixels;
    if (!banded) {
        trace();
        strokePath(context, argb, width, cap, join);
        return;
    }
    DrawContextState& state = *context.state;
    const DrawMode mode = state.mode;
    if (hashing(state)) {
        // Hashed and admitted as one stroke; the bands then draw it as a drawing context does.
        trace();
        std::uint64_t hash = mixHash(state.pathHash, static_cast<std::uint64_t>(strokeCode));
        for (const double v : {hole.x0, hole.y0, hole.x1, hole.y1}) hash = mixHash(hash, v);
        hash = mixHash(mixHash(mixMatrix(cr, hash), std::uint64_t{argb}), width);
        hash = mixHash(mixHash(hash, static_cast<std::uint64_t>(cap)), static_cast<std::uint64_t>(join));
        const double miter = join == LineJoin::Miter ? std::max(1.0, cairo_get_miter_limit(cr)) : 1.0;
        const bool drawn = admitPath(state, hash, 0.5 * std::abs(width) * miter, false);
        // The traced path served only for the hash and the bounds. Each band traces again, and a
        // leftover path would be stroked a second time.
        cairo_new_path(cr);
        state.pathHash = pathStart;
        if (!drawn) return;
        // Keeps the path calls and strokePath inside the bands from hashing or asking for
        // admission again, which would add four more operations to the tiles. The mode is put back
        // after the last band.
        state.mode = DrawMode::Draw;
    }
    // Above, below, left and right of the hole, in device pixels; they meet on whole pixels, so
    // each pixel is composited once, as by one stroke.
    constexpr double far = 2 * deviceLimit;
    // With a hole of 20..320 by 10..310, the first band takes all rows above 10, the second all
    // from 310 down; the other two take only rows 10..310, left of 20 and right of 320. No pixel
    // belongs to two bands, so a translucent stroke is not blended twice.
    const DrawBox bands[4] = {{-far, -far, far, inside.y0},
                              {-far, inside.y1, far, far},
                              {-far, inside.y0, inside.x0, inside.y1},
                              {inside.x1, inside.y0, far, inside.y1}};
    for (const DrawBox& band : bands) {
        cairo_save(cr);
        // The band is in device pixels, so it is clipped under the identity transform; the
        // caller's matrix then comes back for the path and the pen width. The clip narrows the one
        // already set, and cairo_restore lifts it before the next band.
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
        cairo_clip(cr);
        cairo_set_matrix(cr, &matrix);
        trace();
        strokePath(context, argb, width, cap, join);
        cairo_restore(cr);
    }
    state.mode = mode;
}

void fillPathLinearGradient(DrawContext& context, DrawPoint from, DrawPoint to, std::uint32_t fromArgb,
                            std::uint32_t toArgb, FillRule rule)
{
    cairo_t* cr = context.state->cr;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    addStop(pattern, 0, fromArgb);
    addStop(pattern, 1, toArgb);
    // The pattern's colours repeat past either end; cairo's default would hold the end colours
    // instead.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    DrawContextState& state = *context.state;
    if (hashing(state)) {
        std::uint64_t hash = mixHash(state.pathHash, static_cast<std::uint64_t>(gradientCode));
        // The ends are hashed where they land on the device, like path points, so moving the
        // gradient under an unmoved shape still changes the hash.
        DrawPoint ends[2] = {from, to};
        for (DrawPoint& end : ends) {
            cairo_user_to_device(cr, &end.x, &end.y);
            hash = mixHash(mixHash(hash, end.x), end.y);
        }
        hash = mixHash(mixHash(hash, std::uint64_t{fromArgb}), std::uint64_t{toArgb});
        hash = mixHash(hash, static_cast<std::uint64_t>(rule));
        if (!admitPath(state, hash, 0, false)) {
            // The pattern is created before admission, so this early return has to release it as
            // well.
            cairo_pattern_destroy(pattern);
            return;
        }
        state.pathHash = pathStart;
    }
    trackPath(state, 0);
    // Cairo places the pattern by the transform in force now, so from and to are in the same user
    // units as the path. The context takes its own reference, which is why ours can be dropped
    // after the fill.
    cairo_set_source(cr, pattern);
    cairo_set_fill_rule(cr, cairoRule(rule));
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void clearDrawTarget(DrawContext& context, std::uint32_t argb)
{
    DrawContextState& state = *context.state;
    cairo_t* cr = state.cr;
    if (hashing(state)) {
        const DrawBox device = state.clip.set ? state.clip.box
                                              : DrawBox{0, 0, static_cast<double>(state.targetWidth),
                                                        static_cast<double>(state.targetHeight)};
        // Calls admitDevice directly because the box is already in device pixels, and covers whole
        // pixels without needing the extra one for smoothed edges. The hash starts from clearCode,
        // not from pathHash, since the path plays no part.
        if (!admitDevice(state, device, mixHash(static_cast<std::uint64_t>(clearCode), std::uint64_t{argb}))) return;
    }
    DrawBox clip;
    cairo_clip_extents(cr, &clip.x0, &clip.y0, &clip.x1, &clip.y1);
    trackDrawn(state, clip, 0);
    cairo_save(cr);
    // The source operator overwrites alpha as well, so a transparent colour really empties the
    // pixels, where blending it would change nothing. The save and restore keep the operator from
    // leaking into later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setSource(cr, argb);
    cairo_paint(cr);
    cairo_restore(cr);
}

void drawImage(DrawContext& context, const PixelImage& image, double x, double y, double w, double h,
               ImageFilter filter, double opacity)
{
    if (image.width < 1 || image.height < 1 || w <= 0 || h <= 0 || opacity <= 0) return;
    cairo_t* cr = context.state->cr;
    if (hashing(*context.state)) {
        // Starts from imageCode, not from the path. The pixels themselves are not read: the serial
        // stands for them, so changed content shows up only through a new serial.
        std::uint64_t hash = mixMatrix(cr, static_cast<std::uint64_t>(imageCode));
        hash = mixHash(mixHash(hash, image.serial), static_cast<std::uint64_t>(image.opaque));
        hash = mixHash(mixHash(hash, static_cast<std::uint64_t>(image.width)), static_cast<std::uint64_t>(image.height));
        for (const double v : {x, y, w, h, opacity}) hash = mixHash(hash, v);
        hash = mixHash(hash, static_cast<std::uint64_t>(filter));
        if (!admitDrawing(*context.state, {x, y, x + w, y + h}, 0, hash)) return;
    }
    trackDrawn(*context.state, {x, y, x + w, y + h}, 0);
    // Cairo only reads a source surface, so borrowing the const image's pixels is safe.
    cairo_surface_t* source = wrapPixels(const_cast<PixelImage&>(image));
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // One unit is now one image pixel: an image 32 wide drawn with w = 64 gets a horizontal scale
    // of 2, and the rectangle of the image's own size below lands exactly on the requested box.
    cairo_scale(cr, w / image.width, h / image.height);
    cairo_set_source_surface(cr, source, 0, 0);
    // Filter and extend belong to the pattern cairo made for this surface, so they can be set only
    // after the source is.
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, filter == ImageFilter::Nearest    ? CAIRO_FILTER_NEAREST
                                      : filter == ImageFilter::Bilinear ? CAIRO_FILTER_BILINEAR
                                                                        : CAIRO_FILTER_GOOD);
    // Edge pixels repeat outwards, so a scaled image does not fade at its border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    // The padded pattern has no edge of its own and paint covers the whole clip, so this clip is
    // what ends the image at its box.
    cairo_clip(cr);
    // An opaque image at full opacity gives the same pixels copied as blended, and copies faster.
    if (image.opaque && opacity >= 1.0) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint_with_alpha(cr, std::min(1.0, opacity));
    // Takes back the clip, operator, transform and source together, so the caller's drawing state
    // is unchanged and the context no longer holds the wrapped image.
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

} // namespace platform
