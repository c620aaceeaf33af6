#include "shell/draw/piece_glyphs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "shell/draw/canvas.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/piece_drawing.h"

namespace {
constexpr PieceColours lightColours = {0xFFF4D9, 0x252235, 0xC6B898, 0x373044, 0x11644B};
constexpr PieceColours darkColours = {0x161626, 0x090D17, 0x41415A, 0xD9C69D, 0x94F5BD};

// Below this the glyph is drawn faded; at or above it, as it is.
constexpr float opaqueEnough = 0.999f;

// The shading pass: how much of a pixel counts as piece for its neighbours, and the shadow.
constexpr int inkWeight = 80;
constexpr std::uint32_t nearShadow = 88u << 24;
constexpr std::uint32_t farShadow = 35u << 24;
constexpr int shadowDivisor = 27;

char upper(char letter)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

bool isLower(char letter)
{
    return std::islower(static_cast<unsigned char>(letter)) != 0;
}

int glyphPixels(float deviceExtent)
{
    // A mirrored, vanished or absurd extent still gives a drawable size.
    const float clamped = std::clamp(std::isnan(deviceExtent) ? 0.0f : deviceExtent,
                                     static_cast<float>(smallestGlyphPixels), static_cast<float>(largestGlyphPixels));
    return static_cast<int>(std::lround(clamped));
}

// Rounds a device coordinate; far-off values stick to a range no glyph can reach.
double devicePixel(float v)
{
    if (!(v > -1.0e9f)) return -1.0e9;
    if (v > 1.0e9f) return 1.0e9;
    return static_cast<double>(std::lround(v));
}

struct OpacitySwap {
    float saved = globalOpacity;
    ~OpacitySwap() { globalOpacity = saved; }
};

platform::PixelImage renderGlyph(const GlyphKey& key)
{
    platform::PixelImage glyph = platform::makePixelImage(key.pixelSize, key.pixelSize);
    {
        // Always rendered opaque: the cached glyph serves every later opacity.
        OpacitySwap swap;
        globalOpacity = 1.0f;
        paintInto(glyph, [&] {
            paintPieceGlyph(key.kind, key.letter, key.promoted, 0, 0, static_cast<float>(key.pixelSize));
        });
    }
    shadeGlyph(glyph, key.kind, key.letter);
    return glyph;
}

int shadedChannel(int value, double delta, int alpha)
{
    const int shaded = static_cast<int>(value + delta);
    return std::clamp(shaded, 0, alpha);
}
} // namespace

const PieceColours& pieceColours(bool light)
{
    return light ? lightColours : darkColours;
}

bool pieceDrawnLight(GameKind kind, char letter)
{
    return kind == GameKind::Checkers ? isLower(letter) : !isLower(letter);
}

void paintPieceGlyph(GameKind kind, char letter, bool promoted, float x, float y, float size)
{
    if (letter == '.' || !currentCanvas) return;
    const PieceColours& colours = pieceColours(pieceDrawnLight(kind, letter));
    saveCanvasState();
    translateCanvas(x, y);
    scaleCanvas(size / glyphDesignSize, size / glyphDesignSize);
    switch (kind) {
    case GameKind::Chess: paintChessPiece(upper(letter), colours); break;
    case GameKind::Checkers: paintCheckersPiece(upper(letter), colours); break;
    case GameKind::Shogi: paintShogiPiece(upper(letter), promoted, isLower(letter), colours); break;
    }
    restoreCanvasState();
}

void shadeGlyph(platform::PixelImage& glyph, GameKind kind, char letter)
{
    // The knight carries its shading in its drawing.
    if (kind == GameKind::Chess && upper(letter) == 'N') return;
    const int n = glyph.width;
    if (n < 1 || glyph.height != n || glyph.pixels.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        return;
    // Every neighbour is read from the glyph as painted, never from pixels already shaded.
    const platform::PixelBuffer painted = glyph.pixels;
    const auto weight = [&](int x, int y) {
        const std::uint32_t p = painted[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                                        static_cast<std::size_t>(x)];
        return static_cast<int>(p >> 24) / 3 + static_cast<int>((p >> 8) & 0xFF);
    };
    const int d = std::max(1, n / shadowDivisor);
    const bool checkers = kind == GameKind::Checkers;
    const double slope = checkers ? 0.55 : 0.45;
    const double strength = checkers ? 19 : 9;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            std::uint32_t& out = glyph.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                                              static_cast<std::size_t>(x)];
            const std::uint32_t p = painted[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                                            static_cast<std::size_t>(x)];
            const int a = static_cast<int>(p >> 24);
            if (a == 0) {
                // The drop shadow, d pixels below the piece and a little to the right. Both reads
                // reach above the pixel, so the top d rows have none.
                if (y > d && weight(x, y - d) > inkWeight)
                    out = nearShadow;
                else if (y > d && x >= 1 && weight(x - 1, y - d - 1) > inkWeight)
                    out = farShadow;
                continue;
            }
            const int below = x + 1 < n && y + 1 < n ? weight(x + 1, y + 1) : 0;
            const int above = x >= 1 && y >= 1 ? weight(x - 1, y - 1) : 0;
            const double fx = static_cast<double>(x) / n;
            const double fy = static_cast<double>(y) / n;
            const double edge = std::clamp((below - above) * 0.19, -30.0, 31.0);
            const double gradient = (0.7 - fy - slope * fx) * strength;
            const double band = (0.42 * fy + fx - 0.46) * 12;
            const double sheen = 13 * std::exp(-band * band);
            const double delta = a * (sheen + edge + gradient) / 255;
            const int red = shadedChannel(static_cast<int>((p >> 16) & 0xFF), 1.1 * delta, a);
            const int green = shadedChannel(static_cast<int>((p >> 8) & 0xFF), delta, a);
            const int blue = shadedChannel(static_cast<int>(p & 0xFF), 0.87 * delta, a);
            out = (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(red) << 16) |
                  (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
        }
    }
}

void drawPiece(GameKind kind, char letter, bool promoted, float x, float y, float size)
{
    if (letter == '.' || !currentCanvas) return;
    const CanvasPoint topLeft = canvasToDevice(x, y);
    const CanvasPoint bottomRight = canvasToDevice(x + size, y + size);
    const int pixels = glyphPixels(bottomRight.x - topLeft.x);
    if (glyphCache.size() >= glyphCacheLimit) glyphCache.clear();
    const GlyphKey key{kind, letter, promoted, shogiLetters != 0, pixels};
    platform::PixelImage& glyph = glyphCache[key];
    if (glyph.pixels.empty()) glyph = renderGlyph(key);
    auto& context = currentCanvas->context;
    platform::saveDrawState(context);
    platform::resetDrawTransform(context);
    platform::drawImage(context, glyph, devicePixel(topLeft.x), devicePixel(topLeft.y), pixels, pixels,
                        platform::ImageFilter::Nearest, globalOpacity >= opaqueEnough ? 1.0f : globalOpacity);
    platform::restoreDrawState(context);
    keepCanvasStatus(*currentCanvas);
}

void releasePieceGlyphs()
{
    glyphCache.clear();
    glyphLabelFonts.clear();
}
