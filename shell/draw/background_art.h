// The window's backdrop: dark cracked stone with glowing seams, computed per pixel and kept.
#pragma once

#include <cstdint>

#include "shell/draw/draw_state.h"

constexpr int backgroundWidth = 1260;
constexpr int backgroundHeight = 810;
// What the header band and the areas under the panels and the board are left as.
constexpr std::uint32_t backgroundPlainColour = 0x080A0B;

// The backdrop colour 0xRRGGBB at integer canvas coordinates, defined for any integers (the
// margins around the canvas sample it too); with cut-outs the covered areas are plain dark.
std::uint32_t backgroundPixel(int x, int y, bool withCutOuts);
// Renders windowBackground, replacing an older one.
void renderWindowBackground();
// Draws windowBackground over the whole canvas, rendering it first when missing.
void drawWindowBackground();
