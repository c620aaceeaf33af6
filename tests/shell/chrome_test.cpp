/*
 * Draws buttons, tabs, board and portrait card offscreen and compares single pixels with the
 * colours expected there. Drawing also has side effects that are checked: controls append their
 * click areas to a shared list, labels leave an entry in the text fit cache, and built textures
 * carry a serial number that shows whether they were made again. Hover, contrast and game kind are
 * globals set before a paint. The fixture puts them back, since a leftover value would change what
 * the next test sees.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "pixel_checks.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/colour.h"
#include "shell/draw/offscreen.h"

namespace {

// Drops the alpha byte, so a painted pixel can be compared with a plain 0xRRGGBB colour.
std::uint32_t rgbOf(std::uint32_t pixel) { return pixel & 0xFFFFFF; }

// Largest channel difference between two 0xRRGGBB colours.
int colourDistance(std::uint32_t a, std::uint32_t b)
{
    // The result is the worst channel, not a sum: 0xFFF6D6 against 0xE7D6B4 differs by 24, 32 and
    // 34, giving 34.
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        if (d > largest) largest = d;
    }
    return largest;
}

class Chrome : public ::testing::Test {
protected:
    void SetUp() override
    {
        setTextLanguage(0);
        releaseTextCaches();
        languageIndex = 0;
        // One language is loaded, cut at the bars into its texts, so index 0 is the one valid
        // language here.
        uiTexts = {splitString(std::string(builtInTextSources.ui[0]), '|')};
        hitRegions.clear();
        hoveredCommand = -1;
        highContrast = 0;
        gameKind = GameKind::Chess;
        boardWidth = 8;
    }
    void TearDown() override
    {
        // The caches are emptied as well as the globals, so that a texture built from one test's
        // picture or contrast setting is not reused by another.
        releaseChromeCaches();
        releaseTextCaches();
        scaledImageCache.clear();
        hitRegions.clear();
        hoveredCommand = -1;
        highContrast = 0;
        gameKind = GameKind::Chess;
        boardWidth = 8;
        windowPicture = {};
    }

    // Whether the fit cache holds a fit for exactly this label box and style.
    static bool fitted(const std::u16string& text, float w, float h, float size, bool bold, bool wrap)
    {
        // Built like the key the drawing uses, for sans text on an unscaled canvas. A lookup with
        // the wrong width misses, so a hit proves which label box was used.
        const TextFitKeyView key{text, static_cast<int>(w), static_cast<int>(h), static_cast<int>(size),
                                 (wrap ? 2 : 0) + (bold ? 1 : 0), 100};
        return textFitCache.find(key) != textFitCache.end();
    }
};

TEST_F(Chrome, HitTestEdgesAreHalfOpenAndTheEarlierRegionWins)
{
    // The first region covers x 10 up to 40 and y 20 up to 60, the second x 30 up to 60 and y 50
    // up to 90. They overlap from (30, 50) to (40, 60), and the point (35, 55) lies there.
    hitRegions = {{10, 20, 30, 40, 5}, {30, 50, 30, 40, 6}};
    struct Case {
        float x, y;
        CommandId expected;
    };
    const Case cases[] = {
        {10, 20, 5},       // top-left corner belongs to the region
        {39.99f, 59.99f, 5},
        {40, 30, -1},      // right edge does not
        {20, 60, -1},      // nor does the bottom edge
        {9.99f, 30, -1},
        {35, 55, 5},       // overlap: the first registered wins
        {50, 70, 6},
        {60, 70, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(hitTest(c.x, c.y), c.expected) << c.x << ", " << c.y;
    hitRegions.clear();
    EXPECT_EQ(hitTest(35, 55), -1);
}

// The first button spans x 10 to 110 and y 10 to 40, the second x 60 to 160 and y 20 to 50. Point
// (80, 30) is in both and goes to the first although the second is painted over it; (110, 45) is
// just past the first one's edges.
TEST_F(Chrome, ButtonRegistersItsRegionSoAnEarlierButtonKeepsTheOverlap)
{
    paintToImage(300, 100, [] {
        drawButton(41, u"One", 10, 10, 100, 30, false, 14);
        drawButton(42, u"Two", 60, 20, 100, 30, true, 14);
    });
    ASSERT_EQ(hitRegions.size(), 2u);
    EXPECT_EQ(hitRegions[0].x, 10);
    EXPECT_EQ(hitRegions[0].y, 10);
    EXPECT_EQ(hitRegions[0].width, 100);
    EXPECT_EQ(hitRegions[0].height, 30);
    EXPECT_EQ(hitRegions[0].command, 41);
    EXPECT_EQ(hitTest(80, 30), 41);
    EXPECT_EQ(hitTest(130, 45), 42);
    EXPECT_EQ(hitTest(110, 45), 42);
}

TEST_F(Chrome, SheenAndStripesOnlyAboveThirtySixUnits)
{
    // Drawn at 4 pixels per unit so the thin stripes cover whole pixels.
    constexpr float scale = 4;
    const auto face = [&](float h, bool selected) {
        // At four pixels per unit the largest face takes 360 by 148 pixels, inside the 400 by 200
        // image.
        return paintToImage(400, 200, [&] {
            scaleCanvas(scale, scale);
            drawButtonFace(0, 0, 90, h, selected, false, 3);
        });
    };
    const auto at = [&](const platform::PixelImage& image, float x, float y) {
        return rgbOf(pixelAt(image, static_cast<int>(x * scale), static_cast<int>(y * scale)));
    };
    struct Case {
        float height;
        bool selected;
        bool sheen;
        bool stripes;
    };
    // The limit itself counts as low: 36 units gets neither effect, 37 gets the sheen, and the
    // stripes need a selected button as well.
    const Case cases[] = {{36, true, false, false}, {37, true, true, true}, {37, false, true, false},
                          {36, false, false, false}};
    for (const Case& c : cases) {
        const platform::PixelImage image = face(c.height, c.selected);
        const std::uint32_t fill = c.selected ? greenAccent : 0x23282C;
        const std::uint32_t sheen = lerpColour(fill, creamText, c.selected ? 0.09f : 0.025f);
        // Inside the sheen's upper band, and low in the middle where the sheen never reaches.
        EXPECT_EQ(at(image, 45, 6), c.sheen ? sheen : fill) << c.height << " " << c.selected;
        EXPECT_EQ(at(image, 45, c.height - 3), fill);
        // The middle of the first stripe.
        const std::uint32_t stripe = lerpColour(fill, darkInk, 0.52f);
        // For a height of 37 the point is (10.6, 30) in units, which is pixel (42, 120).
        EXPECT_EQ(at(image, 8 + 2.6f, c.height - 7), c.stripes ? stripe : fill) << c.height << " " << c.selected;
    }
}

TEST_F(Chrome, PrimaryButtonsKeepRoomForTheChevron)
{
    const std::u16string label = u"Start";
    for (const CommandId id : {7, 352, 8}) {
        releaseTextCaches();
        paintToImage(300, 100, [&] { drawButton(id, label, 10, 10, 200, 30, false, 15); });
        // A label normally gets the button width less 8, so 192 of 200. Commands 7 and 352 give up
        // 30 more for the chevron, which leaves 162.
        const float expectedWidth = id == 8 ? 192 : 162;
        EXPECT_TRUE(fitted(label, expectedWidth, 30, 15, false, false)) << id;
    }
    // The chevron block is drawn in its own orange at the right end.
    const platform::PixelImage image = paintToImage(300, 100, [] { drawButtonFace(10, 10, 200, 40, false, false, 7); });
    EXPECT_EQ(rgbOf(pixelAt(image, 204, 14)), 0xFD5E1Du);
    EXPECT_EQ(rgbOf(pixelAt(image, 150, 30)), 0x23282Cu);
}

// The label box is 120 - 8 = 112 wide. When a label wraps, its height loses a unit at both ends,
// 40 to 38; a label that fits on one line keeps the full 40. The selected button's label is fitted
// as bold, which is why that flag is set in the first check.
TEST_F(Chrome, LongLabelWrapsInATallButtonAndStaysOnOneLineInALowOne)
{
    const std::u16string label = u"A label far too long for one line of this button";
    paintToImage(300, 100, [&] {
        drawButton(1, label, 0, 0, 120, 40, true, 14);
        drawButton(2, label, 0, 50, 120, 25, false, 14);
        drawButton(3, u"Short", 150, 0, 120, 40, false, 14);
    });
    EXPECT_TRUE(fitted(label, 112, 38, 14, true, true));   // wraps: one unit off top and bottom
    EXPECT_TRUE(fitted(label, 112, 25, 14, false, false)); // below 26 units: one line, cut off
    EXPECT_TRUE(fitted(u"Short", 112, 40, 14, false, false));
    // Confirms that the label is too wide even at size 10, so shrinking alone could not have kept
    // it on one line.
    EXPECT_FALSE(textFits(label, 112, 10, false));
}

// The current kind is 0, and it stays green even while hovered. Command 18 is a region outside the
// three tabs, so hovering it leaves both other tabs dim.
TEST_F(Chrome, CurrentTabIsGreenAndAHoveredOtherTabIsCream)
{
    // A point of each tab's icon that is wholly inside the icon's coloured part.
    const int iconX[3] = {341, 545 + 6, 749};
    const int iconY[3] = {32, 28, 37};
    for (const CommandId hovered : {-1, 0, 1, 2, 18}) {
        hoveredCommand = hovered;
        // Each paint appends its regions again; without clearing, the second pass would find ten
        // instead of five.
        hitRegions.clear();
        const platform::PixelImage image = paintToImage(1260, 70, [] { drawGameKindTabs(); });
        for (int kind = 0; kind < 3; ++kind) {
            const std::uint32_t expected = kind == 0 ? greenAccent : kind == hovered ? creamText : dimText;
            EXPECT_EQ(rgbOf(pixelAt(image, iconX[kind], iconY[kind])), expected) << kind << " hovered " << hovered;
        }
        ASSERT_EQ(hitRegions.size(), 5u);
        EXPECT_EQ(hitTest(514, 61.5f), 1);
        EXPECT_EQ(hitTest(512, 30), -1); // the gap between two tabs
        EXPECT_EQ(hitTest(1100, 20), 18);
    }
}

TEST_F(Chrome, HighContrastBoardHasItsOwnCachedTexture)
{
    // Samples the centre of a square: column 0 is at half a cell from the board's left edge,
    // column 1 at one and a half.
    const auto squareColour = [](const platform::PixelImage& image, int column, int row) {
        // The middle of a square, where the bevel terms are small.
        const float size = boardCellSize(8);
        return rgbOf(pixelAt(image, static_cast<int>(boardLeft + (static_cast<float>(column) + 0.5f) * size),
                             static_cast<int>(boardTop + (static_cast<float>(row) + 0.5f) * size)));
    };
    paintToImage(1260, 810, [] { drawBoardTexture(); });
    // The serial is noted before the contrast changes, to tell later whether the plain texture
    // survived.
    const std::uint64_t plainSerial = boardTextures[0].serial;
    highContrast = 1;
    const platform::PixelImage contrast = paintToImage(1260, 810, [] { drawBoardTexture(); });
    EXPECT_NE(boardTextures[1].serial, plainSerial);
    // The light squares of the two textures are 34 apart in their worst channel, so a tolerance of
    // 12 absorbs the texture's grain and still tells them apart.
    EXPECT_LE(colourDistance(squareColour(contrast, 0, 0), 0xFFF6D6), 12);
    EXPECT_LE(colourDistance(squareColour(contrast, 1, 0), 0x48545E), 12);
    // Switching contrast fills the second slot beside the first and leaves the third unbuilt.
    EXPECT_TRUE(boardTextures[2].pixels.empty());

    highContrast = 0;
    const platform::PixelImage plain = paintToImage(1260, 810, [] { drawBoardTexture(); });
    // Going back finds the first texture still there, so toggling the contrast does not cost a
    // rebuild.
    EXPECT_EQ(boardTextures[0].serial, plainSerial); // not built again
    EXPECT_LE(colourDistance(squareColour(plain, 0, 0), 0xE7D6B4), 12);
    EXPECT_LE(colourDistance(squareColour(plain, 1, 0), 0x545659), 12);
}

TEST_F(Chrome, PortraitCardShowsTheTopLeftOfThePicture)
{
    // Red where the card takes the picture from, blue beyond it.
    windowPicture = platform::makePixelImage(540, 780, 0xFF1020E0);
    for (int y = 0; y < 764; ++y)
        for (int x = 0; x < 535; ++x) windowPicture.pixels[static_cast<std::size_t>(y) * 540 + x] = 0xFFE02010;
    const platform::PixelImage image = paintToImage(300, 340, [] { drawPortraitCard(); });
    ASSERT_EQ(portraitBitmap.width, 324);
    ASSERT_EQ(portraitBitmap.height, 464);
    // The last pixel of the scaled bitmap comes from the edge of the red area, which ends at 535
    // by 764. A larger crop would pull in blue here, hence one bound on red and one on blue.
    EXPECT_GT(redOf(pixelAt(portraitBitmap, 323, 463)), 150);
    EXPECT_LT(blueOf(pixelAt(portraitBitmap, 323, 463)), 100);
    for (const auto& [x, y] : {std::pair{70, 95}, {148, 207}, {226, 316}}) {
        EXPECT_EQ(rgbOf(pixelAt(image, x, y)), 0xE02010u) << x << ", " << y;
    }
    EXPECT_EQ(rgbOf(pixelAt(image, 148, 86)), 0xFAF8F2u); // the card face above the picture

    const std::uint64_t serial = portraitBitmap.serial;
    paintToImage(300, 340, [] { drawPortraitCard(); });
    // An unchanged serial means the second paint reused the scaled bitmap.
    EXPECT_EQ(portraitBitmap.serial, serial);
    releaseChromeCaches();
    EXPECT_TRUE(portraitBitmap.pixels.empty());
}

TEST_F(Chrome, WindowChromeRendersToPng)
{
    const auto picture = platform::readPng(std::string(TOVRIN_SOURCE_DIR) + "/data/Tovrin.png");
    ASSERT_TRUE(picture.has_value());
    windowPicture = *picture;
    // Another tab than the current one is hovered, so the picture shows both highlights at once.
    hoveredCommand = 2;
    // Later calls paint over earlier ones, so the background comes first and the board texture
    // after its frame.
    const platform::PixelImage image = paintCanvasToImage(1260, 810, [] {
        fillRect(0, 0, 1260, 810, 0x0B0D0F, 255);
        drawHeader();
        drawGameKindTabs();
        drawBoardFrame();
        drawPortraitCard();
        drawBoardTexture();
        drawPanel(967, 84, 257, 694, greenAccent);
        drawButton(7, u"New game", 990, 110, 210, 44, false, 17);
        drawButton(30, u"Selected", 990, 166, 210, 44, true, 17);
        drawButton(31, u"Plain", 990, 222, 100, 30, false, 14);
        drawRivet(980, 760);
    });
    // Written before the colour checks, so the picture is there to look at even when one of them
    // fails.
    writeImagePng(image, "chrome_window.png");
    // The board is textured and the tab of the current kind underlined in green.
    EXPECT_LE(colourDistance(rgbOf(pixelAt(image, 348, 148)), 0xE7D6B4), 12);
    EXPECT_EQ(rgbOf(pixelAt(image, 410, 60)), greenAccent);
}

} // namespace
