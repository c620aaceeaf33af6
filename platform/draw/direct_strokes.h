// Internal to the drawing layer: small strokes blended straight into a tracked context's pixels.
#pragma once

#include <cstdint>

#include "platform/draw/draw_context_state.h"

namespace platform {

// The target's pixels and the device transform (an even scale and a move).
struct DirectTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    double scale = 1;
    double dx = 0;
    double dy = 0;
};

// Whether the context may draw straight into its pixels now: a tracked plain context, source over,
// an even scale with no turn, and no clip inside the target. When it may, the target is set and
// cairo's pending drawing flushed; endDirect tells cairo the pixels changed.
bool beginDirect(DrawContextState& state, DirectTarget& target);
void endDirect(DrawContextState& state);

// The same shapes as cairo strokes them, anti-aliased by each pixel's distance from the line.
void directSegment(DrawContextState& state, const DirectTarget& target, const DrawSegment& segment);
// An open line through the points with round joins and caps, covered once where its parts overlap.
void directRoundLine(DrawContextState& state, const DirectTarget& target, const DrawPoint* points, int count,
                     std::uint32_t argb, double width);
// An arc with flat ends; angles in degrees, positive sweep clockwise on screen.
void directArc(DrawContextState& state, const DirectTarget& target, double cx, double cy, double r,
               double startDegrees, double sweepDegrees, std::uint32_t argb, double width);

} // namespace platform
