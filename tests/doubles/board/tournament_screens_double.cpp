// What screens/tournament gives the rest of the program, as recording doubles: the command
// handler, the hand-off of tournament games, the leave dialog and its guards. Tests of the real
// tournament screens link screens/game (and with it screens/tournament) in their place.
#include "core/tournament_screen_services.h"
#include "shell/tournament_seams.h"
#include "tests/doubles/recording.h"

namespace {
void recordHook(std::string call)
{
    serviceCalls.hookCalls.push_back(std::move(call));
}
} // namespace

void tournamentTick() { recordHook("tournamentTick"); }
bool tournamentHasUnsavedChanges() { return serviceReplies.tournamentHasUnsavedChanges; }
void askBeforeQuitting() { recordHook("askBeforeQuitting"); }
void askBeforeOpeningTournament(const std::string& name) { recordHook("ask " + name); }
bool openTourneyFile(const std::string& name)
{
    recordHook("open " + name);
    return serviceReplies.openTourneyFile;
}
void closeTournamentJournal() { recordHook("closeTournamentJournal"); }
void returnToTournamentScreen() { recordHook("returnToTournamentScreen"); }
bool tournamentOpen() { return serviceReplies.tournamentOpen; }
bool tournamentUnfinished() { return serviceReplies.tournamentResumable; }
void drawLeaveTournamentDialog() { serviceCalls.painters.emplace_back("drawLeaveTournamentDialog"); }

// Only the switch itself: restarting the clock and the engine is the game session's work,
// which a test checks through its own state.
void setRunAiMatches(bool on)
{
    serviceCalls.runAiMatchesSwitches.push_back(on);
    runAiMatches = on ? 1 : 0;
    if (on) aiMoveWaiting = 0;
}

void runTournamentCommand(std::int32_t localCommand)
{
    serviceCalls.tournamentCommands.push_back(localCommand);
}
