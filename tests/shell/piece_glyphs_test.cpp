// Piece glyphs: what is cached under which key, the size limits, the light and dark sides, the
// shading pass and its shadow, and glyphs drawn translucent or from a warm cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/draw/canvas.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/offscreen.h"
#include "shell/draw/piece_glyphs.h"
#include "tests/shell/pixel_checks.h"
#include "tests/support/counting_allocator.h"

namespace {
class PieceGlyphs : public testing::Test {
protected:
    void SetUp() override
    {
        releasePieceGlyphs();
        shogiLetters = 0;
        globalOpacity = 1.0f;
    }
    void TearDown() override
    {
        releasePieceGlyphs();
        shogiLetters = 0;
        globalOpacity = 1.0f;
    }
};

// The cached glyph of the piece at the pixel size, drawn once to get it there.
const platform::PixelImage& glyphOf(GameKind kind, char letter, bool promoted, int pixels)
{
    paintToImage(pixels, pixels, [&] { drawPiece(kind, letter, promoted, 0, 0, static_cast<float>(pixels)); });
    return glyphCache.at({kind, letter, promoted, shogiLetters != 0, pixels});
}

platform::PixelImage paintedOnly(GameKind kind, char letter, int pixels)
{
    return paintToImage(pixels, pixels,
                        [&] { paintPieceGlyph(kind, letter, false, 0, 0, static_cast<float>(pixels)); });
}

int inkWidthOfRow(const platform::PixelImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width; ++x) count += alphaOf(pixelAt(image, x, y)) == 255 ? 1 : 0;
    return count;
}

int countPixels(const platform::PixelImage& image, bool (*wanted)(std::uint32_t))
{
    int count = 0;
    for (const std::uint32_t p : image.pixels) count += wanted(p) ? 1 : 0;
    return count;
}
} // namespace

TEST_F(PieceGlyphs, EmptyCellDrawsNothingAndCachesNothing)
{
    const platform::PixelImage image = paintToImage(80, 80, [] {
        for (const GameKind kind : {GameKind::Chess, GameKind::Checkers, GameKind::Shogi})
            drawPiece(kind, '.', false, 0, 0, 80);
    });
    EXPECT_TRUE(inkBox(image).empty());
    EXPECT_TRUE(glyphCache.empty());
}

TEST_F(PieceGlyphs, PixelSizeFollowsTheDeviceAndIsClampedTo8Through512)
{
    const struct {
        float scale;   // canvas units to device pixels
        float size;    // canvas units
        int expected;  // glyph pixels
    } cases[] = {{1.0f, 76.25f, 76}, {2.0f, 38.0f, 76}, {1.0f, 4.0f, 8}, {0.5f, 8.0f, 8}, {1.0f, 1000.0f, 512},
                 {1.0f, 512.4f, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size * c.scale);
        releasePieceGlyphs();
        const platform::PixelImage image = paintToImage(1100, 1100, [&] {
            scaleCanvas(c.scale, c.scale);
            drawPiece(GameKind::Chess, 'R', false, 0, 0, c.size);
        });
        ASSERT_EQ(glyphCache.size(), 1u);
        EXPECT_EQ(glyphCache.begin()->first.pixelSize, c.expected);
        EXPECT_EQ(glyphCache.begin()->second.width, c.expected);
        // The glyph is blitted at its own size, whatever the box asked for.
        const InkBox ink = inkBox(image);
        EXPECT_LT(ink.right, c.expected);
        EXPECT_GT(ink.right, c.expected / 2);
    }
}

TEST_F(PieceGlyphs, FullCacheIsEmptiedBeforeTheNextRequestEvenForACachedGlyph)
{
    paintToImage(200, 200, [] {
        for (int pixels = smallestGlyphPixels; pixels < smallestGlyphPixels + static_cast<int>(glyphCacheLimit);
             ++pixels)
            drawPiece(GameKind::Checkers, 'K', false, 0, 0, static_cast<float>(pixels));
    });
    ASSERT_EQ(glyphCache.size(), glyphCacheLimit);
    const platform::PixelImage image =
        paintToImage(20, 20, [] { drawPiece(GameKind::Checkers, 'K', false, 0, 0, smallestGlyphPixels); });
    EXPECT_EQ(glyphCache.size(), 1u);
    EXPECT_FALSE(inkBox(image).empty()); // and it is still drawn
}

