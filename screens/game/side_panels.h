// The panels that take over the game screen's right-hand side: the game-over panel with the result
// and the persona's orb, and the position editor's board-setup panel. Painters only.
#pragma once

#include <cstdint>
#include <string>

// The line that says who won: "Draw", the user's win over the persona in their language, else the
// winner's side name and "wins".
std::u16string winnerLine();
// "1  —  0", "½  —  ½" or "0  —  1".
std::u16string scoreLine();
// The accent of the result: blue for a draw, red when the persona won, green for any other win.
std::uint32_t resultAccent();
