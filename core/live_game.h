// The live game: the state of the one game at the board, owned by the UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/game_types.h"

// The game with all its variations; node 0 is the root and holds the start position.
// Nodes are only appended, so a node's parent always has a smaller index.
extern std::vector<MoveNode> moveTree;
// Node of the live position.
extern std::int32_t currentNode;

// Ten separate values shared by engine matches, Link and practice; each is read and written
// by itself. 0: tournament game at the board (-1 none); 1: ms between two engine moves when
// both sides are engines; 2: Link game at the board (-1 none); 3: local Link seat; 4: loss of
// the last wrong guess; 5: mistake node being practised; 6: exercise side; 7 and 9: premove
// bookkeeping of board input; 8: the side whose premoves are replayed.
extern std::array<std::int32_t, 10> matchSeats;
// Per side in an engine match: 0 a person, 1..5 an AI level.
extern std::array<std::int32_t, 2> sideEngine;

// The time-control choice of the new-game screen: preset 0..19, 19 being the custom one in seconds.
extern std::int32_t timePreset;
extern std::int32_t customBaseSeconds;
extern std::int32_t customIncrementSeconds;
extern std::int32_t customByoyomiSeconds;
