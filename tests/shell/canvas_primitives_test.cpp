#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/offscreen.h"

namespace {

struct OpacityReset {
    ~OpacityReset() { globalOpacity = 1.0f; }
};

TEST(ToArgb, ScalesAlphaByOpacityAndLimitsIt)
{
    OpacityReset reset;
    struct Case {
        std::uint32_t colour;
        int alpha;
        float opacity;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0xABCDEF, 255, 1.0f, 0xFFABCDEF},
        {0x7F123456, 255, 1.0f, 0xFF123456}, // bits above the colour are dropped
        {0x123456, 300, 1.0f, 0xFF123456},
        {0x123456, -5, 1.0f, 0x00123456},
        {0x123456, 200, 0.5f, 0x64123456},
        {0x123456, 1, 0.5f, 0x00123456}, // 0.5 truncates to 0
        {0x123456, 201, 0.5f, 0x64123456},
        {0x123456, 200, 2.0f, 0xFF123456},
        {0x123456, 200, 0.0f, 0x00123456},
    };
    for (const Case& c : cases) {
        globalOpacity = c.opacity;
        EXPECT_EQ(toArgb(c.colour, c.alpha), c.expected) << std::hex << c.colour << " alpha " << std::dec << c.alpha
                                                         << " opacity " << c.opacity;
    }
}

TEST(FillRect, CoversExactlyItsPixels)
{
    const auto image = paintToImage(30, 30, [] { fillRect(5, 6, 10, 4, 0x336699, 255); });
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 6 && y < 10;
            ASSERT_EQ(pixelAt(image, x, y), inside ? 0xFF336699u : 0u) << x << "," << y;
        }
}

TEST(FillRect, GlobalOpacityHalvesTheAlpha)
{
    OpacityReset reset;
    const auto image = paintToImage(8, 8, [] {
        globalOpacity = 0.5f;
        fillRect(0, 0, 8, 8, 0xFFFFFF, 200);
    });
    const std::uint32_t p = pixelAt(image, 4, 4);
    EXPECT_EQ(alphaOf(p), 100);
    EXPECT_EQ(redOf(p), 100); // premultiplied white
}

TEST(FillRect, FollowsTheCanvasTransform)
{
    const auto image = paintToImage(40, 40, [] {
        translateCanvas(4, 0);
        scaleCanvas(10, 10);
        fillRect(1, 1, 2, 2, 0xFF0000, 255);
    });
    const InkBox box = inkBox(image);
    EXPECT_EQ(box.left, 14);
    EXPECT_EQ(box.right, 33);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 29);
}

