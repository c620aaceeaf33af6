// Calls from the window and its start-up into screens and subsystems that are not part of the
// program yet: records, tournaments, Link, the game screen's board input and the steps of start-up
// and shutdown that later parts fill. The data is defined once in pending_hooks_state.cpp; the
// functions are seams (cmake/Tovrin.cmake): the program's stand-ins in pending_hooks.cpp do nothing
// or answer "no" until their own code takes them over.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/command_ids.h"

#include "shell/tournament_seams.h"

// Spectator display: leaving it (before the quit dialog), a press on its live-games grid, and
// entering it and its second window from the organiser screen.
void leaveSpectatorScreen();
void pickSpectatorGridBoard(int x, int y);
void enterSpectatorScreen(std::int32_t page);
void toggleSecondScreen();

// Position editor: a palette piece following the pointer.
extern std::uint8_t paletteDragActive;

// Spectator display: the page turn.
extern std::int64_t spectatorPageTick; // 0 none

// Link: remote moves, shutdown.
void applyRemoteMoves();
void shutdownLink();
// Joining a host with an invitation; what the text-entry box last took for it (the invitation,
// ASCII only, and the user's alias) and the role the Link tab asks for (0 player, 1 spectator,
// 2 scorekeeper).
void joinWithInvitation(const std::string& invitation);
extern std::string invitationText;
extern std::u16string aliasText;
extern std::int32_t linkRequestedRole;

// Tournament: how much the Link tournament game decides (finalsLevel of screens/game/move_feedback.h
// on the current tournament): 2 the final or its reset, 1 a bout that feeds the final, 0 otherwise.
std::int32_t linkGameFinalsLevel(std::int32_t linkGame);

// Game screen: keys; the board's and the panels' own seams are shell/board_seams.h and
// shell/screen_seams.h.
extern std::int64_t promotionToastTime; // tick of the last forced shogi promotion, 0 none
extern std::int32_t userArrowColour; // 0..4, into userArrowPalette
// The box the text entry has open; from PlayerNames on, single-line boxes.
enum class TextEntryKind : std::int32_t { None = 0, PositionText = 1, PlayerNames = 2, TeamNames = 3, Invitation = 5, Alias = 6 };
extern TextEntryKind textEntryKind;

// Start-up and shutdown steps of later parts, in the places shell/main.cpp runs them.
// Shutdown: the live-games grid's board thumbnails first; the orb textures (shell/screen_seams.h)
// with the other cached drawings.
void clearBoardThumbnails();
