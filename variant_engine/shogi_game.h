// A shogi game from its start text through its moves, and the "state" reply that describes it.
#pragma once

#include "variant_engine/shogi_position.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shogi {

struct GameRecord {
    Position position;
    // Key of every position since the start text, the current one last, and whether the side to
    // move stood in check there (so the move that led to it gave check).
    std::vector<std::uint64_t> keys;
    std::vector<std::uint8_t> checked;
    // The position before each move played, so that the game can be taken back to any ply.
    std::vector<Position> earlier;
};

void startGame(GameRecord& game, const Position& start);
// False (game unchanged) when the id is not a legal move.
bool playMove(GameRecord& game, std::string_view id);
// Takes the game back to the position after its first `plies` moves (no more than were played).
void takeBack(GameRecord& game, std::size_t plies);

// 99999 while the game goes on. When the current position has occurred four times (board,
// hands and side to move): 0 for a draw, or, when one side gave check with every one of its
// moves since the first of the four, 1 if that side is the one that just moved (the side to
// move wins) and -1 if it is the side to move.
int endValue(const GameRecord& game);

// "state <in-check> <end> 0 0 <position text>| <id>:<notation> ..."; shogi has no draw claims.
std::string stateLine(const GameRecord& game);

} // namespace shogi
