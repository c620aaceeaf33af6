// The shell's data seams, defined once here beside their declarations: the program and the tests
// share one definition and one start value. The shell supplies only the functions.
#include "core/shell_services.h"

// Written by the shell: set when the main window exists, null again at shutdown.
WindowHandle mainWindow = nullptr;
// Set by every repaint request, cleared by the shell's paint; the first frame renders everything.
std::uint8_t sceneDirty = 1;
std::uint8_t boardDirty = 1;
// Written by the command dispatcher (game screens) and by newGame.
ScreenState screenState = ScreenState::Game;

// Written by the new-game and settings pages (game screens); motionLevel and reducedMotion also
// by the shell's settings file.
std::int32_t playAs = 0;
std::int32_t difficulty = 4;
std::uint8_t memeOpenings = 0;
std::int32_t motionLevel = 100;
std::uint8_t reducedMotion = 0;
std::int32_t volume = 60;
std::int32_t dialogueFrequency = 0;
std::uint8_t soundOff = 0;
