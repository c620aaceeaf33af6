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
    // A tracked context keeps a device box around everything it drew (drawn once x0 < x1).
    bool tracked = false;
    DrawBox drawn;
    // Text shaping state, made on first use of text and reused by every text call.
    PangoContext* pango = nullptr;
    PangoLayout* layout = nullptr;
};

// Adds what a drawing operation may touch, the box in user units (grown by `pad` device pixels and
// cut to the clip), to a tracked context's drawn box.
void trackDrawn(DrawContextState& state, DrawBox box, double pad);

// Prepares the context's text state for one call: the current transform, the language, and the
// shared layout with the text and every option set afresh.
PangoLayout* prepareUtf8Layout(DrawContext& context, const Font& font, std::string_view utf8,
                               const TextOptions& options);
// Draws the prepared layout with its top left at (x, y) in the colour (0xAARRGGBB).
void showLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb);

} // namespace platform
