// Before the start: whether the roster fits the format, the sentence the setup page shows, and
// the start itself, which lays out every stage at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tournament/tourney_model.h"

enum class SetupCode : std::int32_t {
    Ready = 0,
    TooFewPlayers = 1, // fewer than two active players
    GroupTooLarge = 2, // a group would hold more than 64 entrants, or the event more bouts than a file holds
    TooManyGroups = 3, // more groups than half the entrants
    TooFewTeams = 4,   // Duals with fewer than two teams
};

struct SetupCheck {
    std::int32_t players = 0;
    std::int32_t present = 0;
    std::int32_t withdrawnCount = 0;
    std::int32_t active = 0;     // present and not withdrawn
    std::int32_t teamCount = 0;  // Duals: teams that take part
    std::int32_t entrants = 0;   // activeEntrants
    std::int32_t groupsUsed = 0; // groups the start will use, with a group stage
    std::int32_t limit = 0;      // TooManyGroups: most groups allowed; GroupTooLarge: fewest groups needed
    std::int32_t needed = 0;     // TooManyGroups: entrants the chosen groups need
    SetupCode code = SetupCode::Ready;

    friend bool operator==(const SetupCheck&, const SetupCheck&) = default;
};

// Entrants that take part, in roster order: present players who have not withdrawn, or in
// Duals the teams still in that have at least one such player.
std::vector<std::int32_t> activeEntrants(const Tourney& tourney);

SetupCheck checkSetup(const Tourney& tourney);

std::u16string setupMessage(const SetupCheck& check);

// Builds every stage of a tournament that has not started; false (and tourneySetupStatus says
// why) when the roster does not fit. The caller resolves, assigns tables and publishes.
bool startTourney(Tourney& tourney);
