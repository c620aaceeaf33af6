// Chess, checkers and shogi pieces: vector drawings in a 100 x 100 design box, rendered once per
// piece and pixel size into a cached image with a drop shadow and lighting, then blitted at whole
// device pixels wherever a board, a player bar or a dialog shows a piece.
#pragma once

#include <cstddef>

#include "core/game_types.h"
#include "platform/draw/pixel_image.h"

// The cache is emptied as a whole before a lookup once it holds this many glyphs.
constexpr std::size_t glyphCacheLimit = 151;
// Glyphs are rendered this many device pixels wide at the least and the most.
constexpr int smallestGlyphPixels = 8;
constexpr int largestGlyphPixels = 512;
// The design box every glyph is drawn in.
constexpr float glyphDesignSize = 100.0f;

// The glyph whose design box is (x, y, size, size) in canvas units, faded by globalOpacity. The
// letter is that of the board strings (upper case for side 0); '.' draws nothing.
void drawPiece(GameKind kind, char letter, bool promoted, float x, float y, float size);
// The vector drawing alone on currentCanvas, its design box at (x, y, size, size).
void paintPieceGlyph(GameKind kind, char letter, bool promoted, float x, float y, float size);
// The light and shadow pass over a freshly painted glyph image; the chess knight is left as painted.
void shadeGlyph(platform::PixelImage& glyph, GameKind kind, char letter);
// A piece is drawn light when its letter is upper case, except in checkers, whose side 0 is dark.
bool pieceDrawnLight(GameKind kind, char letter);
// Empties the glyph cache and the label fonts (at exit).
void releasePieceGlyphs();
