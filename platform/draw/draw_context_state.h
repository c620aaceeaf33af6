// Internal to the drawing layer: what an open DrawContext holds.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "platform/draw/draw_context.h"
#include "platform/draw/text_layout.h"

namespace platform {

struct DrawContextState {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    // A tracked context also records everything it draws, to tell where it drew.
    cairo_surface_t* recording = nullptr;
    // Text shaping state, made on first use of text and reused by every text call.
    PangoContext* pango = nullptr;
    PangoLayout* layout = nullptr;
};

// Prepares the context's text state for one call: the current transform, the language, and the
// shared layout with the text and every option set afresh.
PangoLayout* prepareUtf8Layout(DrawContext& context, const Font& font, std::string_view utf8,
                               const TextOptions& options);
// Draws the prepared layout with its top left at (x, y) in the colour (0xAARRGGBB).
void showLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb);

} // namespace platform
