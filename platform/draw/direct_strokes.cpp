#include "platform/draw/direct_strokes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace platform {

namespace {
// One channel of a premultiplied pixel with a colour over it at strength s (0..255).
std::uint32_t blendChannel(std::uint32_t source, std::uint32_t target, std::uint32_t s)
{
    // v / 255 rounded, exact for every v up to 255 x 255, without a division.
    const std::uint32_t v = source * s + target * (255 - s) + 128;
    return (v + (v >> 8)) >> 8;
}

void blendPixel(std::uint32_t& pixel, std::uint32_t argb, std::uint32_t s)
{
    const std::uint32_t p = pixel;
    pixel = blendChannel(255, p >> 24, s) << 24 | blendChannel((argb >> 16) & 0xFF, (p >> 16) & 0xFF, s) << 16 |
            blendChannel((argb >> 8) & 0xFF, (p >> 8) & 0xFF, s) << 8 | blendChannel(argb & 0xFF, p & 0xFF, s);
}

// Whole device pixels [x0, x1) x [y0, y1) around a box, cut to the target.
struct PixelSpan {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

PixelSpan pixelsAround(const DirectTarget& target, double x0, double y0, double x1, double y1)
{
    const auto cut = [](double v, int high) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(high))); };
    return {cut(std::floor(x0), target.width), cut(std::floor(y0), target.height), cut(std::ceil(x1), target.width),
            cut(std::ceil(y1), target.height)};
}

void track(DrawContextState& state, const PixelSpan& span)
{
    if (state.tracked && !span.empty())
        state.drawnBoxes.push_back({static_cast<double>(span.x0), static_cast<double>(span.y0),
                                    static_cast<double>(span.x1), static_cast<double>(span.y1)});
}

// A capsule in device pixels: the segment from a along u, and its half width.
struct Capsule {
    double ax = 0;
    double ay = 0;
    double ux = 0;
    double uy = 0;
    double length2 = 0;
    double radius = 0;
    // A line thinner than a pixel covers at most its width of any pixel.
    double most = 1;
    // Pixel centres at least this far (squared) from the segment are not covered; those at most
    // this near are covered fully.
    double outside2 = 0;
    double inside2 = 0;
};

Capsule capsuleOf(const DirectTarget& target, double x1, double y1, double x2, double y2, double width)
{
    Capsule c;
    c.ax = x1 * target.scale + target.dx;
    c.ay = y1 * target.scale + target.dy;
    c.ux = (x2 - x1) * target.scale;
    c.uy = (y2 - y1) * target.scale;
    c.length2 = c.ux * c.ux + c.uy * c.uy;
    c.radius = 0.5 * std::abs(width) * target.scale;
    c.most = std::min(1.0, 2 * c.radius);
    c.outside2 = (c.radius + 0.5) * (c.radius + 0.5);
    c.inside2 = c.radius > 0.5 ? (c.radius - 0.5) * (c.radius - 0.5) : -1.0;
    return c;
}

PixelSpan capsulePixels(const DirectTarget& target, const Capsule& c)
{
    const double reach = c.radius + 1;
    return pixelsAround(target, std::min(c.ax, c.ax + c.ux) - reach, std::min(c.ay, c.ay + c.uy) - reach,
                        std::max(c.ax, c.ax + c.ux) + reach, std::max(c.ay, c.ay + c.uy) + reach);
}

// How much of the pixel whose centre is (x, y) the capsule covers, 0..1.
double capsuleCover(const Capsule& c, double x, double y)
{
    const double px = x - c.ax;
    const double py = y - c.ay;
    const double t = c.length2 > 0 ? std::clamp((px * c.ux + py * c.uy) / c.length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * c.ux;
    const double ey = py - t * c.uy;
    const double distance2 = ex * ex + ey * ey;
    if (distance2 >= c.outside2) return 0;
    if (distance2 <= c.inside2) return c.most;
    return std::clamp(c.radius + 0.5 - std::sqrt(distance2), 0.0, c.most);
}

bool finite(std::initializer_list<double> values)
{
    for (const double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

std::uint32_t strength(double cover, std::uint32_t alpha)
{
    return static_cast<std::uint32_t>(cover * alpha + 0.5);
}

// Coverage of a shape's pixels, for shapes whose parts overlap: each pixel takes its largest cover.
thread_local std::vector<float> coverage;
thread_local std::vector<int> coveredFrom;
thread_local std::vector<int> coveredTo;
} // namespace

bool beginDirect(DrawContextState& state, DirectTarget& target)
{
    cairo_t* cr = state.cr;
    if (!state.tracked || state.mode != DrawMode::Draw || cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.xx != m.yy) return false;
    const int width = cairo_image_surface_get_width(state.surface);
    const int height = cairo_image_surface_get_height(state.surface);
    // The clip comes as rectangles in user units, or an error when it is no set of rectangles.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    if (whole) {
        const cairo_rectangle_t& box = clip->rectangles[0];
        constexpr double slack = 1e-6;
        whole = box.x * m.xx + m.x0 <= slack && box.y * m.yy + m.y0 <= slack &&
                (box.x + box.width) * m.xx + m.x0 >= width - slack && (box.y + box.height) * m.yy + m.y0 >= height - slack;
    }
    cairo_rectangle_list_destroy(clip);
    if (!whole) return false;
    cairo_surface_flush(state.surface);
    target.pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(state.surface));
    target.width = width;
    target.height = height;
    target.scale = m.xx;
    target.dx = m.x0;
    target.dy = m.y0;
    return target.pixels != nullptr;
}

