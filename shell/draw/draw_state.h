// The process-wide state of the drawing toolkit, owned by the UI thread.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/game_types.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_image.h"
#include "platform/draw/text_layout.h"

// The drawing target of all primitives; lastStatus keeps the last non-zero status a call left.
struct Canvas {
    platform::DrawContext context;
    std::int32_t lastStatus = 0;
};

// Where every primitive draws; none outside painting.
extern Canvas* currentCanvas;
// Multiplies the alpha of everything drawn; painters put it back to 1 after a translucent stretch.
extern float globalOpacity;

// The language whose fonts text is drawn with (0..12); fed by setTextLanguage.
extern int textLanguage;

struct FontKey {
    int size10 = 0; // size x 10, truncated
    int bold = 0;
    int serif = 0;
    auto operator<=>(const FontKey&) const = default;
};

struct FontRecord {
    platform::Font font;
    std::int32_t status = 0;
};

extern std::map<FontKey, FontRecord> fontCache;

struct TextFitKey {
    std::u16string text;
    int width = 0;  // box width and height, truncated
    int height = 0;
    int size = 0;   // requested size, truncated
    int style = 0;  // serif x 4 + wrap x 2 + bold
    int scale100 = 0; // device pixels per 100 canvas units along x
};

// Looks fits up by a view of the text, so a hit costs no copy of it.
struct TextFitKeyView {
    std::u16string_view text;
    int width = 0;
    int height = 0;
    int size = 0;
    int style = 0;
    int scale100 = 0;
};

struct TextFitKeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const
    {
        return std::make_tuple(std::u16string_view(a.text), a.width, a.height, a.size, a.style, a.scale100) <
               std::make_tuple(std::u16string_view(b.text), b.width, b.height, b.size, b.style, b.scale100);
    }
};

extern std::map<TextFitKey, float, TextFitKeyLess> textFitCache;

struct ScaledImageKey {
    std::uint64_t image = 0; // the source's serial
    int width = 0;
    int height = 0;
    auto operator<=>(const ScaledImageKey&) const = default;
};

extern std::map<ScaledImageKey, platform::PixelImage> scaledImageCache;

// Piece glyphs by what they show and their pixel size; each image is square and that size.
struct GlyphKey {
    GameKind kind = GameKind::Chess;
    char letter = '.';
    bool promoted = false;
    bool shogiLetters = false; // the setting when drawn: letters instead of kanji
    int pixelSize = 0;
    auto operator<=>(const GlyphKey&) const = default;
};

extern std::map<GlyphKey, platform::PixelImage> glyphCache;
// The shogi labels' bold face by whole design-unit size, made on first use.
extern std::map<int, platform::Font> glyphLabelFonts;

// Shogi pieces show letters instead of kanji (0/1); written by the settings page and the
// analysis panel (game screens).
extern std::uint8_t shogiLetters;

// The rendered 1260 x 810 backdrop; empty until rendered.
extern platform::PixelImage windowBackground;

// The main window's pixels: `frame` is what is shown, `compositePixels` the last rendered scene.
struct BackBuffer {
    platform::PixelImage frame;
    platform::PixelImage compositePixels;
    int width = 0;
    int height = 0;
    // The composite was rendered with no selection, keyboard cursor or pad cursor on the board.
    std::uint8_t plainFrame = 0;
    // The selection overlay is drawn over the copied composite on every paint until the next render.
    std::uint8_t overlayPending = 0;
    // What the window shows now, so that a paint presents only what it changed (paintWindow keeps it).
    platform::PixelImage shown;
};

extern BackBuffer backBuffer;

struct GlowPoint {
    std::uint32_t pixel = 0; // row x width + column in the back buffer
    std::uint16_t phase = 0; // 0..255
    std::uint16_t level = 0; // 0..15
};

extern std::vector<GlowPoint> glowPoints;
// glowPoints belong to the current back buffer.
extern bool glowPointsReady;
