// The clickable-region registry and the shared chrome: panels, rivets, buttons, the game-kind
// tabs, the header with emblem and wordmark, the board frame, the portrait card and the board
// texture. Painters only draw and register regions; the window procedure reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/command_ids.h"
#include "platform/draw/pixel_image.h"

// A clickable area in canvas units; contains (px, py) when x <= px < x + width and likewise in y.
struct HitRegion {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    CommandId command = -1;
};

// The regions of the frame being painted, in painting order; emptied when a frame starts.
extern std::vector<HitRegion> hitRegions;

// Command of the first region containing the point (the one painted earlier wins), -1 none.
CommandId hitTest(float x, float y);

// The region under the pointer (-1 none), kept by the window procedure; buttons and tabs show it.
extern CommandId hoveredCommand;
// The high-contrast board setting (0/1).
extern std::uint8_t highContrast;

// Chrome colours used throughout.
inline constexpr std::uint32_t creamText = 0xFFF5DF;
inline constexpr std::uint32_t dimText = 0xBCB9AE;
inline constexpr std::uint32_t darkInk = 0x080A0B;
inline constexpr std::uint32_t darkerInk = 0x050608;
inline constexpr std::uint32_t greenAccent = 0x9BEA9A;
inline constexpr std::uint32_t orangeAccent = 0xFF7938;
// The squares of the chess board (the checkers board shares them).
inline constexpr std::uint32_t lightSquareColour = 0xE7D6B4;
inline constexpr std::uint32_t darkSquareColour = 0x545659;

// cornerPen is the width of the accent strokes across the two cut corners.
void drawPanel(float x, float y, float w, float h, std::uint32_t accent, float cornerPen = 1.3f);
void drawRivet(float x, float y);
void drawButtonFace(float x, float y, float w, float h, bool selected, bool hover, CommandId command);
// Registers the region first, then draws the face and the fitted label.
void drawButton(CommandId command, std::u16string_view label, float x, float y, float w, float h, bool selected,
                float fontSize);
void drawTabIcon(int gameKind, float cx, float cy, std::uint32_t colour);
void drawGameKindTabs();
void drawHeader();
void drawEmblemIcon(float x, float y, float size);
void drawWordmark(float x, float y);
void drawBoardFrame();
void drawPortraitCard();
void drawBoardTexture();
// Renders the board texture for that kind of board and contrast, unless there is one. Pure pixel
// work: the start-up renders the chess board's on a thread before anything is drawn.
void prepareBoardTexture(bool shogi, bool contrast);

// The picture the portrait card shows (Tovrin.png), loaded at start-up.
extern platform::PixelImage windowPicture;
// The picture as the card shows it: its top-left 535 x 764 pixels at 324 x 464, made once.
extern platform::PixelImage portraitBitmap;
// 610 x 610 board textures by (shogi) x 2 + highContrast, each built on first use.
extern std::array<platform::PixelImage, 4> boardTextures;
// Releases the board textures and the prepared portrait (at exit).
void releaseChromeCaches();