TEST(Clipping, LimitsDrawingUntilTheStateIsRestored)
{
    platform::PixelImage image = platform::makePixelImage(40, 40);
    paintInto(image, [] {
        saveCanvasState();
        clipCanvasRect(10, 12, 8, 6);
        fillRect(0, 0, 40, 40, 0x00FF00, 255);
        restoreCanvasState();
        fillRect(30, 30, 5, 5, 0x0000FF, 255);
    });
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 18 && y >= 12 && y < 18;
            ASSERT_EQ(pixelAt(image, x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    EXPECT_EQ(pixelAt(image, 32, 32), 0xFF0000FFu);
}

TEST(FillCircle, OutlineOnlyWhenItsColourIsNotZero)
{
    struct Case {
        std::uint32_t outline;
        int alpha;
        bool centreFilled;
        bool rimDrawn;
    };
    const Case cases[] = {
        {0, 255, true, false},
        {0x00FF00, 255, true, true},
        {0x00FF00, 0, false, true}, // the outline ignores the alpha argument
    };
    for (const Case& c : cases) {
        const auto image = paintToImage(60, 60, [&] { fillCircle(30, 30, 20, 0xFF0000, c.outline, 4, c.alpha); });
        EXPECT_EQ(pixelAt(image, 30, 30) == 0xFFFF0000u, c.centreFilled) << std::hex << c.outline << " " << c.alpha;
        const std::uint32_t rim = pixelAt(image, 50, 30);
        EXPECT_EQ(rim == 0xFF00FF00u, c.rimDrawn) << std::hex << c.outline << " " << c.alpha;
        EXPECT_EQ(pixelAt(image, 53, 30), 0u); // beyond the rim nothing at all
    }
}

TEST(FillPolygon, UsesTheAlternateRuleAndOptionalOutline)
{
    // A pentagram: with the alternate rule its inner pentagon stays empty.
    const CanvasPoint star[] = {{50, 5}, {76, 85}, {8, 35}, {92, 35}, {24, 85}};
    const auto plain = paintToImage(100, 100, [&] { fillPolygon(star, 5, 0x2040FF, 0, 3); });
    EXPECT_EQ(pixelAt(plain, 50, 50), 0u);
    EXPECT_EQ(pixelAt(plain, 50, 20), 0xFF2040FFu);
    EXPECT_EQ(pixelAt(plain, 50, 3), 0u);

    const auto outlined = paintToImage(100, 100, [&] { fillPolygonVector({std::begin(star), std::end(star)}, 0x2040FF, 0xFFFFFF, 4); });
    EXPECT_EQ(pixelAt(outlined, 50, 20), 0xFF2040FFu);
    EXPECT_EQ(pixelAt(outlined, 50, 5), 0xFFFFFFFFu); // on the outline at the top vertex
}

TEST(DrawLine, HasRoundCaps)
{
    const auto image = paintToImage(40, 40, [] { drawLine(15, 20, 30, 20, 0xFFFFFF, 10, 255); });
    EXPECT_EQ(alphaOf(pixelAt(image, 20, 20)), 255);
    EXPECT_EQ(alphaOf(pixelAt(image, 11, 20)), 255); // inside the cap beyond the end
    EXPECT_EQ(alphaOf(pixelAt(image, 10, 15)), 0);   // outside the cap's circle, inside a square cap
    EXPECT_EQ(alphaOf(pixelAt(image, 20, 26)), 0);
}

TEST(StrokeRect, DrawsOnlyTheOutlineAtFullAlpha)
{
    const auto image = paintToImage(40, 40, [] { strokeRect(10, 10, 20, 20, 0xFF8800, 2); });
    EXPECT_EQ(pixelAt(image, 10, 20), 0xFFFF8800u);
    EXPECT_EQ(pixelAt(image, 20, 29), 0xFFFF8800u);
    EXPECT_EQ(pixelAt(image, 20, 20), 0u);
}

TEST(DrawDiamond, IsNarrowerThanTall)
{
    const auto image = paintToImage(60, 60, [] { drawDiamond(30, 30, 20, 0xFFFFFF); });
    const InkBox box = inkBox(image);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 49);
    EXPECT_EQ(box.left, 16); // half-width 0.7 r
    EXPECT_EQ(box.right, 43);
}

TEST(Canvas, PrimitivesWithoutACanvasDoNothing)
{
    ASSERT_EQ(currentCanvas, nullptr);
    fillRect(0, 0, 10, 10, 0xFFFFFF, 255);
    strokeRect(0, 0, 10, 10, 0xFFFFFF, 1);
    drawLine(0, 0, 1, 1, 0xFFFFFF, 1, 255);
    fillCircle(5, 5, 5, 0xFFFFFF, 0xFFFFFF, 1, 255);
    drawDiamond(5, 5, 5, 0xFFFFFF);
    fillPolygon(nullptr, 0, 0xFFFFFF, 0, 0);
    clipCanvasRect(0, 0, 1, 1);
    EXPECT_EQ(currentCanvas, nullptr);
}

TEST(Canvas, AFailedCallIsRecordedAndLaterCallsStillReturn)
{
    platform::PixelImage image = platform::makePixelImage(10, 10);
    std::int32_t status = 0;
    paintInto(image, [&] {
        EXPECT_EQ(currentCanvas->lastStatus, 0);
        scaleCanvas(0, 0); // a transform that cannot be inverted
        fillRect(0, 0, 10, 10, 0xFFFFFF, 255);
        status = currentCanvas->lastStatus;
    });
    EXPECT_NE(status, 0);
}

TEST(Canvas, AScaleToNothingHidesOnlyWhatIsDrawnUnderIt)
{
    struct Case {
        float sx, sy;
    };
    // An animation that grows from nothing starts at a scale of 0.
    const Case cases[] = {{0, 0}, {0, 1}, {1, -0.0f}, {1e-9f, 2}};
    for (const Case& c : cases) {
        platform::PixelImage image = platform::makePixelImage(20, 20);
        std::int32_t status = 0;
        paintInto(image, [&] {
            saveCanvasState();
            translateCanvas(10, 10);
            scaleCanvas(c.sx, c.sy);
            fillRect(-10, -10, 20, 20, 0xFF0000, 255);
            drawText(u"Go", -10, -10, 20, 20, 12, 0xFF0000, 1, true, false, false);
            restoreCanvasState();
            fillRect(0, 0, 5, 5, 0x00FF00, 255);
            status = currentCanvas->lastStatus;
        });
        EXPECT_EQ(status, singularScaleStatus) << c.sx << " " << c.sy;
        EXPECT_EQ(pixelAt(image, 2, 2), 0xFF00FF00u) << c.sx << " " << c.sy;
        EXPECT_EQ(pixelAt(image, 15, 15), 0u) << c.sx << " " << c.sy;
    }
    releaseTextCaches();
}

TEST(Offscreen, RestoresTheCanvasAlsoWhenThePainterThrows)
{
    platform::PixelImage outer = platform::makePixelImage(4, 4);
    paintInto(outer, [] {
        Canvas* const before = currentCanvas;
        platform::PixelImage inner = platform::makePixelImage(4, 4);
        EXPECT_THROW(paintInto(inner, [] { throw std::runtime_error("validation"); }), std::runtime_error);
        EXPECT_EQ(currentCanvas, before);
        fillRect(0, 0, 4, 4, 0x010203, 255);
    });
    EXPECT_EQ(currentCanvas, nullptr);
    EXPECT_EQ(pixelAt(outer, 1, 1), 0xFF010203u);
}

TEST(Offscreen, CanvasIsScaledAndCentredLikeTheWindow)
{
    // 1260 x 1010: scale 1, 100 pixels of margin above and below.
    const auto image = paintCanvasToImage(1260, 1010, [] { fillRect(0, 0, 1260, 810, 0xFFFFFF, 255); });
    const InkBox box = inkBox(image);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 1259);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.bottom, 909);

    const auto half = paintCanvasToImage(630, 405, [] { fillRect(630, 0, 630, 810, 0xFFFFFF, 255); });
    EXPECT_EQ(inkBox(half).left, 315);
}