void endDirect(DrawContextState& state)
{
    cairo_surface_mark_dirty(state.surface);
}

void directSegment(DrawContextState& state, const DirectTarget& target, const DrawSegment& segment)
{
    const std::uint32_t alpha = segment.argb >> 24;
    if (!finite({segment.x1, segment.y1, segment.x2, segment.y2, segment.width})) return;
    const Capsule c = capsuleOf(target, segment.x1, segment.y1, segment.x2, segment.y2, segment.width);
    const PixelSpan span = capsulePixels(target, c);
    if (span.empty() || alpha == 0 || !(c.most > 0)) return;
    track(state, span);
    for (int y = span.y0; y < span.y1; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width);
        for (int x = span.x0; x < span.x1; ++x) {
            const std::uint32_t s = strength(capsuleCover(c, x + 0.5, y + 0.5), alpha);
            if (s != 0) blendPixel(row[x], segment.argb, s);
        }
    }
}

void directRoundLine(DrawContextState& state, const DirectTarget& target, const DrawPoint* points, int count,
                     std::uint32_t argb, double width)
{
    const std::uint32_t alpha = argb >> 24;
    if (count < 2 || alpha == 0 || !finite({width})) return;
    for (int i = 0; i < count; ++i)
        if (!finite({points[i].x, points[i].y})) return;
    double x0 = points[0].x;
    double y0 = points[0].y;
    double x1 = x0;
    double y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        y0 = std::min(y0, points[i].y);
        x1 = std::max(x1, points[i].x);
        y1 = std::max(y1, points[i].y);
    }
    const double reach = 0.5 * std::abs(width) * target.scale + 1;
    const PixelSpan span =
        pixelsAround(target, x0 * target.scale + target.dx - reach, y0 * target.scale + target.dy - reach,
                     x1 * target.scale + target.dx + reach, y1 * target.scale + target.dy + reach);
    if (span.empty()) return;
    const int spanWidth = span.x1 - span.x0;
    const auto rows = static_cast<std::size_t>(span.y1 - span.y0);
    coverage.assign(static_cast<std::size_t>(spanWidth) * rows, 0.0f);
    // The columns each row's parts reach, so the blend skips the empty rest of the box.
    coveredFrom.assign(rows, span.x1);
    coveredTo.assign(rows, span.x0);
    for (int i = 1; i < count; ++i) {
        const Capsule c = capsuleOf(target, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, width);
        const PixelSpan part = capsulePixels(target, c);
        if (part.empty()) continue;
        track(state, part);
        for (int y = part.y0; y < part.y1; ++y) {
            const auto r = static_cast<std::size_t>(y - span.y0);
            coveredFrom[r] = std::min(coveredFrom[r], part.x0);
            coveredTo[r] = std::max(coveredTo[r], part.x1);
            float* row = coverage.data() + r * static_cast<std::size_t>(spanWidth);
            for (int x = part.x0; x < part.x1; ++x) {
                float& cell = row[x - span.x0];
                cell = std::max(cell, static_cast<float>(capsuleCover(c, x + 0.5, y + 0.5)));
            }
        }
    }
    for (int y = span.y0; y < span.y1; ++y) {
        const auto r = static_cast<std::size_t>(y - span.y0);
        const float* cells = coverage.data() + r * static_cast<std::size_t>(spanWidth);
        std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width);
        for (int x = coveredFrom[r]; x < coveredTo[r]; ++x) {
            const std::uint32_t s = strength(cells[x - span.x0], alpha);
            if (s != 0) blendPixel(row[x], argb, s);
        }
    }
}