TEST_F(PieceGlyphs, EveryKeyPartMakesAGlyphOfItsOwn)
{
    paintToImage(100, 100, [] {
        drawPiece(GameKind::Shogi, 'R', false, 0, 0, 40);
        drawPiece(GameKind::Shogi, 'R', false, 0, 0, 40); // the same again
        drawPiece(GameKind::Shogi, 'R', true, 0, 0, 40);
        drawPiece(GameKind::Shogi, 'r', false, 0, 0, 40);
        drawPiece(GameKind::Chess, 'R', false, 0, 0, 40);
        drawPiece(GameKind::Shogi, 'R', false, 0, 0, 41);
        shogiLetters = 1;
        drawPiece(GameKind::Shogi, 'R', false, 0, 0, 40);
    });
    EXPECT_EQ(glyphCache.size(), 6u);
}

TEST_F(PieceGlyphs, SidesAreLightOrDarkByGame)
{
    // A pixel of the face or body, clear of the details, in a 100-pixel glyph.
    const struct {
        GameKind kind;
        char letter;
        bool light;
        int x, y;
    } cases[] = {
        {GameKind::Chess, 'P', true, 42, 68},     {GameKind::Chess, 'p', false, 42, 68},
        {GameKind::Chess, 'R', true, 30, 60},     {GameKind::Chess, 'r', false, 30, 60},
        {GameKind::Checkers, 'P', false, 40, 56}, {GameKind::Checkers, 'p', true, 40, 56},
        {GameKind::Checkers, 'K', false, 24, 46}, {GameKind::Checkers, 'k', true, 24, 46},
        {GameKind::Shogi, 'P', true, 20, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " of game " + std::to_string(static_cast<int>(c.kind)));
        EXPECT_EQ(pieceDrawnLight(c.kind, c.letter), c.light);
        const std::uint32_t p = pixelAt(glyphOf(c.kind, c.letter, false, 100), c.x, c.y);
        EXPECT_EQ(alphaOf(p), 255);
        if (c.light)
            EXPECT_GT(greenOf(p), 180) << std::hex << p;
        else
            EXPECT_LT(greenOf(p), 90) << std::hex << p;
    }
}

TEST_F(PieceGlyphs, ShogiSecondSidePointsDownInDarkerWood)
{
    const platform::PixelImage first = glyphOf(GameKind::Shogi, 'S', false, 100);
    const platform::PixelImage second = glyphOf(GameKind::Shogi, 's', false, 100);
    // The pentagon's tip is at the top for the first side and at the bottom for the second.
    EXPECT_LT(inkWidthOfRow(first, 10), inkWidthOfRow(first, 88));
    EXPECT_GT(inkWidthOfRow(second, 10), inkWidthOfRow(second, 88));
    // The same spot of wood (mirrored through the centre) is darker on the second side's piece.
    const std::uint32_t a = pixelAt(first, 20, 80);
    const std::uint32_t b = pixelAt(second, 100 - 1 - 20, 100 - 1 - 80);
    EXPECT_LT(blueOf(b) + 20, blueOf(a)) << std::hex << a << " " << b;
}

TEST_F(PieceGlyphs, PromotedShogiLabelsAreRedInKanjiAndInLetters)
{
    const auto red = [](std::uint32_t p) { return alphaOf(p) == 255 && redOf(p) > 130 && greenOf(p) < 80; };
    for (const bool letters : {false, true}) {
        SCOPED_TRACE(letters ? "letters" : "kanji");
        shogiLetters = letters ? 1 : 0;
        EXPECT_EQ(countPixels(glyphOf(GameKind::Shogi, 'R', false, 100), red), 0);
        EXPECT_GT(countPixels(glyphOf(GameKind::Shogi, 'R', true, 100), red), 100);
    }
    // Kanji and letters are different drawings, and either labels every piece letter.
    shogiLetters = 0;
    const platform::PixelImage kanji = glyphOf(GameKind::Shogi, 'R', true, 100);
    shogiLetters = 1;
    EXPECT_NE(glyphOf(GameKind::Shogi, 'R', true, 100).pixels, kanji.pixels);
    // A letter without a kanji shows itself: label ink in the middle of the face.
    shogiLetters = 0;
    const platform::PixelImage& other = glyphOf(GameKind::Shogi, 'X', false, 100);
    int ink = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) ink += greenOf(pixelAt(other, x, y)) < 60 ? 1 : 0;
    EXPECT_GT(ink, 100);
}

