// The game screen's panels, its full-page screens and the persona orb as the frame, the window
// and start-up call them. Seams (cmake/Tovrin.cmake): screens/game defines them for the program and
// for the tests of the real screens; the recording doubles stand in for them elsewhere.
#pragma once

#include <cstdint>

// The candidate-moves snapshot taken before a frame, the side panels and the full-page screens.
// The board and the player bars are shell/board_seams.h.
void refreshCandidatePanel();
void drawLeftPanel();
void drawGamePanel();
void drawOverlayScreen();

// What the game panel hands over to in its situations: the persona orb's ring at its centre and
// size, the game-over panel and the position editor's board-setup panel.
void drawOrbRing(float centreX, float centreY, float size, std::int32_t lamp);
void drawGameOverPanel();
void drawBoardSetupPanel();

// The game screen's layer that moves every frame. The persona overlay comes in two parts: the orb's
// (its arms, ring, eye and sparks), which moves slowly, and everything around the board.
enum class OverlayPart { Orb, AroundBoard };
void drawPersonaOverlay(OverlayPart part);
// The orb's part moves fast now: while a board pulse swells it or the eye blinks.
bool personaOrbMovesFast();
void drawSoundMeter(bool animated);
// The animated meter moves fast now: while a sound plays or the clock runs low.
bool soundMeterMovesFast();

// A slider row followed by the pointer.
void dragSlider(int command, int x);

// The persona orb's textures, on a thread of their own while the window background renders; the
// join rethrows whatever the thread failed with, which fails the start-up. Released with the other
// cached drawings at shutdown.
void startOrbTextureThread();
void joinOrbTextureThread();
void releaseOrbTextures();

// Keys and pad events: a key press as its virtual-key code with the modifiers held
// (platform::modifierShift ...), and a pad's button (1..16), arrival (17) or departure (18).
void onKeyDown(std::int32_t key, std::uint32_t modifiers);
void onPadEvent(std::int32_t pad, std::int32_t button);

// Start-up, after the default bindings: the settings file over them. A missing, unreadable or
// foreign file keeps the defaults and never fails the start-up.
void loadSettings();
