// Internal to the drawing layer: what an open DrawContext holds.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/draw/draw_context.h"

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

} // namespace platform
