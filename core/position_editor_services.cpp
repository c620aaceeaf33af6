// The position editor's data seams, defined once here beside their declarations.
#include "core/position_editor_services.h"

// Written by the position editor and its commands; the game session writes them when an edited
// or pasted position cannot be played.
std::uint8_t editorActive = 0;
std::string editorBoard;
std::array<std::uint8_t, boardCells> editorPromoted{};
std::string editorHand;
std::int32_t editorSideToMove = 0;
std::int32_t editorPaletteChoice = -1;
std::int32_t editorError = 0;
