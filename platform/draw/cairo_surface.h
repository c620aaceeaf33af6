// Internal to the drawing layer: a Cairo surface over the memory of a PixelImage.
#pragma once

#include <cairo.h>

#include "platform/draw/pixel_image.h"

namespace platform {

// The surface borrows the pixels; the image must outlive it and keep its size.
// An empty image gives a surface in an error state, which Cairo treats as a no-op target.
cairo_surface_t* wrapPixels(PixelImage& image);

} // namespace platform
