// The operations that change a running tournament: entering or clearing a result,
// withdrawing or reinstating a player or a team, deciding a tied team match and substituting a
// team member into a seat. Each checks the request against currentTourney, edits a copy,
// appends one undo-log entry and commits it; every refusal leaves currentTourney unchanged.
#pragma once

#include <cstdint>

#include "tournament/tourney_model.h"

enum class RecordStatus : std::int32_t {
    Recorded = 0,
    Unchanged = 1,     // the game already has that result
    StaleRevision = 2, // the caller saw an older revision of the game
    CommitRefused = 3,
    Invalid = 4,
};

// Enters result -1..5 (-1 clears) for a game. expectedRevision is the game revision the caller
// saw, or -1 to skip that check; a live game takes a result only when allowLive is set. A draw
// outside the group stage of an individual format is refused with the status line saying the
// knockout game needs a winner; a double forfeit is never entered.
RecordStatus recordResult(std::int32_t game, std::int32_t result, std::int64_t expectedRevision, bool allowLive);

// Open games of the player (or, in Duals, of the team) turn into forfeits; games with results
// stay as they are. For a started tournament: one without a log has nothing to undo.
bool togglePlayerWithdrawn(std::int32_t player);
bool toggleTeamWithdrawn(std::int32_t team);

// Decides a tied team match outside the group stage of Duals: -1 none, 0 side A, 1 side B.
bool setDualDecision(std::int32_t bout, std::int32_t decision);

// Duals: seats the next free member of the seat's team (side 0 the white seat, 1 the black
// seat) in a game without result that is not live; repeated calls cycle through the free
// members. Sets no status line.
bool substitutePlayer(std::int32_t game, int side);
