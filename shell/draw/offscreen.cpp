#include "shell/draw/offscreen.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "shell/draw/canvas.h"

namespace {
struct CanvasSwap {
    Canvas* saved = currentCanvas;
    ~CanvasSwap() { currentCanvas = saved; }
};
} // namespace

namespace {
void paintOn(Canvas& canvas, const std::function<void()>& painter)
{
    CanvasSwap swap;
    currentCanvas = &canvas;
    painter();
}
} // namespace

void paintInto(platform::PixelImage& image, const std::function<void()>& painter)
{
    Canvas canvas = openCanvas(image);
    paintOn(canvas, painter);
}

bool paintIntoTracked(platform::PixelImage& image, const std::function<void()>& painter,
                      std::vector<platform::DrawnExtent>& boxes)
{
    Canvas canvas;
    canvas.context = platform::openTrackedDrawContext(image);
    keepCanvasStatus(canvas);
    paintOn(canvas, painter);
    return platform::drawnBoxes(canvas.context, boxes);
}

void paintWithContext(platform::DrawContext context, const std::function<void()>& painter)
{
    Canvas canvas;
    canvas.context = std::move(context);
    keepCanvasStatus(canvas);
    paintOn(canvas, painter);
}

platform::PixelImage paintToImage(int width, int height, const std::function<void()>& painter)
{
    platform::PixelImage image = platform::makePixelImage(width, height);
    paintInto(image, painter);
    return image;
}

platform::PixelImage paintCanvasToImage(int width, int height, const std::function<void()>& painter)
{
    platform::PixelImage image = platform::makePixelImage(width, height);
    const float scale = std::min(static_cast<float>(height) / 810.0f, static_cast<float>(width) / 1260.0f);
    paintInto(image, [&] {
        translateCanvas((static_cast<float>(width) - 1260.0f * scale) / 2.0f,
                        (static_cast<float>(height) - 810.0f * scale) / 2.0f);
        scaleCanvas(scale, scale);
        painter();
    });
    return image;
}

void writeImagePng(const platform::PixelImage& image, const std::filesystem::path& path)
{
    if (!platform::writePng(image, path)) throw std::runtime_error("validation");
}
