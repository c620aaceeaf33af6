// Which parts of a frame changed, in tiles: the compositor clears only the tiles the last frame's
// moving layers drew on, and the window is sent only the tiles that differ from what it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/pixel_image.h"
#include "platform/window/native_window.h"

// Tiles of this many pixels are compared, copied and presented, unless a set has tiles of its own.
constexpr int changeTileWidth = 64;
constexpr int changeTileHeight = 16;
// The tiles of the frames between renders: their moving layers are small and scattered (specks,
// thin strokes), and every pixel of a marked tile is copied, compared and sent.
constexpr int frameTileWidth = 16;
constexpr int frameTileHeight = 8;

// One mark per tile of an image, row by row.
struct TileSet {
    TileSet() = default;
    TileSet(int width, int height) : tileWidth(width), tileHeight(height) {}
    int tileWidth = changeTileWidth;
    int tileHeight = changeTileHeight;
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> marked;
};

// Sizes the set for an image of width x height pixels in its own tiles, every tile clear (or every
// one marked).
void resetTiles(TileSet& tiles, int width, int height, bool marked = false);
bool tilesFit(const TileSet& tiles, const platform::PixelImage& image);
// Marks the tiles the rectangle (in pixels, clipped to the set) touches.
void markTiles(TileSet& tiles, const platform::WindowRect& rect);
// Marks every tile that touches a tile marked in other (of an image of the same size).
void markTiles(TileSet& tiles, const TileSet& other);
// Copies the marked tiles of from into to (the same size as the set).
void copyTiles(const platform::PixelImage& from, platform::PixelImage& to, const TileSet& tiles);
// Of the candidate tiles, those in which frame differs from shown are copied into shown and listed
// as rectangles: neighbours in a row of tiles joined, and a row's rectangle joined to the one just
// above it when both span the same columns. Nothing listed means nothing changed.
void takeFrameChanges(const platform::PixelImage& frame, platform::PixelImage& shown, const TileSet& candidates,
                      std::vector<platform::WindowRect>& changed);
