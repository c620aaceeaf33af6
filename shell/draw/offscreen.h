// Painting into images instead of the window: for glyphs, textures, tests and looking at frames.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "shell/draw/draw_state.h"

// Points currentCanvas at a canvas over the image for the painter's call and restores the
// previous canvas afterwards, also when the painter throws.
void paintInto(platform::PixelImage& image, const std::function<void()>& painter);
// The same, telling the boxes of device pixels the painter drew on, one for each drawing
// operation; false when it drew nothing.
bool paintIntoTracked(platform::PixelImage& image, const std::function<void()>& painter,
                      std::vector<platform::DrawnExtent>& boxes);
// The same on a canvas over an open context (a recording or replaying one).
void paintWithContext(platform::DrawContext context, const std::function<void()>& painter);
// A transparent image of the pixel size with the painter drawn on it, one canvas unit per pixel.
platform::PixelImage paintToImage(int width, int height, const std::function<void()>& painter);
// The same, with the 1260 x 810 canvas scaled and centred in the image as the window shows it.
platform::PixelImage paintCanvasToImage(int width, int height, const std::function<void()>& painter);
// Throws std::runtime_error("validation") when the file cannot be written.
void writeImagePng(const platform::PixelImage& image, const std::filesystem::path& path);
