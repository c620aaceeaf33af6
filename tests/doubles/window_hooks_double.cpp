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
std::int32_t linkClientRole() { return serviceReplies.linkClientRole; }

void pollDiscovery() { record("pollDiscovery"); }
void applyRemoteMoves() { record("applyRemoteMoves"); }
void shutdownLink() { record("shutdownLink"); }
void joinWithInvitation(const std::string& invitation) { record("join " + invitation); }

void gamepadRumble(std::int32_t pad, float strength, std::int32_t durationMs)
{
    serviceCalls.rumbles.push_back({pad, strength, durationMs});
}
std::int32_t linkGameFinalsLevel(std::int32_t) { return serviceReplies.linkGameFinalsLevel; }

void onKeyDown(int key) { record("onKeyDown " + std::to_string(key)); }
void onPadEvent(int pad, int button) { serviceCalls.padEvents.emplace_back(pad, button); }

void toggleFullscreen() { record("toggleFullscreen"); }
bool saveSettings()
{
    record("saveSettings");
    return serviceReplies.saveSettings;
}
std::int32_t resetKeyBindings(std::int32_t action)
{
    record("resetKeyBindings " + std::to_string(action));
    return serviceReplies.bindingConflict;
}
std::int32_t resetPadBinding(std::int32_t action)
{
    record("resetPadBinding " + std::to_string(action));
    return serviceReplies.bindingConflict;
}

void restoreDefaultBindings() { record("restoreDefaultBindings"); }
void loadSettings() { record("loadSettings"); }
void clearBoardThumbnails() { record("clearBoardThumbnails"); }
