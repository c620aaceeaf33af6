#include "shell/draw/back_buffer.h"

#include <exception>

bool ensureBackBuffer(int width, int height)
{
    if (width == backBuffer.width && height == backBuffer.height && !backBuffer.frame.pixels.empty()) return false;
    backBuffer = BackBuffer{};
    // Scaled images were made for the old size and the glow points index the old pixels.
    scaledImageCache.clear();
    glowPointsReady = false;
    glowPoints.clear();
    backBuffer.width = width;
    backBuffer.height = height;
    if (width < 1 || height < 1) return true;
    try {
        backBuffer.frame = platform::makePixelImage(width, height);
        backBuffer.compositePixels = platform::makePixelImage(width, height);
    } catch (const std::exception&) {
        // A buffer that cannot be made stays without pixels; the compositor then draws nothing.
        backBuffer.frame = {};
        backBuffer.compositePixels = {};
    }
    return true;
}