TEST(Offscreen, PngRoundTripKeepsEveryPixel)
{
    const auto image = paintToImage(23, 17, [] {
        fillRect(0, 0, 23, 17, 0x102030, 255);
        fillCircle(11, 8, 6, 0xFFC377, 0x9BEA9A, 2, 128);
    });
    const auto path = std::filesystem::temp_directory_path() / "tovrin-canvas-roundtrip.png";
    writeImagePng(image, path);
    const auto loaded = platform::readPng(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->width, 23);
    ASSERT_EQ(loaded->height, 17);
    EXPECT_EQ(loaded->pixels, image.pixels);
    EXPECT_NE(loaded->serial, image.serial);
}

TEST(Offscreen, UnreadableAndUnwritablePngsFail)
{
    const auto folder = std::filesystem::temp_directory_path() / "tovrin-no-such-folder" / "x";
    EXPECT_FALSE(platform::readPng(folder / "missing.png").has_value());
    const auto notPng = std::filesystem::temp_directory_path() / "tovrin-not-a-png.png";
    {
        std::FILE* f = std::fopen(notPng.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("plain text", f);
        std::fclose(f);
    }
    EXPECT_FALSE(platform::readPng(notPng).has_value());
    std::filesystem::remove(notPng);
    const auto image = platform::makePixelImage(2, 2);
    EXPECT_THROW(writeImagePng(image, folder / "out.png"), std::runtime_error);
}

TEST(Batches, EachPartIsDrawnAndTheGapsBetweenThemStayEmpty)
{
    const auto image = paintToImage(60, 20, [] {
        setCanvasSmoothing(false);
        // Two squares around a polygon of one point, which is skipped: the second square still
        // starts at its own points.
        const CanvasPoint squares[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {30, 30}, {20, 2}, {26, 2}, {26, 8}, {20, 8}};
        const int counts[] = {4, 1, 4};
        fillPolygons(squares, counts, 3, 0x336699, 0, 0);
        const CanvasPoint ends[] = {{2, 14}, {10, 14}, {20, 14}, {28, 14}};
        drawLines(ends, 2, 0x336699, 2, 255);
        const CanvasPoint dots[] = {{40, 5}, {50, 5}};
        fillCircles(dots, 2, 3, 0x336699, 255);
        const CanvasPoint bend[] = {{40, 12}, {45, 17}, {50, 12}};
        strokeRoundPolyline(bend, 3, 0x336699, 2, 255);
    });
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{23, 5}, std::pair{6, 14}, std::pair{24, 14}, std::pair{40, 5},
                               std::pair{50, 5}, std::pair{45, 16}})
        EXPECT_EQ(pixelAt(image, x, y), 0xFF336699u) << x << "," << y;
    // Between the parts.
    for (const auto& [x, y] : {std::pair{15, 5}, std::pair{15, 14}, std::pair{45, 5}, std::pair{45, 12}})
        EXPECT_EQ(pixelAt(image, x, y), 0u) << x << "," << y;
}

