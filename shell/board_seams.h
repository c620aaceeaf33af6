// The game screen's board as the window and the frame call it: the board painter with its square
// markers, the player bars, and the board input the mouse handling needs. Seams
// (cmake/Tovrin.cmake): screens/game defines them for the program and for the tests of the real
// board; the recording doubles stand in for them elsewhere.
#pragma once

#include <cstdint>
#include <string>

#include "core/game_types.h"

// What the board painter and the player bars draw, built by the frame: the live game, a previewed
// history node or the position editor's board is handed over, never swapped into the live game.
struct BoardView {
    const PositionState& position;
    std::int32_t node = 0;           // the node the position stands for (0 for the editor's board)
    std::int32_t selection = -1;     // the selected square, -1 none
    GameKind kind = GameKind::Chess;
    std::int32_t width = 8;          // cells per row
    bool flipped = false;
    std::int64_t animationStart = 0; // start tick of the last move's slide, 0 none
};

void drawBoard(const BoardView& view);
// The bar of one side with its top at y: marker, name, pieces in hand or taken, clock.
void drawPlayerBar(const BoardView& view, std::int32_t side, float y);

// The game screen's layer that moves every frame: the toothed ring around the persona orb, then
// the running board effects.
void drawThinkingRing();
void drawEffects();

// Markers on one board square, centred at (cx, cy) with the square's size.
void drawTargetMarker(float cx, float cy, float size, bool highContrast);
void drawCaptureMarker(float cx, float cy, float size, bool highContrast);
// The cursor on the square whose top-left corner is (x, y).
void drawSquareCursor(float x, float y, float size, std::uint32_t colour);

// Board input the mouse handling asks: the side whose piece on the square may be picked up now
// (-1 none), the move chooser, the user's arrows of a position and a right click on a premove.
int pickableSide(int square);
bool moveChooserOpen();
void clearUserArrows(const std::string& positionText);
// Removes the newest queued premove ending on the square; false when none.
bool cancelPremoveTo(int square);
