// The game screen's own settings and practice state that the board painter reads. The settings
// page, the game panel and the practice launchers write them once they exist; until then they keep
// their start values.
#pragma once

#include <array>
#include <cstdint>

extern std::uint8_t showCoordinates; // 1 at start
extern std::uint8_t evaluationBar;   // 1 at start, shown in Analysis
// Opacity in percent of the user arrows, the other candidate lines, the top line and the premove arrows.
extern std::array<std::int32_t, 4> arrowLevels;
inline constexpr std::size_t userArrowLevel = 0;
inline constexpr std::size_t premoveArrowLevel = 3;
// Analysis: the board hides its pieces; the board marks hanging and pinned pieces (chess).
extern std::uint8_t hidePieces;
extern std::uint8_t showThreats;
