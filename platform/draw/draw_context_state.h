// Internal to the drawing layer: what an open DrawContext holds.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/text_layout.h"

namespace platform {

enum class DrawMode { Draw, Record, Replay };

// The clip a painter set, as recording and replaying contexts follow it: a hash of how it was set
// and its device box (set once a clip was asked for).
struct PainterClip {
    std::uint64_t hash = 0;
    bool set = false;
    DrawBox box;
};

struct DrawContextState {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    DrawMode mode = DrawMode::Draw;
    DrawTiles* tiles = nullptr;
    int targetWidth = 0;
    int targetHeight = 0;
    // Recording and replaying: the hash of the path built so far, and the painter's clip with the
    // clips saved with the drawing state.
    std::uint64_t pathHash = 0;
    PainterClip clip;
    std::vector<PainterClip> savedClips;
    // A tracked context keeps the device box of each operation it drew.
    bool tracked = false;
    std::vector<DrawBox> drawnBoxes;
    // Text shaping state, made on first use of text and reused by every text call.
    PangoContext* pango = nullptr;
    PangoLayout* layout = nullptr;
};

// Adds what a drawing operation may touch, the box in user units (grown by `pad` device pixels and
// cut to the clip), to a tracked context's drawn boxes.
void trackDrawn(DrawContextState& state, DrawBox box, double pad);

// Mixes a value into a hash (order matters).
std::uint64_t mixHash(std::uint64_t hash, std::uint64_t value);
std::uint64_t mixHash(std::uint64_t hash, double value);
// Whether an operation that may touch the box (user units, grown by `pad` device pixels) is drawn:
// always in a drawing context (which tracks it); never in a recording one; in a replaying one when
// it touches a marked tile. Recording and replaying contexts add the operation's hash to its tiles.
bool admitDrawing(DrawContextState& state, DrawBox box, double pad, std::uint64_t hash);

// Prepares the context's text state for one call: the current transform, the language, and the
// shared layout with the text and every option set afresh.
PangoLayout* prepareUtf8Layout(DrawContext& context, const Font& font, std::string_view utf8,
                               const TextOptions& options);
// Draws the prepared layout with its top left at (x, y) in the colour (0xAARRGGBB).
void showLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb);
// The same, where `contentHash` stands for everything the layout was made from.
void showHashedLayout(DrawContext& context, PangoLayout* layout, double x, double y, std::uint32_t argb,
                      std::uint64_t contentHash);

} // namespace platform
