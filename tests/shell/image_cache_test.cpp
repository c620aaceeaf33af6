#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "shell/draw/canvas.h"
#include "shell/draw/image_cache.h"
#include "shell/draw/offscreen.h"

namespace {

class ImageCache : public ::testing::Test {
protected:
    void SetUp() override { scaledImageCache.clear(); }
    void TearDown() override
    {
        scaledImageCache.clear();
        globalOpacity = 1.0f;
    }
};

platform::PixelImage checker(int size, std::uint32_t a, std::uint32_t b)
{
    platform::PixelImage image = platform::makePixelImage(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.pixels[static_cast<std::size_t>(y * size + x)] = ((x + y) % 2 == 0) ? a : b;
    return image;
}

TEST_F(ImageCache, ExactSizeIsDrawnDirectlyWithoutAnEntry)
{
    const auto source = checker(54, 0xFF112233, 0x80402010);
    // 540 canvas units at scale 0.1 are exactly 54 device pixels.
    const auto image = paintToImage(80, 80, [&] {
        translateCanvas(3, 4);
        scaleCanvas(0.1f, 0.1f);
        drawImageScaledCached(source, 0, 0, 540, 540);
    });
    EXPECT_TRUE(scaledImageCache.empty());
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 54; ++x) ASSERT_EQ(pixelAt(image, x + 3, y + 4), pixelAt(source, x, y)) << x << "," << y;
    EXPECT_EQ(pixelAt(image, 2, 10), 0u);
}

TEST_F(ImageCache, ScaledCopyIsSnappedToWholePixels)
{
    platform::PixelImage source = platform::makePixelImage(2, 2, 0xFFFF0000);
    const auto image = paintToImage(40, 40, [&] { drawImageScaledCached(source, 10.4f, 5.6f, 8, 8); });
    ASSERT_EQ(scaledImageCache.size(), 1u);
    EXPECT_EQ(scaledImageCache.begin()->first.width, 8);
    const InkBox box = inkBox(image);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 6);
    EXPECT_EQ(box.right, 17);
    EXPECT_EQ(box.bottom, 13);
    EXPECT_EQ(pixelAt(image, 17, 13), 0xFFFF0000u); // no fading at the edges
}

TEST_F(ImageCache, EmptiesItselfBeforeGrowingPastTheLimit)
{
    platform::PixelImage source = platform::makePixelImage(3, 3, 0xFF00FF00);
    platform::PixelImage target = platform::makePixelImage(64, 64);
    paintInto(target, [&] {
        for (int size = 4; size < 4 + static_cast<int>(scaledImageLimit); ++size)
            drawImageScaledCached(source, 0, 0, static_cast<float>(size), static_cast<float>(size));
        EXPECT_EQ(scaledImageCache.size(), scaledImageLimit);
        drawImageScaledCached(source, 0, 0, 3, 3); // the exact size needs no scaled copy
        EXPECT_EQ(scaledImageCache.size(), scaledImageLimit);
        drawImageScaledCached(source, 0, 0, 4, 4); // even a stored size empties the full cache first
        EXPECT_EQ(scaledImageCache.size(), 1u);
        drawImageScaledCached(source, 0, 0, 50, 50);
        EXPECT_EQ(scaledImageCache.size(), 2u);
    });
}

TEST_F(ImageCache, AReplacedImageIsNotConfusedWithItsPredecessor)
{
    platform::PixelImage source = platform::makePixelImage(2, 2, 0xFFFF0000);
    platform::PixelImage target = platform::makePixelImage(20, 20);
    paintInto(target, [&] {
        drawImageScaledCached(source, 0, 0, 10, 10);
        source = platform::makePixelImage(2, 2, 0xFF0000FF); // same object, new picture
        drawImageScaledCached(source, 0, 0, 10, 10);
    });
    EXPECT_EQ(pixelAt(target, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(scaledImageCache.size(), 2u);
}

TEST_F(ImageCache, FadesWithGlobalOpacity)
{
    platform::PixelImage source = platform::makePixelImage(2, 2, 0xFFFFFFFF);
    const auto image = paintToImage(10, 10, [&] {
        globalOpacity = 0.5f;
        drawImageScaledCached(source, 0, 0, 8, 8);
    });
    EXPECT_NEAR(alphaOf(pixelAt(image, 4, 4)), 128, 1);
}

TEST_F(ImageCache, NothingForEmptyRectanglesOrImages)
{
    platform::PixelImage source = platform::makePixelImage(2, 2, 0xFFFFFFFF);
    platform::PixelImage empty;
    const auto image = paintToImage(10, 10, [&] {
        drawImageScaledCached(source, 2, 2, 0.3f, 5); // rounds to no width
        drawImageScaledCached(source, 2, 2, 5, -4);
        drawImageScaledCached(empty, 0, 0, 5, 5);
    });
    EXPECT_TRUE(inkBox(image).empty());
    EXPECT_TRUE(scaledImageCache.empty());
}

} // namespace