TEST(PixelImage, RejectsImpossibleSizes)
{
    EXPECT_THROW(platform::makePixelImage(-1, 5), std::runtime_error);
    EXPECT_THROW(platform::makePixelImage(40000, 5), std::runtime_error);
    EXPECT_THROW(platform::makePixelImage(30000, 30000), std::runtime_error);
    EXPECT_EQ(platform::makePixelImage(0, 0).pixels.size(), 0u);
}

// Buffers below a megabyte and those laid out for huge pages come from different places: a buffer
// that grows or shrinks across the line must keep its pixels and go back where it came from.
TEST(PixelImage, PixelsSurviveGrowingAndShrinkingAcrossTheHugePageLine)
{
    constexpr std::size_t line = (std::size_t{1} << 20) / sizeof(std::uint32_t);
    const struct {
        std::size_t from;
        std::size_t to;
    } cases[] = {{16, line - 1}, {line - 1, line}, {line, 3 * line + 5}, {3 * line + 5, line - 1}, {line + 1, 16}};
    for (const auto& c : cases) {
        platform::PixelBuffer pixels(c.from);
        for (std::size_t i = 0; i < c.from; ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
        pixels.resize(c.to, 0xABCDEF01u);
        pixels.shrink_to_fit();
        ASSERT_EQ(pixels.size(), c.to);
        const std::size_t kept = std::min(c.from, c.to);
        for (std::size_t i = 0; i < kept; ++i)
            ASSERT_EQ(pixels[i], static_cast<std::uint32_t>(i * 2654435761u)) << c.from << " to " << c.to << " at " << i;
        for (std::size_t i = kept; i < c.to; ++i) ASSERT_EQ(pixels[i], 0xABCDEF01u) << c.from << " to " << c.to;
        const platform::PixelBuffer copy = pixels;
        EXPECT_TRUE(copy == pixels) << c.from << " to " << c.to;
    }
}

} // namespace