void directArc(DrawContextState& state, const DirectTarget& target, double cx, double cy, double r,
               double startDegrees, double sweepDegrees, std::uint32_t argb, double width)
{
    const std::uint32_t alpha = argb >> 24;
    double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
    double start = startDegrees;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    if (alpha == 0 || sweep == 0 || !(r > 0) || !finite({cx, cy, r, start, sweep, width})) return;
    start = std::fmod(start, 360.0);
    const double x = cx * target.scale + target.dx;
    const double y = cy * target.scale + target.dy;
    const double radius = r * target.scale;
    const double half = 0.5 * std::abs(width) * target.scale;
    const double most = std::min(1.0, 2 * half);
    const double outer = radius + half + 1;
    const double inner = std::max(radius - half - 1, 0.0);
    // The flat ends: the lines from the centre at the first and last angle. A pixel is inside the
    // sweep by its distance from each, on the sweep's side of the first and before the last.
    const bool full = sweep >= 360;
    const double first = start * std::numbers::pi / 180;
    const double last = (start + sweep) * std::numbers::pi / 180;
    const double fx = std::cos(first);
    const double fy = std::sin(first);
    const double lx = std::cos(last);
    const double ly = std::sin(last);
    // The box of the ends at both radii and of the compass points the sweep passes.
    double x0 = std::min({fx * outer, fx * inner, lx * outer, lx * inner});
    double y0 = std::min({fy * outer, fy * inner, ly * outer, ly * inner});
    double x1 = std::max({fx * outer, fx * inner, lx * outer, lx * inner});
    double y1 = std::max({fy * outer, fy * inner, ly * outer, ly * inner});
    for (int quarter = static_cast<int>(std::ceil(start / 90)); quarter * 90.0 <= start + sweep; ++quarter) {
        switch (((quarter % 4) + 4) % 4) {
        case 0: x1 = outer; break;
        case 1: y1 = outer; break;
        case 2: x0 = -outer; break;
        default: y0 = -outer; break;
        }
    }
    // One more pixel for the ends' anti-aliased edges.
    const PixelSpan span = pixelsAround(target, x + x0 - 1, y + y0 - 1, x + x1 + 1, y + y1 + 1);
    if (span.empty() || !(most > 0)) return;
    PixelSpan drawn{target.width, target.height, 0, 0};
    // Columns are cut to the span before they become ints: a huge circle reaches far past it.
    const auto cutColumn = [&span](double v) {
        return static_cast<int>(std::clamp(v, static_cast<double>(span.x0), static_cast<double>(span.x1)));
    };
    for (int row = span.y0; row < span.y1; ++row) {
        const double py = row + 0.5 - y;
        if (std::abs(py) >= outer) continue;
        // Only the pixels between the outer and inner circles can be covered.
        const double outerX = std::sqrt(outer * outer - py * py);
        const double innerX = std::abs(py) < inner ? std::sqrt(inner * inner - py * py) : 0.0;
        std::uint32_t* pixels = target.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(target.width);
        const int leftEnd = cutColumn(std::ceil(x - innerX));
        const int ranges[2][2] = {{cutColumn(std::floor(x - outerX)), leftEnd},
                                  {std::max(cutColumn(std::floor(x + innerX)), leftEnd), cutColumn(std::ceil(x + outerX))}};
        for (const auto& range : ranges) {
            for (int column = range[0]; column < range[1]; ++column) {
                const double px = column + 0.5 - x;
                double cover = std::clamp(half + 0.5 - std::abs(std::sqrt(px * px + py * py) - radius), 0.0, most);
                if (cover <= 0) continue;
                if (!full) {
                    const double afterFirst = std::clamp(fx * py - fy * px + 0.5, 0.0, 1.0);
                    const double beforeLast = std::clamp(ly * px - lx * py + 0.5, 0.0, 1.0);
                    // Up to half a turn the sweep is on the inner side of both lines; past it, of either.
                    cover *= sweep <= 180 ? std::min(afterFirst, beforeLast) : std::max(afterFirst, beforeLast);
                }
                const std::uint32_t s = strength(cover, alpha);
                if (s == 0) continue;
                blendPixel(pixels[column], argb, s);
                drawn = {std::min(drawn.x0, column), std::min(drawn.y0, row), std::max(drawn.x1, column + 1),
                         std::max(drawn.y1, row + 1)};
            }
        }
    }
    track(state, drawn);
}

} // namespace platform
