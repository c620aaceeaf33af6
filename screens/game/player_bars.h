// The bars above and below the board, one per side: the side-to-move marker, the side's name, the
// shogi pieces in hand as buttons (chess and checkers: the pieces the side has taken) and the
// clock box, which warns in three stages as the time runs low.
#pragma once

#include <cstdint>
#include <string>

// 0 none, 1..3 the stages of low time (none without a time control, in Analysis, while previewing).
int clockWarningLevel(std::int32_t side);
std::uint32_t clockWarningColour(std::int32_t side);
// The name shown for a side: the player at a Link or tournament board, "Tovrin" and "You" against
// the persona, else the side's colour word.
std::u16string sideName(std::int32_t side);
// Shogi "Sente" / "Gote"; checkers side 0 "Black", side 1 "White"; chess "White" / "Black".
std::u16string sideWord(std::int32_t side);
