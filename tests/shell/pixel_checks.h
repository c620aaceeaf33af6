// Reading premultiplied ARGB pixels in drawing tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_image.h"

inline std::uint32_t pixelAt(const platform::PixelImage& image, int x, int y)
{
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x)];
}
inline int alphaOf(std::uint32_t p) { return static_cast<int>(p >> 24); }
inline int redOf(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int greenOf(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int blueOf(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// The smallest box holding every pixel with some alpha; empty (right < left) when there is none.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

inline InkBox inkBox(const platform::PixelImage& image, int minimumAlpha = 1)
{
    InkBox box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (alphaOf(pixelAt(image, x, y)) >= minimumAlpha) {
                if (x < box.left) box.left = x;
                if (x > box.right) box.right = x;
                if (y < box.top) box.top = y;
                if (y > box.bottom) box.bottom = y;
            }
    return box;
}

// Tracked drawing: whether a pixel lies in one of the boxes, and how many inked pixels lie in none.
inline bool inSomeBox(const std::vector<platform::DrawnExtent>& boxes, int x, int y)
{
    for (const platform::DrawnExtent& box : boxes)
        if (x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height) return true;
    return false;
}

// The number of pixels with some alpha that no box holds.
inline int inkOutsideBoxes(const platform::PixelImage& image, const std::vector<platform::DrawnExtent>& boxes)
{
    int outside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (alphaOf(pixelAt(image, x, y)) > 0 && !inSomeBox(boxes, x, y)) ++outside;
    return outside;
}
