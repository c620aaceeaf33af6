// What the checkers tools that play whole games share: a game's state, its draw rules and a
// search from empty tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "checkers_engine/checkers_search.h"
#include "checkers_engine/trans_table.h"
#include "core/checkers_board.h"
#include "core/checkers_movegen.h"
#include "core/engine_jobs.h"

constexpr int maxGamePlies = 400;
constexpr int drawReversiblePlies = 80;

struct ToolGame {
    CheckersPosition position;
    std::vector<std::uint64_t> history; // hashes of the positions before the current one
    int reversiblePlies = 0;
};

inline void startToolGame(ToolGame& game)
{
    checkersInitialPosition(game.position);
    game.history.clear();
    game.reversiblePlies = 0;
}

inline void playToolMove(ToolGame& game, const CheckersMove& move)
{
    game.history.push_back(game.position.hash);
    game.reversiblePlies = checkersMakeMove(game.position, move) ? 0 : game.reversiblePlies + 1;
}

// True when the game has ended before the side to move plays: outcome is 1 when side 0 has won,
// -1 when side 1 has, 0 for a draw. The ply limit is the caller's loop.
inline bool toolGameOver(const ToolGame& game, int& outcome)
{
    CheckersMove moves[checkersMaxMoves];
    if (checkersGenerateMoves(game.position, moves, nullptr) == 0) {
        outcome = game.position.sideToMove == 0 ? -1 : 1;
        return true;
    }
    outcome = 0;
    if (game.reversiblePlies >= drawReversiblePlies) return true;
    const auto recent = std::min<std::ptrdiff_t>(game.reversiblePlies, static_cast<std::ptrdiff_t>(game.history.size()));
    // The third time the position stands.
    return std::count(game.history.end() - recent, game.history.end(), game.position.hash) >= 2;
}

// A search of the game's position; with fresh set, from empty tables, so that the result depends
// only on the position, the history and the limits.
inline SearchResult toolSearch(const ToolGame& game, const SearchLimits& limits, bool fresh)
{
    if (fresh) clearSearchTables();
    stopSearch = 0;
    SearchResult result;
    checkersThink(result, game.position, game.history.data(), static_cast<int>(game.history.size()),
                  game.reversiblePlies, limits);
    return result;
}
