// Resolution: from sources, seeds and results to the entrants that actually meet in every bout,
// every bout's outcome and the group rankings. It also makes the games of bouts whose entrants
// have just become known and re-pairs bouts whose entrants changed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tournament/tourney_model.h"

using EntrantPair = std::pair<std::int32_t, std::int32_t>; // side A, side B

// What follows from a Tourney at one revision.
struct Resolved {
    std::int64_t revision = -1;     // the tournament revision it was computed for; -1 forces a recompute
    std::int32_t firstConflict = -1; // first bout whose stored pairing would have to change although it has
                                     // a result, a decision or a live game; -1 none
    std::vector<EntrantPair> pairs;  // per bout: entrant, entrantUnknown or entrantBye
    std::vector<BoutOutcome> outcomes;
    std::vector<std::vector<std::int32_t>> groupRankings; // per group, in standings order
    std::vector<std::uint8_t> completedGroups;            // per group: no bout pending

    friend bool operator==(const Resolved&, const Resolved&) = default;
};

// Recomputes resolved from tourney, creating and detaching games on the way; deterministic.
// Returns the tournament's revision.
std::uint32_t resolve(Tourney& tourney, Resolved& resolved);

// The entrant a bout side takes from its source, given the outcomes of the earlier bouts.
std::int32_t boutEntrant(const Tourney& tourney, const Resolved& resolved, std::int32_t bout, int side);

// Needs the bout's pair in resolved.
BoutOutcome boutOutcome(const Tourney& tourney, const Resolved& resolved, std::int32_t bout);

// Stores the pairing and appends the bout's games; nothing when they would not fit maxGames.
void createBoutGames(Tourney& tourney, std::int32_t bout, std::int32_t entrantA, std::int32_t entrantB);

// Board points of sides A and B over a bout's games, absences included; `open` tells whether
// a game still waits for a result between two present players.
struct BoutBoardScore {
    float sideA = 0;
    float sideB = 0;
    bool open = false;
};
BoutBoardScore boutBoardScore(const Tourney& tourney, std::int32_t bout);

// Whether some bout pairs an entrant with itself. The stages a start lays out never do; sources
// from a hostile text can, and such a pairing would make games no reader accepts.
bool pairsAnEntrantWithItself(const Resolved& resolved);

// Winner and loser of a decided bout (outcome SideA or SideB); entrantUnknown otherwise.
std::int32_t boutWinner(const Resolved& resolved, std::int32_t bout);
std::int32_t boutLoser(const Resolved& resolved, std::int32_t bout);
