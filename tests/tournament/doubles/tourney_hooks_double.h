// Recording stand-ins for the journal and the Link host that the tournament calls up to:
// journalUpdate records the revision of every tournament it is given and answers from
// journalAnswers while it holds any, then with journalAccepts; publishTourney records
// currentTourney's revision; recoverFromJournal records its path and answers recoveryAccepts;
// the Link flags answer linkHosting and linkClient. resetTourneyHooks() puts all of it back;
// tests call it through installTourney.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <vector>

#include "tournament/tourney_hooks.h"

struct TourneyHookCalls {
    std::vector<std::uint32_t> journalled; // revisions handed to journalUpdate
    std::vector<std::uint32_t> published;  // currentTourney's revision at each publishTourney
    std::vector<std::filesystem::path> recovered; // paths handed to recoverFromJournal
};

extern TourneyHookCalls tourneyHookCalls;
extern std::deque<bool> journalAnswers;
extern bool journalAccepts;
extern bool recoveryAccepts;
extern bool linkHosting;
extern bool linkClient;

void resetTourneyHooks();
