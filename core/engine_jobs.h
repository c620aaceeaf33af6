// Engine jobs: the request the UI thread hands to the engine worker, the results that come
// back, and the process-wide job ids by which newer work cancels older work.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"

struct EngineRequest {
    std::int32_t kind = 0;         // GameKind
    std::int32_t id = 0;           // 0 is never served
    std::int32_t movetimeMs = 800;
    std::int32_t engineSide = 1;
    std::int32_t skillLevel = 20;  // UCI Skill Level at full strength
    std::int32_t weakLevel = 4;    // 0..3 weak levels, 4 full strength
    std::uint32_t seed = 0;        // 0 derives one
    std::vector<std::string> moves;       // move ids from the start position
    std::vector<std::string> searchMoves; // moves the search is restricted to
    std::string startText;                // empty for the standard start
    std::uint8_t enginePlays = 0;  // the engine plays a move for engineSide
    std::uint8_t analysis = 0;
    std::uint8_t memeOpenings = 0;
    std::uint8_t analysisOnly = 0; // post no position result, only the engine result
    std::int32_t lines = 4;        // analysis lines wanted
};

enum EngineResultKind : std::int32_t {
    engineResultFailure = -1,
    engineResultPosition = 0,
    engineResultEngine = 1,
};

struct EngineResult {
    std::int32_t id = 0;
    std::int32_t kind = engineResultFailure;
    std::int32_t score = 0; // centipawns from side 0's view, +-30000 for a mate
    PositionState positionState; // a failure keeps the empty 81-cell board
    std::string bestMove;
    std::vector<std::string> lineTexts;
    std::vector<std::string> lineMoves;
    std::vector<std::int32_t> lineScores; // side to move's view; a mate in n is 100000 - n
    std::vector<std::string> lineReplies; // each line's second move; a move check's as the move list writes it
    std::int32_t depth = 0;
};

// The newest job id issued, with or without a request; -1 at shutdown. Written only by the
// UI thread, always with an exchange; read anywhere without a lock.
extern std::atomic<std::int32_t> currentJob;
// The id of the last request issued; UI thread only.
extern std::int32_t jobCounter;
// The id of the job this thread serves; 0 on threads that serve none (their reads never go stale).
extern thread_local std::int32_t threadJobId;
// Read by the checkers search; set when its job has gone stale.
extern std::atomic<std::uint8_t> stopSearch;

// This thread serves a job that is no longer the newest.
bool jobIsStale();

// For the checkers search's periodic check: flags stopSearch when the job is stale and
// returns the millisecond tick count.
std::uint64_t searchTickMs();
