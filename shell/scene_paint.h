// The scene of the main window, composed in a fixed layer order from the painters of the game,
// tournament and Link screens, and the layers drawn over it: the board alone, the per-frame
// effects, the Link banner and the toasts. Painters only draw and register hit regions.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/draw/pixel_image.h"
#include "shell/draw/board_geometry.h"
#include "shell/draw/canvas.h"
#include "shell/frame_changes.h"

inline constexpr int canvasWidth = 1260;
inline constexpr int canvasHeight = 810;

// Everything that never changes: backdrop, frame bands, header, board frame, portrait card.
// Built on the first full render and kept until exit.
extern platform::PixelImage staticLayerBitmap;
// Builds it now rather than on the first full render: the start-up does so on a thread while the
// window system starts, drawing nothing else meanwhile.
void buildStaticLayer();

// The backdrop around the canvas at half resolution, for the current client size and origin.
struct MarginPatternKey {
    int width = 0;  // client size in canvas units, truncated, plus 1
    int height = 0;
    int left = 0;   // the client's origin in canvas units, floored
    int top = 0;
    auto operator<=>(const MarginPatternKey&) const = default;
};
struct MarginPattern {
    platform::PixelImage image;
    MarginPatternKey key;
    // The margins as a render leaves them at this client size (the pattern scaled and darkened over
    // the cleared buffer), copied in at every render instead of being drawn again.
    platform::PixelImage margins;
    int marginsWidth = 0;
    int marginsHeight = 0;
    float marginsOpacity = 0;
};
extern MarginPattern marginPattern;

// Client size at the last paint, in pixels.
extern int clientWidth;
extern int clientHeight;

// The first layer of a full render, put into the target (the client's size) before the canvas is
// opened on it: the cleared buffer, the letterbox margins and the static layer, copied from a copy
// kept per window size and edge colour.
void layBackdrop(platform::PixelImage& target);
// A full render into the target: the backdrop, then the painter (which places the canvas itself).
// Only the tiles whose drawing changed since the last render into the same target are drawn
// again; the others keep their pixels. `changed` is set to the tiles whose pixels may differ.
void renderScene(platform::PixelImage& target, const std::function<void()>& painter, TileSet& changed);
// Something else drew on the target within the box of device pixels: those tiles are drawn whole
// at the next render.
void forgetSceneTiles(const platform::WindowRect& box);
// Renders the whole canvas in layer order over the backdrop.
void drawScene();
// The board for the live position, a previewed history node or the position editor, with the
// two player bars when asked; the board painter gets what it shows as a BoardView.
void drawBoardLayer(bool withPlayerBars);
// What moves on the game screen, in two layers drawn at their own rates: the slow layer (the orb's
// part of the persona overlay, the thinking ring and the sound meter) and the moving layer (the
// rest of the overlay, board effects and the dragged piece). They lie apart on the screen.
void drawSlowLayer();
void drawMovingLayer();
// The slow layer moves fast now and must be drawn every frame.
bool slowLayerMovesFast();
// The Link status line above the board.
void drawLinkBanner();

// What the Link banner reads.
struct LinkBannerState {
    bool hosting = false;
    bool client = false;
    std::int32_t clientState = 0; // 0 Idle .. 4 Disconnected
    std::int32_t roundTripMs = -1;
    std::int32_t peers = 0;
    bool linkGameShown = false;
    bool seated = false; // this computer plays in the Link game shown
};
// The banner's line; empty when there is nothing to say. The players' names are linkPlayerNames.
std::u16string linkBannerText(const LinkBannerState& state);

// The toasts show for a while after their tick (tickCount milliseconds).
bool loadFailureToastVisible(std::int64_t now);
bool promotionToastVisible(std::int64_t now);

// Top-left corner of a cell of the live game's board as drawn (mirrored while the board is
// flipped), and its size.
CanvasPoint boardCellCorner(std::int32_t square);
float boardCellSize();
