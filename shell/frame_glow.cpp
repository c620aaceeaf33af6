#include "shell/frame_glow.h"

#include <algorithm>

namespace {
// The glow points in the order they were collected (row by row, so the frame is walked forwards),
// each with its table entry and its tile.
struct IndexedPoint {
    std::uint32_t pixel = 0;
    std::uint32_t entry = 0;
    std::uint32_t tile = 0;
};
std::vector<IndexedPoint> points;
TileSet indexedTiles;
int indexedWidth = 0;
int indexedHeight = 0;
// The values the frame's glow points hold while shown.
GlowTable shownTable{};
bool shown = false;

bool sameGrid(const TileSet& a, const TileSet& b)
{
    return a.tileWidth == b.tileWidth && a.tileHeight == b.tileHeight && a.columns == b.columns && a.rows == b.rows;
}
} // namespace

void indexFrameGlow(const TileSet& grid, int width, int height)
{
    shown = false;
    points.clear();
    indexedWidth = std::max(0, width);
    indexedHeight = std::max(0, height);
    indexedTiles.tileWidth = grid.tileWidth;
    indexedTiles.tileHeight = grid.tileHeight;
    resetTiles(indexedTiles, indexedWidth, indexedHeight);
    if (indexedWidth == 0 || indexedHeight == 0) return;
    const auto w = static_cast<std::uint32_t>(indexedWidth);
    const std::size_t pixelCount = static_cast<std::size_t>(indexedWidth) * static_cast<std::size_t>(indexedHeight);
    points.reserve(glowPoints.size());
    for (const GlowPoint& point : glowPoints) {
        // Points outside the frame are left out, as the glow leaves them.
        if (point.pixel >= pixelCount) continue;
        const std::uint32_t tile = (point.pixel / w / static_cast<std::uint32_t>(indexedTiles.tileHeight)) *
                                       static_cast<std::uint32_t>(indexedTiles.columns) +
                                   (point.pixel % w) / static_cast<std::uint32_t>(indexedTiles.tileWidth);
        points.push_back({point.pixel, static_cast<std::uint32_t>(glowEntry(point)), tile});
    }
}

void forgetFrameGlow()
{
    shown = false;
}

bool frameGlowShown()
{
    return shown;
}

void refreshFrameGlow(platform::PixelImage& frame, const platform::PixelImage& composite, const TileSet& restored,
                      const GlowTable& table, TileSet& changed)
{
    resetTiles(changed, frame.width, frame.height);
    if (frame.width != indexedWidth || frame.height != indexedHeight || composite.width != frame.width ||
        composite.height != frame.height || !sameGrid(restored, indexedTiles) || !sameGrid(changed, indexedTiles)) {
        shown = false;
        return;
    }
    // Which entries differ from what the frame shows; all of them while it shows no glow.
    std::array<std::uint8_t, std::tuple_size_v<GlowTable>> differs;
    bool anyDiffers = !shown;
    for (std::size_t entry = 0; entry < differs.size(); ++entry) {
        differs[entry] = !shown || table[entry] != shownTable[entry];
        anyDiffers = anyDiffers || differs[entry];
    }
    const bool anyRestored = std::find(restored.marked.begin(), restored.marked.end(), 1) != restored.marked.end();
    if (anyDiffers || anyRestored) {
        std::uint32_t* to = frame.pixels.data();
        const std::uint32_t* from = composite.pixels.data();
        for (const IndexedPoint& point : points) {
            const bool write = differs[point.entry] != 0;
            if (!write && !restored.marked[point.tile]) continue;
            to[point.pixel] = glowedPixel(from[point.pixel], table[point.entry]);
            if (write) changed.marked[point.tile] = 1;
        }
    }
    shownTable = table;
    shown = true;
}
