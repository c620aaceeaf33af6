#include "platform/draw/draw_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/draw/cairo_surface.h"
#include "platform/draw/draw_context_state.h"

namespace platform {

namespace {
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
    cairo_path_extents(cr, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

void trackPath(DrawContextState& state, double reach)
{
    if (!state.tracked || !cairo_has_current_point(state.cr)) return;
    const DrawBox box = pathBox(state.cr);
    trackDrawn(state, {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach}, 0);
}
} // namespace

void trackDrawn(DrawContextState& state, DrawBox box, double pad)
{
    if (!state.tracked) return;
    cairo_t* cr = state.cr;
    const DrawBox device = deviceBox(cr, box);
    // Nothing lands outside the clip (which also ends at the target's edges).
    DrawBox clip;
    cairo_clip_extents(cr, &clip.x0, &clip.y0, &clip.x1, &clip.y1);
    const DrawBox limit = deviceBox(cr, clip);
    const DrawBox cut{std::max(device.x0 - pad, limit.x0), std::max(device.y0 - pad, limit.y0),
                      std::min(device.x1 + pad, limit.x1), std::min(device.y1 + pad, limit.y1)};
    if (!(cut.x0 < cut.x1) || !(cut.y0 < cut.y1)) return;
    DrawBox& drawn = state.drawn;
    if (!(drawn.x0 < drawn.x1))
        drawn = cut;
    else
        drawn = {std::min(drawn.x0, cut.x0), std::min(drawn.y0, cut.y0), std::max(drawn.x1, cut.x1),
                 std::max(drawn.y1, cut.y1)};
}

void DrawContextRelease::operator()(DrawContextState* state) const
{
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

bool drawnExtent(DrawContext& context, DrawnExtent& extent)
{
    extent = DrawnExtent{};
    const DrawBox& drawn = context.state->drawn;
    if (!context.state->tracked || !(drawn.x0 < drawn.x1) || !(drawn.y0 < drawn.y1)) return false;
    // Out to whole pixels, and one more for anti-aliased edges.
    const double left = std::floor(drawn.x0) - 1;
    const double top = std::floor(drawn.y0) - 1;
    const double limit = 1 << 30;
    extent.x = static_cast<int>(std::clamp(left, -limit, limit));
    extent.y = static_cast<int>(std::clamp(top, -limit, limit));
    extent.width = static_cast<int>(std::clamp(std::ceil(drawn.x1) + 1 - left, 0.0, limit));
    extent.height = static_cast<int>(std::clamp(std::ceil(drawn.y1) + 1 - top, 0.0, limit));
    return true;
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
}

void restoreDrawState(DrawContext& context)
{
    cairo_restore(context.state->cr);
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
    cairo_new_path(context.state->cr);
    cairo_rectangle(context.state->cr, x, y, w, h);
    cairo_clip(context.state->cr);
}

void resetDrawClip(DrawContext& context)
{
    cairo_reset_clip(context.state->cr);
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
}

void moveTo(DrawContext& context, double x, double y)
{
    cairo_move_to(context.state->cr, x, y);
}

void lineTo(DrawContext& context, double x, double y)
{
    cairo_line_to(context.state->cr, x, y);
}

void curveTo(DrawContext& context, double x1, double y1, double x2, double y2, double x3, double y3)
{
    cairo_curve_to(context.state->cr, x1, y1, x2, y2, x3, y3);
}

void closePath(DrawContext& context)
{
    cairo_close_path(context.state->cr);
}

void addRectangle(DrawContext& context, double x, double y, double w, double h)
{
    cairo_rectangle(context.state->cr, x, y, w, h);
}

void addEllipse(DrawContext& context, double x, double y, double w, double h)
{
    cairo_t* cr = context.state->cr;
    if (w <= 0 || h <= 0) return;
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
    cairo_new_sub_path(cr);
    // A sweep beyond a full turn draws the full circle once.
    const double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
    if (sweep >= 0)
        cairo_arc(cr, cx, cy, r, radians(startDegrees), radians(startDegrees + sweep));
    else
        cairo_arc_negative(cr, cx, cy, r, radians(startDegrees), radians(startDegrees + sweep));
}

void fillPath(DrawContext& context, std::uint32_t argb, FillRule rule, bool keepPath)
{
    cairo_t* cr = context.state->cr;
    trackPath(*context.state, 0);
    setSource(cr, argb);
    cairo_set_fill_rule(cr, cairoRule(rule));
    if (keepPath)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
}

void strokePath(DrawContext& context, std::uint32_t argb, double width, LineCap cap, LineJoin join, bool keepPath)
{
    cairo_t* cr = context.state->cr;
    // A mitred corner reaches out at most the miter limit times half the width.
    const double miter = join == LineJoin::Miter ? std::max(1.0, cairo_get_miter_limit(cr)) : 1.0;
    trackPath(*context.state, 0.5 * std::abs(width) * miter);
    setSource(cr, argb);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    if (keepPath)
        cairo_stroke_preserve(cr);
    else
        cairo_stroke(cr);
}

void strokePathAround(DrawContext& context, const std::function<void()>& trace, DrawBox hole, std::uint32_t argb,
                      double width, LineCap cap, LineJoin join)
{
    // Below this many hole pixels the three extra strokes cost more than the empty inside.
    constexpr double bandedHolePixels = 256.0 * 256.0;
    constexpr double deviceLimit = 1.0e6;
    cairo_t* cr = context.state->cr;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const DrawBox device = deviceBox(cr, hole);
    // Whole pixels inside the hole: the stroke gives them no coverage.
    const DrawBox inside{std::ceil(device.x0), std::ceil(device.y0), std::floor(device.x1), std::floor(device.y1)};
    const bool banded = matrix.xy == 0 && matrix.yx == 0 && hole.x0 < hole.x1 && hole.y0 < hole.y1 &&
                        inside.x0 > -deviceLimit && inside.y0 > -deviceLimit && inside.x1 < deviceLimit &&
                        inside.y1 < deviceLimit && inside.x0 < inside.x1 && inside.y0 < inside.y1 &&
                        (inside.x1 - inside.x0) * (inside.y1 - inside.y0) >= bandedHolePixels;
    if (!banded) {
        trace();
        strokePath(context, argb, width, cap, join);
        return;
    }
    // Above, below, left and right of the hole, in device pixels; they meet on whole pixels, so
    // each pixel is composited once, as by one stroke.
    constexpr double far = 2 * deviceLimit;
    const DrawBox bands[4] = {{-far, -far, far, inside.y0},
                              {-far, inside.y1, far, far},
                              {-far, inside.y0, inside.x0, inside.y1},
                              {inside.x1, inside.y0, far, inside.y1}};
    for (const DrawBox& band : bands) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
        cairo_clip(cr);
        cairo_set_matrix(cr, &matrix);
        trace();
        strokePath(context, argb, width, cap, join);
        cairo_restore(cr);
    }
}

void fillPathLinearGradient(DrawContext& context, DrawPoint from, DrawPoint to, std::uint32_t fromArgb,
                            std::uint32_t toArgb, FillRule rule)
{
    cairo_t* cr = context.state->cr;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    addStop(pattern, 0, fromArgb);
    addStop(pattern, 1, toArgb);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    trackPath(*context.state, 0);
    cairo_set_source(cr, pattern);
    cairo_set_fill_rule(cr, cairoRule(rule));
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void clearDrawTarget(DrawContext& context, std::uint32_t argb)
{
    cairo_t* cr = context.state->cr;
    DrawBox clip;
    cairo_clip_extents(cr, &clip.x0, &clip.y0, &clip.x1, &clip.y1);
    trackDrawn(*context.state, clip, 0);
    cairo_save(cr);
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
    trackDrawn(*context.state, {x, y, x + w, y + h}, 0);
    // Cairo only reads a source surface, so borrowing the const image's pixels is safe.
    cairo_surface_t* source = wrapPixels(const_cast<PixelImage&>(image));
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / image.width, h / image.height);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, filter == ImageFilter::Nearest    ? CAIRO_FILTER_NEAREST
                                      : filter == ImageFilter::Bilinear ? CAIRO_FILTER_BILINEAR
                                                                        : CAIRO_FILTER_GOOD);
    // Edge pixels repeat outwards, so a scaled image does not fade at its border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    cairo_clip(cr);
    // An opaque image at full opacity gives the same pixels copied as blended, and copies faster.
    if (image.opaque && opacity >= 1.0) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint_with_alpha(cr, std::min(1.0, opacity));
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

} // namespace platform
