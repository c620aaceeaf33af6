#include "tests/tournament/doubles/tourney_hooks_double.h"

#include "tournament/tourney_state.h"

TourneyHookCalls tourneyHookCalls;
std::deque<bool> journalAnswers;
bool journalAccepts = true;

void resetTourneyHooks()
{
    tourneyHookCalls = {};
    journalAnswers.clear();
    journalAccepts = true;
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
