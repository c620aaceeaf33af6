#include "platform/draw/cairo_surface.h"

namespace platform {

cairo_surface_t* wrapPixels(PixelImage& image)
{
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);
    // ARGB32 rows are always 4-byte aligned, so the stride is exactly width x 4.
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                               CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
}

} // namespace platform
