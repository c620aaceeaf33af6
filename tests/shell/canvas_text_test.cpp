/*
 * Runs the text drawing code against small offscreen images and checks it in two ways: by the
 * pixels it leaves and by the entries it leaves in the shared fit and font caches. The size a text
 * was drawn at is read back out of the fit cache, so a test's key has to be built just as the
 * drawing builds it. The caches, the language and the opacity are globals that outlive a test,
 * which is why the fixture resets them around each one. Measuring needs a current canvas, so it
 * happens inside a paint callback.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/offscreen.h"

namespace {

class CanvasText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from a known language and empty caches, so that the exact cache sizes expected
        // below count this test's draws alone.
        setTextLanguage(0);
        releaseTextCaches();
    }
    void TearDown() override
    {
        releaseTextCaches();
        // One test sets the opacity to zero and leaves it there; without this reset the tests
        // after it would draw nothing.
        globalOpacity = 1.0f;
    }

    // The size drawText settled on for a text drawn on a plain 1:1 canvas.
    static float fittedSize(const std::u16string& text, float w, float h, float size, bool bold, bool wrap,
                            bool serif = false)
    {
        // Stays at -1 when no cache entry matches the key, a value no test accepts as a size.
        float found = -1;
        paintToImage(8, 8, [&] {
            drawText(text, 0, 0, w, h, size, 0xFFFFFF, AlignNear, bold, wrap, serif);
            // Box and size are truncated to whole numbers, and the style is a sum of bits: 4 for
            // serif, 2 for wrap, 1 for bold, so bold serif gives 5. The last value is the canvas
            // scale in percent, 100 here because nothing scales the canvas.
            const TextFitKeyView key{text, static_cast<int>(w), static_cast<int>(h), static_cast<int>(size),
                                     (serif ? 4 : 0) + (wrap ? 2 : 0) + (bold ? 1 : 0), 100};
            const auto hit = textFitCache.find(key);
            if (hit != textFitCache.end()) found = hit->second;
        });
        return found;
    }

    static double wrappedHeight(const std::u16string& text, float w, float size)
    {
        double height = 0;
        // The painted image is thrown away; the paint is there to supply the context that
        // measuring needs.
        paintToImage(8, 8, [&] {
            platform::TextOptions options;
            options.width = w;
            options.wrap = true;
            height = platform::measureText(currentCanvas->context, fontFor(size, false, false).font, text, options).height;
        });
        return height;
    }
};

const std::u16string longLine = u"Tournament standings with every tie-break applied";
const std::u16string paragraph =
    u"Organisers set up and run tournaments on screen with the quick-setup wizard, tables and bracket view.";

// The box is roomy in both cases, one on a single bold line and one wrapped, so the fit must hand
// back the requested size untouched.
TEST_F(CanvasText, KeepsTheRequestedSizeWhenItFits)
{
    EXPECT_EQ(fittedSize(u"Chess", 300, 40, 19, true, false), 19.0f);
    EXPECT_EQ(fittedSize(paragraph, 1200, 400, 16, false, true), 16.0f);
}

TEST_F(CanvasText, OneLineShrinksInStepsOfOneUntilItFits)
{
    for (const bool bold : {false, true}) {
        const float w = 420;
        const float size = fittedSize(longLine, w, 40, 24, bold, false);
        ASSERT_LT(size, 24.0f);
        // Above 10 the loop stopped because the text fitted, not because it reached the smallest
        // size. This also rules out the -1 of a missed lookup.
        EXPECT_GT(size, 10.0f);
        EXPECT_EQ(size, std::floor(size)); // whole steps from 24
        EXPECT_TRUE(textFits(longLine, w, size, bold)) << size;
        // Failing one step up shows that the fit took the first size that works and did not shrink
        // further than needed.
        EXPECT_FALSE(textFits(longLine, w, size + 1, bold)) << size;
    }
}

// A size drops by one while it is above 10, and whatever that gives is kept even if the text is
// still too wide. So 12 goes 11, 10 and stops, 10.5 takes one step to 9.5, and 13.7 goes 12.7,
// 11.7, 10.7, 9.7. Requests of 10 or less are drawn as asked.
TEST_F(CanvasText, SmallSizesAreNeverShrunk)
{
    struct Case {
        float requested;
        float drawn;
    };
    // A box far too narrow for the text at any size.
    const Case cases[] = {{9, 9}, {10, 10}, {10.5f, 9.5f}, {12, 10}, {13.7f, 9.7f}};
    for (const Case& c : cases) {
        releaseTextCaches(); // 10 and 10.5 share a fit key (the requested size is truncated)
        EXPECT_FLOAT_EQ(fittedSize(longLine, 30, 40, c.requested, false, false), c.drawn) << c.requested;
    }
}

// Sizes over the limit, infinity among them, must be clamped before they are turned into the whole
// number of the key, because converting a float that does not fit an int is undefined in C++.
TEST_F(CanvasText, HugeSizesAreTakenAsTheLargest)
{
    for (const float requested : {largestTextSize + 0.5f, 1e8f, 1e30f, std::numeric_limits<float>::infinity()}) {
        releaseTextCaches();
        const auto image = paintToImage(200, 200, [&] {
            // Text is centred vertically, so a box from -900 with height 2000 puts the middle at
            // 100, halfway down the 200-pixel image, where the huge glyphs leave visible ink.
            drawText(u"Hi", 0, -900, 5000, 2000, requested, 0xFFFFFF, AlignNear, false, false, false);
        });
        // Asserted rather than expected, since the next lines read the first entry and an empty
        // cache has none.
        ASSERT_EQ(textFitCache.size(), 1u) << requested;
        EXPECT_EQ(textFitCache.begin()->first.size, static_cast<int>(largestTextSize)) << requested;
        EXPECT_EQ(textFitCache.begin()->second, largestTextSize) << requested;
        EXPECT_FALSE(inkBox(image).empty()) << requested;
        // The width check clamps in the same way: at the largest size the two letters need more
        // than 1000 units but less than 5000.
        EXPECT_TRUE(textFits(u"Hi", 5000, requested, false)) << requested;
        EXPECT_FALSE(textFits(u"Hi", 1000, requested, false)) << requested;
    }
}

TEST_F(CanvasText, WrappedTextShrinksUntilItsLinesFitTheHeight)
{
    const float w = 220, h = 70;
    const float size = fittedSize(paragraph, w, h, 30, false, true);
    ASSERT_LT(size, 30.0f);
    ASSERT_GT(size, 10.0f);
    // The chosen size fits the 70 units and the next one up does not, the same proof as for one
    // line but with height as the limit.
    EXPECT_LE(wrappedHeight(paragraph, w, size), h);
    EXPECT_GT(wrappedHeight(paragraph, w, size + 1), h);
    // More than one line is used: a single line of it would be far wider than the box.
    EXPECT_GT(wrappedHeight(paragraph, w, size), 1.5 * wrappedHeight(u"X", w, size));
}

TEST_F(CanvasText, TooLongTextIsCutWithinItsBox)
{
    for (const bool wrap : {false, true}) {
        const auto image = paintToImage(400, 60, [&] {
            // The doubled paragraph cannot fit 150 units even at the smallest size, so it has to
            // be cut, both on one line and wrapped. The bounds below allow a pixel on the left and
            // four above and below the box, which spans 20 to 170 across and 10 to 34 down.
            drawText(paragraph + paragraph, 20, 10, 150, 24, 12, 0xFFFFFF, AlignNear, false, wrap, false);
        });
        const InkBox box = inkBox(image);
        ASSERT_FALSE(box.empty());
        EXPECT_GE(box.left, 19) << wrap;
        EXPECT_LE(box.right, 20 + 150) << wrap;
        EXPECT_GE(box.top, 6) << wrap;
        EXPECT_LE(box.bottom, 38) << wrap;
    }
}

// Stricter than the test before: no slack on any side. A box 200 wide at x 30 owns pixels 30 to
// 229, hence the strict comparison on the right and bottom edges. Some ink must remain, so
// dropping the text altogether does not pass.
TEST_F(CanvasText, NothingIsDrawnOutsideTheBox)
{
    struct Case {
        const char16_t* text;
        float w, h, size;
        bool wrap;
    };
    // Boxes lower than one line of the text, and a word too long for its box at the smallest size.
    const Case cases[] = {
        {u"Gauntlet", 200, 8, 12, false},
        {u"Gauntlet", 200, 8, 12, true},
        {u"Spectators connected", 60, 9, 20, true},
        {u"Tie-breaks", 20, 30, 14, false},
    };
    for (const Case& c : cases) {
        const int x = 30, y = 20;
        const auto image = paintToImage(300, 80, [&] {
            drawText(c.text, x, y, c.w, c.h, c.size, 0xFFFFFF, AlignNear, false, c.wrap, false);
        });
        const InkBox box = inkBox(image);
        ASSERT_FALSE(box.empty()) << c.w << " x " << c.h;
        EXPECT_GE(box.left, x) << c.w << " x " << c.h;
        EXPECT_GE(box.top, y) << c.w << " x " << c.h;
        EXPECT_LT(box.right, x + static_cast<int>(c.w)) << c.w << " x " << c.h;
        EXPECT_LT(box.bottom, y + static_cast<int>(c.h)) << c.w << " x " << c.h;
    }
}

TEST_F(CanvasText, TextsLaidOutOnceDrawTheSameWhateverWasDrawnBetween)
{
    // Each setting changes the layout or where its glyphs fall; drawn again after all of them, a
    // text must look as it did when first laid out.
    struct Case {
        const char* name;
        const char16_t* text;
        float scale, shift, w;
        bool bold;
        int alignment;
    };
    const Case cases[] = {
        {"plain", u"Gauntlet round", 1, 0, 180, false, AlignNear},
        {"other text", u"Gauntlet rounds", 1, 0, 180, false, AlignNear},
        {"scaled", u"Gauntlet round", 1.5f, 0, 180, false, AlignNear},
        {"half a pixel over", u"Gauntlet round", 1, 0.5f, 180, false, AlignNear},
        {"cut to its box", u"Gauntlet round", 1, 0, 30, false, AlignNear},
        {"bold", u"Gauntlet round", 1, 0, 180, true, AlignNear},
        {"centred", u"Gauntlet round", 1, 0, 180, false, AlignCentre},
    };
    const auto paint = [](const Case& c) {
        return paintToImage(320, 60, [&] {
            translateCanvas(c.shift, 0);
            scaleCanvas(c.scale, c.scale);
            // Asking for the smallest fitted size leaves nothing to shrink, so the 30-unit box
            // gets its text cut instead of made smaller.
            drawText(c.text, 10, 10, c.w, 24, smallestFittedSize, 0xFFFFFF, c.alignment, c.bold, false, false);
        });
    };
    std::vector<platform::PixelImage> first;
    for (const Case& c : cases) {
        // Each reference picture comes from empty caches, so no earlier layout can have shaped it.
        releaseTextCaches();
        first.push_back(paint(c));
    }
    // Fills the caches with every variant in turn; a layout stored under too coarse a key would
    // then turn up in the wrong picture below.
    for (const Case& c : cases) paint(c);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(paint(cases[i]).pixels, first[i].pixels);
        // All references must differ pairwise. If two looked alike, mixing up their layouts would
        // go unnoticed.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(first[i].pixels, first[j].pixels) << cases[j].name;
    }
}

// The box runs from 50 to 350 with its centre at 200, so a centred word of about 40 units covers
// roughly 180 to 220, and a far-aligned one ends near 350. The vertical middle is 20 + 30 = 50
// whatever the alignment.
TEST_F(CanvasText, AlignsHorizontallyAndCentresVertically)
{
    struct Case {
        int alignment;
        int leftMin, leftMax, rightMin, rightMax;
    };
    // Box (50, 20, 300, 60); the word is roughly 40 units wide at size 16.
    const Case cases[] = {{AlignNear, 50, 54, 60, 150}, {AlignCentre, 150, 200, 200, 250}, {AlignFar, 250, 345, 340, 350}};
    for (const Case& c : cases) {
        const auto image = paintToImage(400, 100, [&] {
            drawText(u"Shogi", 50, 20, 300, 60, 16, 0xFFFFFF, c.alignment, false, false, false);
        });
        const InkBox box = inkBox(image);
        EXPECT_GE(box.left, c.leftMin) << c.alignment;
        EXPECT_LE(box.left, c.leftMax) << c.alignment;
        EXPECT_GE(box.right, c.rightMin) << c.alignment;
        EXPECT_LE(box.right, c.rightMax) << c.alignment;
        EXPECT_NEAR((box.top + box.bottom) / 2.0, 50, 5) << c.alignment;
    }
}

TEST_F(CanvasText, MarkupIsShownAsPlainText)
{
    const auto plain = paintToImage(400, 40, [] { drawText(u"Ann", 0, 0, 400, 40, 16, 0xFFFFFF, AlignNear, false, false, false); });
    const auto tagged = paintToImage(400, 40, [] {
        drawText(u"<span foreground='red'>Ann</span>", 0, 0, 400, 40, 16, 0xFFFFFF, AlignNear, false, false, false);
    });
    // The tags are drawn as letters, which makes the line much wider than the bare name.
    EXPECT_GT(inkBox(tagged).right, inkBox(plain).right + 100);
    // White text on a black or clear ground has equal channels even at its soft edges, so one
    // pixel with more red than green would mean the colour attribute was obeyed.
    for (std::uint32_t p : tagged.pixels) ASSERT_TRUE(redOf(p) == greenOf(p) && greenOf(p) == blueOf(p)) << std::hex << p;
}

// Four draws give three entries. The first two truncate to the same 100, 30 and 14, and alignment
// is not part of the key because it does not affect the fit. Wrapping and the canvas scale each
// make a key of their own.
TEST_F(CanvasText, FitKeyHoldsTextBoxSizeStyleAndScale)
{
    paintToImage(8, 8, [] {
        drawText(u"Draw", 0, 0, 100.9f, 30.2f, 14.8f, 0xFFFFFF, AlignNear, true, false, true);
        drawText(u"Draw", 0, 0, 100.1f, 30.9f, 14.1f, 0xFFFFFF, AlignFar, true, false, true); // same key
        drawText(u"Draw", 0, 0, 100, 30, 14, 0xFFFFFF, AlignNear, true, true, true);           // wraps
        scaleCanvas(1.5f, 1.5f);                                                                   // a resized window
        drawText(u"Draw", 0, 0, 100, 30, 14, 0xFFFFFF, AlignNear, true, false, true);
    });
    ASSERT_EQ(textFitCache.size(), 3u);
    EXPECT_TRUE(textFitCache.contains(TextFitKeyView{u"Draw", 100, 30, 14, 4 + 1, 100}));
    EXPECT_TRUE(textFitCache.contains(TextFitKeyView{u"Draw", 100, 30, 14, 4 + 2 + 1, 100}));
    EXPECT_TRUE(textFitCache.contains(TextFitKeyView{u"Draw", 100, 30, 14, 4 + 1, 150}));
}

// Sizes are cut, not rounded, to tenths: 12.34 and 12.38 both become 123 and share a font, while
// the plain sans draw at the same size needs a second one.
TEST_F(CanvasText, FontsAreKeptPerTenthOfSizeAndStyle)
{
    paintToImage(8, 8, [] {
        drawText(u"a", 0, 0, 200, 30, 12.34f, 0xFFFFFF, AlignNear, true, false, true);
        drawText(u"b", 0, 0, 200, 30, 12.38f, 0xFFFFFF, AlignNear, true, false, true);
        drawText(u"c", 0, 0, 200, 30, 12.34f, 0xFFFFFF, AlignNear, false, false, false);
    });
    ASSERT_EQ(fontCache.size(), 2u);
    EXPECT_TRUE(fontCache.contains(FontKey{123, 1, 1}));
    EXPECT_TRUE(fontCache.contains(FontKey{123, 0, 0}));
    for (const auto& [key, record] : fontCache) EXPECT_EQ(record.status, 0) << "font family missing";
}

TEST_F(CanvasText, FitCacheIsEmptiedBeforeALookupAtItsLimit)
{
    paintToImage(8, 8, [] {
        drawText(u"kept", 0, 0, 100, 30, 14, 0xFFFFFF, AlignNear, false, false, false);
        // With the entry for "kept" this makes the limit minus one: the loop adds the limit minus
        // two. Each filler ends in a different character, so no two keys collide and each
        // insertion counts.
        for (std::size_t i = 1; i < textFitLimit - 1; ++i)
            textFitCache.emplace(TextFitKey{u"filler " + std::u16string(1, static_cast<char16_t>(0x4E00 + i)), 1, 1, 1, 0, 100}, 1.0f);
        ASSERT_EQ(textFitCache.size(), textFitLimit - 1);
        drawText(u"one more", 0, 0, 100, 30, 14, 0xFFFFFF, AlignNear, false, false, false);
        EXPECT_EQ(textFitCache.size(), textFitLimit); // reaching the limit is allowed
        // This text is already cached, yet the size check comes before the lookup, so the full
        // cache is dropped and the fit worked out again, leaving one entry.
        drawText(u"kept", 0, 0, 100, 30, 14, 0xFFFFFF, AlignNear, false, false, false);
        EXPECT_EQ(textFitCache.size(), 1u); // a hit at the limit still empties first
        EXPECT_TRUE(textFitCache.contains(TextFitKeyView{u"kept", 100, 30, 14, 0, 100}));
    });
}

TEST_F(CanvasText, EmptyTextDrawsNothingAndTouchesNoCache)
{
    const auto image = paintToImage(50, 50, [] { drawText(u"", 0, 0, 50, 50, 14, 0xFFFFFF, AlignNear, false, false, false); });
    EXPECT_TRUE(inkBox(image).empty());
    EXPECT_TRUE(textFitCache.empty());
    EXPECT_TRUE(fontCache.empty());
}

TEST_F(CanvasText, NothingWithoutACanvasOrAtZeroOpacity)
{
    // Called with no paint in progress, so there is no current canvas; it has to return before it
    // looks up a fit.
    drawText(u"lost", 0, 0, 50, 50, 14, 0xFFFFFF, AlignNear, false, false, false);
    EXPECT_TRUE(textFitCache.empty());
    const auto image = paintToImage(60, 30, [] {
        globalOpacity = 0.0f;
        drawText(u"faded", 0, 0, 60, 30, 14, 0xFFFFFF, AlignNear, false, false, false);
    });
    EXPECT_TRUE(inkBox(image).empty());
}

TEST_F(CanvasText, TextFitsKeepsAFourUnitMargin)
{
    double width = 0;
    paintToImage(8, 8, [&] {
        platform::TextOptions options;
        width = platform::measureText(currentCanvas->context, fontFor(16, false, false).font, u"Checkers", options).width;
    });
    ASSERT_GT(width, 20);
    const auto w = static_cast<float>(width);
    // The hundredth over 4 leaves room for float rounding, while 3.9 is clearly short of the
    // margin.
    EXPECT_TRUE(textFits(u"Checkers", w + 4.01f, 16, false));
    EXPECT_FALSE(textFits(u"Checkers", w + 3.9f, 16, false));
    EXPECT_FALSE(textFits(u"Checkers", w + 4.01f, 16, true)); // bold is wider
    // An empty text has width 0, so a box of exactly 4 fits it: the comparison includes equality.
    EXPECT_TRUE(textFits(u"", 4, 16, false));
}

TEST_F(CanvasText, ChangingTheLanguageDropsFontsAndFits)
{
    paintToImage(8, 8, [] { drawText(u"日本語", 0, 0, 100, 30, 14, 0xFFFFFF, AlignNear, false, false, false); });
    ASSERT_FALSE(textFitCache.empty());
    // Setting the same language again must keep the caches, or repeated calls would throw away
    // every fit for nothing.
    setTextLanguage(0); // unchanged
    EXPECT_FALSE(textFitCache.empty());
    setTextLanguage(3);
    EXPECT_EQ(textLanguage, 3);
    EXPECT_TRUE(textFitCache.empty());
    EXPECT_TRUE(fontCache.empty());
    // A number outside the known languages falls back to 0.
    setTextLanguage(99);
    EXPECT_EQ(textLanguage, 0);
}

} // namespace
