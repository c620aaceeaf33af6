// The window's hooks into parts still to come, as the window sees them.
#include "core/live_game.h"
#include "shell/gamepad.h"
#include "shell/pending_hooks.h"
#include "tests/doubles/recording.h"

namespace {
void record(std::string call)
{
    serviceCalls.hookCalls.push_back(std::move(call));
}
} // namespace

void leaveSpectatorScreen() { record("leaveSpectatorScreen"); }
void pickSpectatorGridBoard(int, int) { record("pickSpectatorGridBoard"); }
void enterSpectatorScreen(std::int32_t page) { record("enterSpectatorScreen " + std::to_string(page)); }
void toggleSecondScreen() { record("toggleSecondScreen"); }

void applyRemoteMoves() { record("applyRemoteMoves"); }
void shutdownLink() { record("shutdownLink"); }
void joinWithInvitation(const std::string& invitation) { record("join " + invitation); }

void gamepadRumble(std::int32_t pad, float strength, std::int32_t durationMs)
{
    serviceCalls.rumbles.push_back({pad, strength, durationMs});
}
std::int32_t linkGameFinalsLevel(std::int32_t) { return serviceReplies.linkGameFinalsLevel; }

void clearBoardThumbnails() { record("clearBoardThumbnails"); }
