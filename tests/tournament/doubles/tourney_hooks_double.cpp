#include "tests/tournament/doubles/tourney_hooks_double.h"

#include "tournament/tourney_state.h"

TourneyHookCalls tourneyHookCalls;
std::deque<bool> journalAnswers;
bool journalAccepts = true;
bool recoveryAccepts = false;
bool linkHosting = false;
bool linkClient = false;

void resetTourneyHooks()
{
    tourneyHookCalls = {};
    journalAnswers.clear();
    journalAccepts = true;
    recoveryAccepts = false;
    linkHosting = false;
    linkClient = false;
}

bool journalUpdate(const Tourney& tourney)
{
    tourneyHookCalls.journalled.push_back(tourney.revision);
    if (journalAnswers.empty()) return journalAccepts;
    const bool answer = journalAnswers.front();
    journalAnswers.pop_front();
    return answer;
}

void publishTourney()
{
    tourneyHookCalls.published.push_back(currentTourney.revision);
}

bool isLinkHosting()
{
    return linkHosting;
}

bool isLinkClient()
{
    return linkClient;
}

bool recoverFromJournal(const std::filesystem::path& path)
{
    tourneyHookCalls.recovered.push_back(path);
    return recoveryAccepts;
}
