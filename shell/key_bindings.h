// Keys and pad buttons: the bound tables with their rebinding rule, the names the controls page
// shows, the focus that keys and pads walk over a page's buttons, the cursors they move on the
// board, and the window's full screen. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/gamepad.h" // the pad button ids
#include "shell/settings_file.h"

namespace platform {
struct NativeWindow;
}

// The bindings in force; the settings file and the controls page change them.
extern KeyTable keyBindings;
extern PadTable padBindings;

// KeyAction and PadAction numbers the dispatchers act on themselves.
inline constexpr std::int32_t fullscreenKeyAction = 13;
inline constexpr std::int32_t cancelKeyAction = 14;
inline constexpr std::int32_t selectKeyAction = 15;
inline constexpr std::int32_t clearArrowsKeyAction = 16;

void restoreDefaultBindings();
// The lowest action bound to the key in either slot, -1 none.
std::int32_t actionForKey(std::int32_t key);
// The highest action bound to the button, -1 none (a file may bind one button twice).
std::int32_t actionForPadButton(std::int32_t button);
// Binds the key to the slot unless another slot (the action's other slot too) holds it: then
// nothing changes and the lowest such action is returned; -1 when bound.
std::int32_t bindKey(std::int32_t action, std::int32_t slot, std::int32_t key);
// The same for a pad button: the lowest other action holding it, or -1 when bound.
std::int32_t bindPadButton(std::int32_t action, std::int32_t button);
// A key action's default keys again, slot by slot (a slot without a default is cleared); the
// action that holds one of them, -1 none.
std::int32_t resetKeyBindings(std::int32_t action);
// A pad action's default button again, or the action that holds it.
std::int32_t resetPadBinding(std::int32_t action);

std::u16string keyName(std::int32_t key);
std::u16string padButtonName(std::int32_t button);

// Focus and cursors: the command the keyboard and pad focus sits on (-1 none), the pad walking that
// focus over the game screen's buttons instead of its board cursor, and the board squares of the
// keyboard cursor and of each pad's cursor (-1 none).
extern std::int32_t focusedCommand;
extern std::uint8_t padFocusMode;
extern std::int32_t keyCursor;
extern std::array<std::int32_t, 4> padCursors;

// The command the focus moves to from focused in a direction (1 up, 2 down, 3 left, 4 right), over
// the hit regions of the last frame: the first region from no focus, the focus itself when no
// region lies that way, -1 when there are none.
std::int32_t focusNeighbour(std::int32_t focused, std::int32_t direction);

// The program's window, for full screen; null in a program without one.
extern platform::NativeWindow* programWindow;
extern std::uint8_t fullscreenOn;
// Full screen on or back; the window stays as it is when the window system refuses.
void toggleFullscreen();
