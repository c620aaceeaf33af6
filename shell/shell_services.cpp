// The shell's side of what the game logic needs: the window, its messages, repaint requests,
// the settings and sound.
#include "core/shell_services.h"

#include "platform/window/native_window.h"
#include "shell/window_procedure.h"

WindowHandle mainWindow = nullptr;
std::uint8_t sceneDirty = 1;
std::uint8_t boardDirty = 1;
ScreenState screenState = ScreenState::Game;

std::int32_t playAs = 0;
std::int32_t difficulty = 4;
std::uint8_t memeOpenings = 0;
std::int32_t motionLevel = 100;
std::uint8_t reducedMotion = 0;
std::int32_t volume = 60;
std::int32_t dialogueFrequency = 2;
std::uint8_t soundOff = 0;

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

// The synthesised sounds come with the sound thread; until then nothing is played.
void playSound(SoundId) {}
