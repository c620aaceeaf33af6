// Images drawn pixel-aligned at their device size, scaled once per size and kept.
#pragma once

#include "shell/draw/draw_state.h"

// The cache is emptied as a whole before a lookup once it holds this many scaled images.
constexpr std::size_t scaledImageLimit = 25;

// The whole image stretched over the canvas rectangle (x, y, w, h), snapped to whole device
// pixels; an image already of that pixel size is drawn as it is, without a cache entry.
void drawImageScaledCached(const platform::PixelImage& image, float x, float y, float w, float h);
