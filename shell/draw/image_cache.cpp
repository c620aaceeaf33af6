#include "shell/draw/image_cache.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "shell/draw/canvas.h"

namespace {
// Rounds a device coordinate; far-off values stick to a range no image can reach.
long deviceRound(float v)
{
    if (!(v > -1.0e9f)) return -1000000000L;
    if (v > 1.0e9f) return 1000000000L;
    return std::lround(v);
}

platform::PixelImage scaledCopy(const platform::PixelImage& image, int width, int height)
{
    platform::PixelImage scaled = platform::makePixelImage(width, height);
    platform::DrawContext context = platform::openDrawContext(scaled);
    platform::drawImage(context, image, 0, 0, width, height, platform::ImageFilter::Bilinear, 1.0);
    scaled.opaque = image.opaque; // the edges pad outwards, so an opaque image scales opaque
    return scaled;
}
} // namespace

void drawImageScaledCached(const platform::PixelImage& image, float x, float y, float w, float h)
{
    if (!currentCanvas || image.width < 1 || image.height < 1) return;
    const CanvasPoint topLeft = canvasToDevice(x, y);
    const CanvasPoint bottomRight = canvasToDevice(x + w, y + h);
    const long left = deviceRound(topLeft.x);
    const long top = deviceRound(topLeft.y);
    const long width = deviceRound(bottomRight.x) - left;
    const long height = deviceRound(bottomRight.y) - top;
    if (width <= 0 || height <= 0) return;
    const platform::PixelImage* chosen = &image;
    if (width != image.width || height != image.height) {
        if (width > 32767 || height > 32767) return;
        if (scaledImageCache.size() >= scaledImageLimit) scaledImageCache.clear();
        const ScaledImageKey key{image.serial, static_cast<int>(width), static_cast<int>(height)};
        auto found = scaledImageCache.find(key);
        if (found == scaledImageCache.end()) {
            try {
                found = scaledImageCache.emplace(key, scaledCopy(image, key.width, key.height)).first;
            } catch (const std::exception&) {
                return; // no bitmap of that size can be made: nothing is drawn
            }
        }
        chosen = &found->second;
    }
    auto& context = currentCanvas->context;
    platform::saveDrawState(context);
    platform::resetDrawTransform(context);
    platform::drawImage(context, *chosen, static_cast<double>(left), static_cast<double>(top),
                        static_cast<double>(width), static_cast<double>(height), platform::ImageFilter::Nearest,
                        std::min(1.0f, globalOpacity));
    platform::restoreDrawState(context);
    keepCanvasStatus(*currentCanvas);
}
