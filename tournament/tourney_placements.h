// The result of the event read off a resolved tournament: the champion and the final places.
#pragma once

#include <cstdint>
#include <vector>

#include "tournament/tourney_resolve.h"

struct Placement {
    std::int32_t place = 0; // from 1; entrants that share a place share its number
    std::int32_t entrant = -1;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// The winner of the deciding bout, or the leader of a sole complete group; -1 while the event
// goes on, and when the deciding bout is void (both finalists out), since no one won it.
std::int32_t championEntrant(const Tourney& tourney, const Resolved& resolved);
// Place 1 first; empty while there is no champion. Byes never take a place.
std::vector<Placement> finalPlacements(const Tourney& tourney, const Resolved& resolved);

// The event is over: its champion is known and no bout waits to be played (a third-place match
// can follow the final).
bool tourneyFinished(const Tourney& tourney, const Resolved& resolved);

// The same on currentTourney, resolved first.
std::int32_t championEntrant();
std::vector<Placement> finalPlacements();
bool tourneyFinished();
