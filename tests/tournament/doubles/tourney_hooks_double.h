// Recording stand-ins for the journal and the Link host that the tournament calls up to:
// journalUpdate records the revision of every tournament it is given and answers from
// journalAnswers while it holds any, then with journalAccepts; publishTourney records
// currentTourney's revision. resetTourneyHooks() puts
// both back; tests call it through installTourney.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tournament/tourney_hooks.h"

struct TourneyHookCalls {
    std::vector<std::uint32_t> journalled; // revisions handed to journalUpdate
    std::vector<std::uint32_t> published;  // currentTourney's revision at each publishTourney
};

extern TourneyHookCalls tourneyHookCalls;
extern std::deque<bool> journalAnswers;
extern bool journalAccepts;

void resetTourneyHooks();
