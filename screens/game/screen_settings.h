// The choices of the new-game, settings and controls pages that the command dispatcher writes and
// the game screens read: the new game's mode and handicap, the persona's text size, the analysis
// arrows and the rebinding state of the controls page. Defined in screen_settings.cpp with their
// start values; none of it is saved.
#pragma once

#include <cstdint>

#include "shell/gamepad.h"      // the pad's stick and rumble settings
#include "shell/key_bindings.h" // fullscreenOn, the bindings and the focus

extern std::int32_t newGameMode;        // 0 PlayPersona, 1 TwoPlayers
extern std::int32_t handicap;           // shogi handicap 0..6, 0 an even game
extern std::int32_t textSize;           // the persona's lines, 18..32
extern std::int32_t bestLineArrows;     // analysis arrows 0..4, 4 shown as "∞"
extern std::int32_t controlsTab;        // 0 keyboard, 1 controller
extern std::int32_t bindingSlotListening; // the slot's command id, -1 none
extern std::int32_t bindingConflict;      // the action whose binding was taken, -1 none
// Practice state the analysis panel's switches write beside the launchers.
extern std::int32_t practiceAnswerNode; // -1 none
extern std::int32_t pictureStage;

extern std::int32_t pictureTargetNode;  // the node whose position "Picture the moves" asks for
extern std::int32_t pictureStartNode;   // the node the moves to read start from
