// The choices of the new-game, settings and controls pages that the command dispatcher writes and
// the game screens read: the new game's mode and handicap, the persona's text size, the analysis
// arrows, the pad's rumble and stick, and the rebinding state of the controls page. Defined in
// screen_settings.cpp with their start values; nothing of it is saved except what the settings
// file names (the stick values and vibration).
#pragma once

#include <cstdint>

#include "shell/key_bindings.h" // fullscreenOn, the bindings and the focus

extern std::int32_t newGameMode;        // 0 PlayPersona, 1 TwoPlayers
extern std::int32_t handicap;           // shogi handicap 0..6, 0 an even game
extern std::int32_t textSize;           // the persona's lines, 18..32
extern std::int32_t bestLineArrows;     // analysis arrows 0..4, 4 shown as "∞"
extern std::uint8_t vibrationOn;
extern std::int32_t controlsTab;        // 0 keyboard, 1 controller
extern std::int32_t bindingSlotListening; // the slot's command id, -1 none
extern std::int32_t bindingConflict;      // the action whose binding was taken, -1 none
extern std::int32_t stickDeadZone;      // percent
extern std::int32_t stickRepeatDelay;   // ms
extern std::int32_t stickRepeatSpeed;   // ms
// Practice state the analysis panel's switches write beside the launchers.
extern std::int32_t practiceAnswerNode; // -1 none
extern std::int32_t pictureStage;

inline constexpr std::int32_t defaultStickDeadZone = 24;
inline constexpr std::int32_t defaultStickRepeatDelay = 190;
inline constexpr std::int32_t defaultStickRepeatSpeed = 55;
extern std::int32_t pictureTargetNode;  // the node whose position "Picture the moves" asks for
extern std::int32_t pictureStartNode;   // the node the moves to read start from
