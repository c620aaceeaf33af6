// The weak difficulty levels: a short search scores a set of candidate moves, then the move is
// drawn at random with weights that fall with the distance from the best score, and now and then
// a completely random legal move is played. The same seed, candidates and scores give the same move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine_jobs.h"
#include "core/engine_process.h"
#include "core/game_types.h"

inline constexpr std::int32_t weakLevelCount = 4; // 0 the weakest; 4 is full strength

struct WeakCandidate {
    std::string id;
    std::int32_t score = 0; // the mover's view: larger is better for the side to move
};

struct WeakLevelSettings {
    double blunderChance;
    double temperature;
    std::int32_t uciDepth;
    std::int32_t uciLines;
    std::int32_t checkersDepth;
    std::uint64_t checkersNodes;
};

inline constexpr WeakLevelSettings weakLevels[weakLevelCount] = {
    {0.07, 260, 1, 14, 2, 20000},
    {0.025, 120, 2, 12, 4, 80000},
    {0.008, 50, 3, 10, 7, 320000},
    {0.0, 18, 5, 8, 10, 1280000},
};

// Each checkers candidate's search ends after this long.
inline constexpr std::uint32_t weakCheckersSearchMs = 150;

// The level's settings; a level outside 0..3 reads as the nearest one.
const WeakLevelSettings& weakLevelSettings(std::int32_t level);

// The temperature of a level in a game: shogi scores run wider, checkers scores narrower.
double weakTemperature(GameKind kind, std::int32_t level);

// Each candidate's weight: exp(-min(best - score, 4000) / temperature).
std::vector<double> weakCandidateWeights(const std::vector<WeakCandidate>& candidates, double temperature);

// The move a weak level plays: usually a candidate drawn by weight, at the level's blunder chance
// any legal move. Candidates that are no legal move of the state are ignored. The state must
// have a legal move.
std::string pickWeakMove(const EngineRequest& request, const PositionState& state,
                         std::vector<WeakCandidate> candidates);

// The candidates of a UCI engine's multi-line search at a fixed depth, by ascending line number.
std::vector<WeakCandidate> readWeakCandidates(const std::vector<std::string>& pvLines);

// The weak road of runEngineRequest: gathers the candidates with the level's short searches,
// picks one and reports it as the engine's move.
EngineResult runWeakRequest(EngineContext& context, const EngineRequest& request, const PositionState& state);
