// Calls from the window and its start-up into screens and subsystems that are not part of the
// program yet: records, tournaments, Link, the game screen's board input and the steps of start-up
// and shutdown that later parts fill. The data is defined once in pending_hooks_state.cpp; the
// functions are seams (cmake/Tovrin.cmake): the program's stand-ins in pending_hooks.cpp do nothing
// or answer "no" until their own code takes them over.
#pragma once

#include <cstdint>
#include <string>

// Tournament organiser: the poll timer's tick, the unsaved-changes question of the close guard,
// the dialogs the close guard and a dropped tournament file open, opening a tournament file.
void tournamentTick();
bool tournamentHasUnsavedChanges();
void askBeforeQuitting();
void leaveSpectatorScreen();
void pickSpectatorGridBoard(int x, int y);                                  // leaves the spectator display, quit dialog
void askBeforeOpeningTournament(const std::string& name); // the dialog that decides about a dropped file
bool openTourneyFile(const std::string& name);
void closeTournamentJournal();

// Records: importing a dropped game file, its failure toast, the session load and the move replay.
extern std::int64_t loadFailureTime; // tick of the last load failure
// loadFailureTime at start: far enough back that no toast shows, however short a time ago the
// tick clock began (it counts from boot).
inline constexpr std::int64_t noLoadFailureTime = INT64_MIN / 4;
bool importGameFile(const std::string& name);
void showLoadFailureToast();
bool sessionLoadPending();
bool loadBackupHeld();
// After the engine results are drained: finishes a pending session load and plays one replay step.
void replayStep();

// Position editor: placing the palette piece (forced when it was dragged from the palette) and
// moving a piece between squares; a palette piece following the pointer.
void editorPlacePiece(int square, bool forced);
void editorMovePiece(int fromSquare, int toSquare);
extern std::uint8_t paletteDragActive;

// Tournament and spectator screens: the flash of the last entered result, the spectator page turn.
extern std::int64_t resultFlashTick;   // 0 none
extern std::int64_t spectatorPageTick; // 0 none

// Link: discovery polling, remote moves, shutdown.
void pollDiscovery();
void applyRemoteMoves();
void shutdownLink();

// Gamepad: rumble of pad 0..3 (-1 all) at strength 0..1 for a time, replacing a running one;
// fire and forget, nothing without vibration or a pad.
void gamepadRumble(std::int32_t pad, float strength, std::int32_t durationMs);

// Tournament: how much the Link tournament game decides (finalsLevel of screens/game/move_feedback.h
// on the current tournament): 2 the final or its reset, 1 a bout that feeds the final, 0 otherwise.
std::int32_t linkGameFinalsLevel(std::int32_t linkGame);

// Game screen: sliders and keys; the board's own hooks are shell/board_seams.h.
void dragSlider(int command, int x);
bool textEntryOpen();
extern std::int64_t promotionToastTime; // tick of the last forced shogi promotion, 0 none
extern std::int32_t userArrowColour; // 0..4, into userArrowPalette
// The box the text entry has open; from PlayerNames on, single-line boxes.
enum class TextEntryKind : std::int32_t { None = 0, PositionText = 1, PlayerNames = 2, TeamNames = 3, Invitation = 5, Alias = 6 };
extern TextEntryKind textEntryKind;
void onKeyDown(int key);
// A pad's button (1..16), connected (17) or disconnected (18).
void onPadEvent(int pad, int button);

// Start-up and shutdown steps of later parts, in the places shell/main.cpp runs them.
// Start-up, after the text tables: the default key and pad bindings, then the settings file over
// them (a missing or unreadable file keeps the defaults and never fails the start-up).
void restoreDefaultBindings();
void loadSettings();
// The persona orb's textures, on a thread of their own while the window background renders; the
// join rethrows whatever the thread failed with, which fails the start-up.
void startOrbTextureThread();
void joinOrbTextureThread();
// After the greeting: the gamepad thread, when a pad library is present (its absence is no failure).
void startGamepad();
// Shutdown: the live-games grid's board thumbnails first; the gamepad thread after the frame-tick
// thread and before the engine worker (it posts to the window and reads settings); the orb
// textures with the other cached drawings.
void clearBoardThumbnails();
void stopGamepad();
void releaseOrbTextures();
