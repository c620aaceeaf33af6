#include "shell/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace {
platform::WindowRect tileRect(const TileSet& tiles, int width, int height, int column, int row)
{
    const int left = column * tiles.tileWidth;
    const int top = row * tiles.tileHeight;
    return {left, top, std::min(tiles.tileWidth, width - left), std::min(tiles.tileHeight, height - top)};
}

platform::WindowRect tileRect(const TileSet& tiles, const platform::PixelImage& image, int column, int row)
{
    return tileRect(tiles, image.width, image.height, column, row);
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
    tiles.columns = width > 0 ? (width + tiles.tileWidth - 1) / tiles.tileWidth : 0;
    tiles.rows = height > 0 ? (height + tiles.tileHeight - 1) / tiles.tileHeight : 0;
    tiles.marked.assign(static_cast<std::size_t>(tiles.columns) * static_cast<std::size_t>(tiles.rows),
                        marked ? 1 : 0);
}

bool tilesFit(const TileSet& tiles, const platform::PixelImage& image)
{
    return image.width > 0 && image.height > 0 && tiles.columns == (image.width + tiles.tileWidth - 1) / tiles.tileWidth &&
           tiles.rows == (image.height + tiles.tileHeight - 1) / tiles.tileHeight &&
           tiles.marked.size() == static_cast<std::size_t>(tiles.columns) * static_cast<std::size_t>(tiles.rows);
}

void markTiles(TileSet& tiles, const platform::WindowRect& rect)
{
    if (rect.width < 1 || rect.height < 1) return;
    const int firstColumn = std::max(0, rect.x / tiles.tileWidth);
    const int firstRow = std::max(0, rect.y / tiles.tileHeight);
    const long long right = static_cast<long long>(rect.x) + rect.width - 1;
    const long long bottom = static_cast<long long>(rect.y) + rect.height - 1;
    if (right < 0 || bottom < 0) return;
    const int lastColumn = static_cast<int>(std::min<long long>(tiles.columns - 1, right / tiles.tileWidth));
    const int lastRow = static_cast<int>(std::min<long long>(tiles.rows - 1, bottom / tiles.tileHeight));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            tiles.marked[static_cast<std::size_t>(row * tiles.columns + column)] = 1;
    }
}

void markTiles(TileSet& tiles, const TileSet& other)
{
    if (other.tileWidth == tiles.tileWidth && other.tileHeight == tiles.tileHeight) {
        if (other.marked.size() != tiles.marked.size()) return;
        for (std::size_t i = 0; i < tiles.marked.size(); ++i) tiles.marked[i] |= other.marked[i];
        return;
    }
    // Other tiles in pixels: the whole image, as far as both sets reach.
    const int width = std::min(tiles.columns * tiles.tileWidth, other.columns * other.tileWidth);
    const int height = std::min(tiles.rows * tiles.tileHeight, other.rows * other.tileHeight);
    for (int row = 0; row < other.rows; ++row) {
        for (int column = 0; column < other.columns; ++column) {
            if (other.marked[static_cast<std::size_t>(row * other.columns + column)])
                markTiles(tiles, tileRect(other, width, height, column, row));
        }
    }
}

void copyTiles(const platform::PixelImage& from, platform::PixelImage& to, const TileSet& tiles)
{
    if (!sameSize(from, to, tiles)) return;
    // Marked neighbours in a row are copied together, a pixel row at a time.
    for (int row = 0; row < tiles.rows; ++row) {
        const std::uint8_t* marks = tiles.marked.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(tiles.columns);
        for (int column = 0; column < tiles.columns;) {
            if (!marks[column]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < tiles.columns && marks[column]) ++column;
            const platform::WindowRect left = tileRect(tiles, from, first, row);
            const platform::WindowRect right = tileRect(tiles, from, column - 1, row);
            copyRect(from, to, {left.x, left.y, right.x + right.width - left.x, left.height});
        }
    }
}

void takeFrameChanges(const platform::PixelImage& frame, platform::PixelImage& shown, const TileSet& candidates,
                      std::vector<platform::WindowRect>& changed)
{
    changed.clear();
    if (!sameSize(frame, shown, candidates)) return;
    // The rectangles that reach the row of tiles above, left to right: each can still grow down.
    std::vector<platform::WindowRect> above;
    std::vector<platform::WindowRect> here;
    for (int row = 0; row < candidates.rows; ++row) {
        here.clear();
        std::size_t next = 0;
        int runStart = -1;
        for (int column = 0; column <= candidates.columns; ++column) {
            bool differs = false;
            if (column < candidates.columns && candidates.marked[static_cast<std::size_t>(row * candidates.columns + column)]) {
                const platform::WindowRect tile = tileRect(candidates, frame, column, row);
                differs = rectDiffers(frame, shown, tile);
                if (differs) copyRect(frame, shown, tile);
            }
            if (differs && runStart < 0) runStart = column;
            if (differs || runStart < 0) continue;
            const platform::WindowRect first = tileRect(candidates, frame, runStart, row);
            const platform::WindowRect last = tileRect(candidates, frame, column - 1, row);
            platform::WindowRect run{first.x, first.y, last.x + last.width - first.x, first.height};
            runStart = -1;
            // Those above that end left of this run can grow no more.
            while (next < above.size() && above[next].x < run.x) changed.push_back(above[next++]);
            if (next < above.size() && above[next].x == run.x && above[next].width == run.width) {
                run.y = above[next].y;
                run.height += above[next++].height;
            }
            here.push_back(run);
        }
        changed.insert(changed.end(), above.begin() + static_cast<std::ptrdiff_t>(next), above.end());
        std::swap(above, here);
    }
    changed.insert(changed.end(), above.begin(), above.end());
}