TEST_F(PieceGlyphs, TheKnightKeepsItsPaintedColoursAndOthersGetLightAndShadow)
{
    constexpr int pixels = 96;
    EXPECT_EQ(glyphOf(GameKind::Chess, 'N', false, pixels).pixels, paintedOnly(GameKind::Chess, 'N', pixels).pixels);
    EXPECT_EQ(glyphOf(GameKind::Chess, 'n', false, pixels).pixels, paintedOnly(GameKind::Chess, 'n', pixels).pixels);

    // d = max(1, 96 / 27) = 3 rows of shadow straight below the plinth's bottom edge.
    constexpr int d = 3;
    const struct {
        GameKind kind;
        char letter;
    } shaded[] = {{GameKind::Chess, 'R'}, {GameKind::Chess, 'p'}, {GameKind::Checkers, 'P'}, {GameKind::Shogi, 'G'}};
    for (const auto& c : shaded) {
        SCOPED_TRACE(std::string(1, c.letter));
        const platform::PixelImage painted = paintedOnly(c.kind, c.letter, pixels);
        const platform::PixelImage& glyph = glyphOf(c.kind, c.letter, false, pixels);
        EXPECT_NE(glyph.pixels, painted.pixels);
        const int x = pixels / 2;
        int bottom = pixels - 1;
        while (bottom > 0 && alphaOf(pixelAt(painted, x, bottom)) == 0) --bottom;
        ASSERT_LT(bottom + d, pixels);
        // Below the antialiased edge: d - 1 or d rows (as the edge falls) of black at alpha 88.
        int shadowRows = 0;
        while (pixelAt(glyph, x, bottom + 1 + shadowRows) == 88u << 24) ++shadowRows;
        EXPECT_GE(shadowRows, d - 1);
        EXPECT_LE(shadowRows, d);
        // Lit and shaded pixels stay valid premultiplied colours.
        for (const std::uint32_t p : glyph.pixels)
            ASSERT_TRUE(redOf(p) <= alphaOf(p) && greenOf(p) <= alphaOf(p) && blueOf(p) <= alphaOf(p)) << std::hex << p;
    }
}

TEST_F(PieceGlyphs, ShadingNeverReadsAboveTheTopRow)
{
    // Ink along the top edge: the shadow reads d and d + 1 rows up, which the top rows do not have.
    platform::PixelImage glyph = platform::makePixelImage(27, 27);
    for (int x = 0; x < 27; x += 2) glyph.pixels[static_cast<std::size_t>(x)] = 0xFFFFFFFF;
    shadeGlyph(glyph, GameKind::Chess, 'R');
    for (int x = 1; x < 27; x += 2) EXPECT_EQ(pixelAt(glyph, x, 0), 0u) << x;
    for (int x = 0; x < 27; ++x) EXPECT_EQ(pixelAt(glyph, x, 1), 0u) << x; // d = 1: row 1 is within it
    // Row 2 is the first whose reads fall inside: row 1 above it is empty, the ink one row higher
    // and a column to the left gives the faint shadow.
    EXPECT_EQ(pixelAt(glyph, 5, 2), 35u << 24);
    EXPECT_EQ(pixelAt(glyph, 4, 2), 0u);
}

TEST_F(PieceGlyphs, AGlyphFirstDrawnTranslucentIsCachedOpaque)
{
    constexpr int pixels = 76;
    const platform::PixelImage faded = paintToImage(pixels, pixels, [] {
        globalOpacity = 0.62f;
        drawPiece(GameKind::Chess, 'Q', false, 0, 0, pixels);
        globalOpacity = 1.0f;
    });
    const platform::PixelImage& cached = glyphCache.at({GameKind::Chess, 'Q', false, false, pixels});
    int opaque = 0;
    for (const std::uint32_t p : cached.pixels) opaque += alphaOf(p) == 255 ? 1 : 0;
    EXPECT_GT(opaque, pixels * pixels / 4);
    const platform::PixelImage later =
        paintToImage(pixels, pixels, [] { drawPiece(GameKind::Chess, 'Q', false, 0, 0, pixels); });
    EXPECT_EQ(later.pixels, cached.pixels);
    // The translucent draw itself was faded.
    const std::uint32_t body = pixelAt(faded, 50, 60);
    EXPECT_NEAR(alphaOf(body), 158, 2) << std::hex << body;
    EXPECT_EQ(alphaOf(pixelAt(later, 50, 60)), 255);
}

TEST_F(PieceGlyphs, WarmDrawsAllocateNothing)
{
    platform::PixelImage board = platform::makePixelImage(610, 610);
    const std::string rank = "rnbqkbnr";
    paintInto(board, [&] {
        for (int i = 0; i < 8; ++i) drawPiece(GameKind::Chess, rank[static_cast<std::size_t>(i)], false, 76.25f * i, 0, 76.25f);
        const long before = allocations.load();
        for (int i = 0; i < 8; ++i) drawPiece(GameKind::Chess, rank[static_cast<std::size_t>(i)], false, 76.25f * i, 0, 76.25f);
        EXPECT_EQ(allocations.load(), before);
    });
}
