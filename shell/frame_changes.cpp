#include "shell/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace {
platform::WindowRect tileRect(const platform::PixelImage& image, int column, int row)
{
    const int left = column * changeTileWidth;
    const int top = row * changeTileHeight;
    return {left, top, std::min(changeTileWidth, image.width - left), std::min(changeTileHeight, image.height - top)};
}

bool rectDiffers(const platform::PixelImage& a, const platform::PixelImage& b, const platform::WindowRect& rect)
{
    const auto stride = static_cast<std::size_t>(a.width);
    const std::size_t bytes = static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t);
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(rect.x);
        if (std::memcmp(a.pixels.data() + at, b.pixels.data() + at, bytes) != 0) return true;
    }
    return false;
}

void copyRect(const platform::PixelImage& from, platform::PixelImage& to, const platform::WindowRect& rect)
{
    const auto stride = static_cast<std::size_t>(from.width);
    const std::size_t bytes = static_cast<std::size_t>(rect.width) * sizeof(std::uint32_t);
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(rect.x);
        std::memcpy(to.pixels.data() + at, from.pixels.data() + at, bytes);
    }
}

bool sameSize(const platform::PixelImage& a, const platform::PixelImage& b, const TileSet& tiles)
{
    return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() && tilesFit(tiles, a);
}
} // namespace

void resetTiles(TileSet& tiles, int width, int height, bool marked)
{
    tiles.columns = width > 0 ? (width + changeTileWidth - 1) / changeTileWidth : 0;
    tiles.rows = height > 0 ? (height + changeTileHeight - 1) / changeTileHeight : 0;
    tiles.marked.assign(static_cast<std::size_t>(tiles.columns) * static_cast<std::size_t>(tiles.rows),
                        marked ? 1 : 0);
}

bool tilesFit(const TileSet& tiles, const platform::PixelImage& image)
{
    return image.width > 0 && image.height > 0 && tiles.columns == (image.width + changeTileWidth - 1) / changeTileWidth &&
           tiles.rows == (image.height + changeTileHeight - 1) / changeTileHeight &&
           tiles.marked.size() == static_cast<std::size_t>(tiles.columns) * static_cast<std::size_t>(tiles.rows);
}

void markTiles(TileSet& tiles, const platform::WindowRect& rect)
{
    if (rect.width < 1 || rect.height < 1) return;
    const int firstColumn = std::max(0, rect.x / changeTileWidth);
    const int firstRow = std::max(0, rect.y / changeTileHeight);
    const long long right = static_cast<long long>(rect.x) + rect.width - 1;
    const long long bottom = static_cast<long long>(rect.y) + rect.height - 1;
    if (right < 0 || bottom < 0) return;
    const int lastColumn = static_cast<int>(std::min<long long>(tiles.columns - 1, right / changeTileWidth));
    const int lastRow = static_cast<int>(std::min<long long>(tiles.rows - 1, bottom / changeTileHeight));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            tiles.marked[static_cast<std::size_t>(row * tiles.columns + column)] = 1;
    }
}

void markTiles(TileSet& tiles, const TileSet& other)
{
    if (other.marked.size() != tiles.marked.size()) return;
    for (std::size_t i = 0; i < tiles.marked.size(); ++i) tiles.marked[i] |= other.marked[i];
}

void copyTiles(const platform::PixelImage& from, platform::PixelImage& to, const TileSet& tiles)
{
    if (!sameSize(from, to, tiles)) return;
    for (int row = 0; row < tiles.rows; ++row) {
        for (int column = 0; column < tiles.columns; ++column) {
            if (tiles.marked[static_cast<std::size_t>(row * tiles.columns + column)])
                copyRect(from, to, tileRect(from, column, row));
        }
    }
}

void takeFrameChanges(const platform::PixelImage& frame, platform::PixelImage& shown, const TileSet& candidates,
                      std::vector<platform::WindowRect>& changed)
{
    changed.clear();
    if (!sameSize(frame, shown, candidates)) return;
    for (int row = 0; row < candidates.rows; ++row) {
        int runStart = -1;
        for (int column = 0; column <= candidates.columns; ++column) {
            bool differs = false;
            if (column < candidates.columns && candidates.marked[static_cast<std::size_t>(row * candidates.columns + column)]) {
                const platform::WindowRect tile = tileRect(frame, column, row);
                differs = rectDiffers(frame, shown, tile);
                if (differs) copyRect(frame, shown, tile);
            }
            if (differs && runStart < 0) runStart = column;
            if (!differs && runStart >= 0) {
                const platform::WindowRect first = tileRect(frame, runStart, row);
                const platform::WindowRect last = tileRect(frame, column - 1, row);
                changed.push_back({first.x, first.y, last.x + last.width - first.x, first.height});
                runStart = -1;
            }
        }
    }
}
