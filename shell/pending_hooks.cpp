// The program's stand-ins for what later parts of the program fill in; each does nothing or
// answers "no". Their data is defined in pending_hooks_state.cpp.
#include "shell/pending_hooks.h"

#include "core/shell_services.h"

void leaveSpectatorScreen() {}
void pickSpectatorGridBoard(int, int) {}
// No spectator display yet: the organiser stays in front instead of an empty screen.
void enterSpectatorScreen(std::int32_t)
{
    screenState = ScreenState::Tournament;
}
void toggleSecondScreen() {}


void applyRemoteMoves() {}
void shutdownLink() {}
void joinWithInvitation(const std::string&) {}

std::int32_t linkGameFinalsLevel(std::int32_t) { return 0; }

void clearBoardThumbnails() {}
