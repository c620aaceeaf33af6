#include "tests/doubles/recording.h"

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

void runLinkTabCommand(CommandId command)
{
    serviceCalls.linkTabCommands.push_back(command);
}
