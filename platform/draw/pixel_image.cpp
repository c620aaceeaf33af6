#include "platform/draw/pixel_image.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include <cairo.h>

#include "platform/draw/cairo_surface.h"
#include "platform/huge_pages.h"

namespace platform {

namespace {
std::atomic<std::uint64_t> imageSerials{0};

// Cairo addresses image memory with int strides, so keep a whole image under 2 GB.
constexpr std::int64_t maximumPixels = (std::int64_t{1} << 29) - 1;
constexpr int maximumSide = 32767; // Cairo's own limit for image surfaces

constexpr std::size_t hugePageBytes = std::size_t{2} << 20;
constexpr std::size_t hugePixelBytes = std::size_t{1} << 20;
} // namespace

void* allocatePixelMemory(std::size_t bytes)
{
    if (bytes < hugePixelBytes) return ::operator new(bytes);
    if (bytes > std::numeric_limits<std::size_t>::max() - hugePageBytes) throw std::bad_alloc();
    // Whole aligned huge pages, so that the kernel can back all of the buffer with them.
    const std::size_t whole = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    void* data = std::aligned_alloc(hugePageBytes, whole);
    if (!data) throw std::bad_alloc();
    adviseHugePages(data, whole);
    return data;
}

void releasePixelMemory(void* data, std::size_t bytes) noexcept
{
    if (bytes < hugePixelBytes) {
        ::operator delete(data);
    } else {
        std::free(data);
    }
}

PixelImage makePixelImage(int width, int height, std::uint32_t fill)
{
    if (width < 0 || height < 0 || width > maximumSide || height > maximumSide ||
        std::int64_t{width} * height > maximumPixels)
        throw std::runtime_error("validation");
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    image.serial = ++imageSerials;
    return image;
}

bool writePng(const PixelImage& image, const std::filesystem::path& path)
{
    if (image.width < 1 || image.height < 1) return false;
    cairo_surface_t* surface = wrapPixels(const_cast<PixelImage&>(image));
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

std::optional<PixelImage> readPng(const std::filesystem::path& path)
{
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        return std::nullopt;
    }
    const int width = cairo_image_surface_get_width(loaded);
    const int height = cairo_image_surface_get_height(loaded);
    std::optional<PixelImage> result;
    try {
        result = makePixelImage(width, height);
    } catch (const std::exception&) {
        cairo_surface_destroy(loaded);
        return std::nullopt;
    }
    // Painting with SOURCE converts whatever format the file had into premultiplied ARGB.
    cairo_surface_t* target = wrapPixels(*result);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, loaded, 0, 0);
    cairo_paint(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(loaded);
    if (!ok) return std::nullopt;
    return result;
}

} // namespace platform

namespace platform {

void markOpaqueIfSo(PixelImage& image)
{
    image.opaque = !image.pixels.empty() &&
                   std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
}

} // namespace platform
