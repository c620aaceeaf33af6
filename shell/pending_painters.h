// What the frame compositor draws and reads of screens and subsystems that are not part of the
// program yet: their painters and the state those painters and the compositor share. The state is
// defined once in pending_painters_state.cpp; the painters are seams (cmake/Tovrin.cmake): the
// program's stand-ins in pending_painters.cpp draw nothing until their own code takes them over.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "core/link_client_services.h"
#include "shell/board_seams.h"
#include "shell/tournament_seams.h"

// ---- Settings and focus ------------------------------------------------------------------------

extern std::uint8_t showLegalMoves; // 1 at start
// Why the last shogi drop was refused, shown as a hint on the board; 0 none.
extern std::int32_t dropHintReason;

// ---- Screens -----------------------------------------------------------------------------------

// Where the game panel last drew the persona orb: centre, size and lamp state.
struct OrbPlace {
    float x = 0;
    float y = 0;
    float size = 0;
    std::int32_t lamp = 0;
};
extern OrbPlace panelOrb;

// ---- Text entry --------------------------------------------------------------------------------

// 1 while the position box was opened with the current position.
extern std::uint8_t positionEntryMode;
// Names added while the current name-list box is open, in order.
extern std::vector<std::u16string> enteredNames;

// ---- Link --------------------------------------------------------------------------------------

bool isLinkHosting();
std::int32_t connectedPeerCount();
// The side whose draw offer in the Link game waits for an answer, -1 none.
extern std::int32_t remoteDrawOffer;

