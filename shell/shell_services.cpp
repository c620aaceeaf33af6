// The shell's side of what the game logic needs: the window, its messages, repaint requests,
// sound, played by the sound player, and the pads' rumble.
#include "core/shell_services.h"

#include "core/text_util.h"
#include "platform/window/native_window.h"
#include "shell/gamepad.h"
#include "shell/sound/sound_player.h"
#include "shell/window_procedure.h"

void postWindowMessage(WindowHandle window, std::uint32_t message)
{
    // There is one window; a message for none is dropped, as for a destroyed window.
    if (window) platform::postNativeMessage(message);
}

void requestRepaint()
{
    sceneDirty = 1;
    boardDirty = 1;
    if (mainWindow) windowInvalid = 1;
}

void requestBoardRepaint()
{
    boardDirty = 1;
    if (mainWindow) windowInvalid = 1;
}

void playSound(SoundId sound)
{
    requestSound(soundPlayer, sound, volume, soundOff != 0, tickCount());
}

void gamepadRumble(std::int32_t pad, float strength, std::int32_t durationMs)
{
    gamepadRumble(gamepadState, pad, strength, durationMs);
}
