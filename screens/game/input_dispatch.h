// The keyboard and pad dispatchers (onKeyDown and onPadEvent are declared with the window's other
// seams in shell/screen_seams.h): which side a pad plays on a shared board, and where a pad's
// cursor starts. UI thread only.
#pragma once

#include <cstdint>

// The side pad plays on a two-player board shared by two or more pads (0, 1, or 2 for none), -1
// when the board is not shared.
std::int32_t padSide(std::int32_t pad);
// Where the pad's cursor starts: the selected square, else the own piece nearest the centre.
std::int32_t padCursorToOwnPiece(std::int32_t pad);
