// Engine play and analysis: the engine result of a job, once its position is known. Chess is
// searched by Stockfish, shogi by Fairy, checkers by the built-in search; requests for a weak
// level take the road of core/weak_levels.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/checkers_board.h"
#include "core/engine_jobs.h"
#include "core/engine_process.h"
#include "core/game_types.h"

// Analysis lines scoring more than this below the best line are not reported.
inline constexpr std::int32_t analysisLineWindow = 60;
// An engine result's score for a mate, from the side to move's view.
inline constexpr std::int32_t mateResultScore = 30000;
// Analysis line scores: a mate in n is this minus n.
inline constexpr std::int32_t mateLineScore = 100000;

// What a UCI info line says: its MultiPV number (1 when it names none), depth and score, a mate
// as +-30000 with its distance beside it. Numbers are held within +-1,000,000,000.
struct UciInfoLine {
    std::int32_t number = 1;
    std::int32_t depth = 0;
    bool scored = false;
    std::int32_t score = 0;
    bool mate = false;
    std::int32_t mateDistance = 0;
};

UciInfoLine readUciInfoLine(const std::vector<std::string>& words);
// The moves after the first " pv ".
std::vector<std::string> pvMovesOf(const std::string& line);

// Runs on the engine worker thread with the context the rules query of the same job just used,
// and the state it returned. Throws "validation" for a best move that is no legal move (chess,
// checkers), range errors for malformed engine lines, and the engine programs' failures.
EngineResult runEngineRequest(EngineContext& context, const EngineRequest& request, const PositionState& state);

// The text of the legal move of position whose captured set, from and to squares equal the
// packed move, with its path; empty when none does.
std::string checkersMoveTextOf(const CheckersPosition& position, std::uint64_t packed);

// The display text of a checkers search: the move, three blanks and the score from side 0's
// view in pawns ("11-15   +0.35").
std::string checkersLineText(const std::string& move, std::int32_t firstSideScore);

// A UCI search's answer read into a result: the best move from bestMoveLine, the score and
// depth of line 1, and the lines in display order (analysis: the best lines within the window
// unless searchMoves are given). The score is still the side to move's; finishEngineResult
// turns it.
EngineResult readSearchReply(const EngineRequest& request, const PositionState& state, const std::string& bestMoveLine,
                             const std::vector<std::string>& pvLines);

// The joke openings for chess play: the engine's move replaced by e4, Ke2, e5 or h5, Ke7.
// tickMs picks h5 over e5 when divisible by 3.
void applyJokeOpenings(EngineResult& result, const EngineRequest& request, const PositionState& state,
                       std::uint32_t tickMs);

// Every full-strength result: a best move that is no legal move becomes shogi's first legal
// move, else fails with "validation"; the score turns to side 0's view.
void finishEngineResult(EngineResult& result, const EngineRequest& request, const PositionState& state);
