// Solves small endgame tables by retrograde passes over the position index, for a database that
// works before the full one exists.
#pragma once

#include <cstdint>
#include <vector>

#include "checkers_engine/endgame_db.h"

// One byte per index in the database's encoding: 0 draw, odd v a loss in v - 1 plies, even v a
// win in v - 1 plies. Positions that are never probed (a jump pending, men sharing a square) hold 0.
struct SolvedTable {
    EndgameMaterial material;
    std::vector<std::uint8_t> values;
};

// Every table the database index allows with 2 to maxTotal pieces and at least one piece a side,
// smaller totals first. Throws std::runtime_error when a distance does not fit a byte.
std::vector<SolvedTable> solveEndgameTables(int maxTotal);
