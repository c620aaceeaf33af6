// Fixed-size collections of the many small parts of a board effect (sparks, marks, teeth), drawn
// together in one call each: a frame of effects stays within its budget because the per-call
// cost is paid per batch, not per part. Sized for the most parts a drawing adds; writes beyond
// are dropped.
#pragma once

#include <array>
#include <cstddef>

#include "shell/draw/canvas.h"

// Line segments, each from one point to the next.
template <std::size_t Lines>
struct LineBatch {
    std::array<CanvasPoint, 2 * Lines> ends{};
    int lines = 0;

    void add(CanvasPoint from, CanvasPoint to)
    {
        if (static_cast<std::size_t>(lines) >= Lines) return;
        ends[static_cast<std::size_t>(2 * lines)] = from;
        ends[static_cast<std::size_t>(2 * lines + 1)] = to;
        ++lines;
    }
    void draw(std::uint32_t colour, float penWidth, int alpha) const { drawLines(ends.data(), lines, colour, penWidth, alpha); }
};

// Closed polygons of up to Points points in all.
template <std::size_t Points, std::size_t Polygons>
struct PolygonBatch {
    std::array<CanvasPoint, Points> points{};
    std::array<int, Polygons> counts{};
    int used = 0;
    int polygons = 0;

    template <std::size_t N>
    void add(const CanvasPoint (&polygon)[N])
    {
        if (static_cast<std::size_t>(polygons) >= Polygons || used + N > Points) return;
        for (const CanvasPoint& p : polygon) points[static_cast<std::size_t>(used++)] = p;
        counts[static_cast<std::size_t>(polygons++)] = static_cast<int>(N);
    }
    void draw(std::uint32_t colour, std::uint32_t outlineColour, float outlineWidth) const
    {
        fillPolygons(points.data(), counts.data(), polygons, colour, outlineColour, outlineWidth);
    }
};

// Discs of one radius.
template <std::size_t Discs>
struct DiscBatch {
    std::array<CanvasPoint, Discs> centres{};
    int count = 0;

    void add(CanvasPoint centre)
    {
        if (static_cast<std::size_t>(count) < Discs) centres[static_cast<std::size_t>(count++)] = centre;
    }
    void draw(float r, std::uint32_t colour, int alpha) const { fillCircles(centres.data(), count, r, colour, alpha); }
};
