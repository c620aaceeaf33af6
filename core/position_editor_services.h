// The position editor's state that the game session writes when an edited or pasted position
// cannot be played: the editor opens again on the old position with the error shown.
// Defined in core/position_editor_services.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/game_types.h"

extern std::uint8_t editorActive;
extern std::string editorBoard;                          // one cell per square, '.' empty
extern std::array<std::uint8_t, boardCells> editorPromoted;
extern std::string editorHand;                           // shogi pieces in hand
extern std::int32_t editorSideToMove;
extern std::int32_t editorPaletteChoice;                 // -1 none
extern std::int32_t editorError;                         // 0 none, 1..5 the messages of game texts 53..57

// Game text 52 + this: "This position cannot be played. Check the pieces and who moves first."
inline constexpr std::int32_t editorErrorUnplayable = 5;
