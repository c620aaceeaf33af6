#include "core/live_game.h"

std::vector<MoveNode> moveTree(1); // a default node is the root: no move, no children
std::int32_t currentNode = 0;

std::array<std::int32_t, 10> matchSeats{-1, 450, -1, -1, -1, -1, -1, -1, -1, -1};
std::array<std::int32_t, 2> sideEngine{0, 0};

std::int32_t timePreset = 0;
std::int32_t customBaseSeconds = 600;
std::int32_t customIncrementSeconds = 5;
std::int32_t customByoyomiSeconds = 0;
