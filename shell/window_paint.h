// Paints the main window: for now the backdrop, scaled into the window with the canvas letterboxed.
#pragma once

#include "platform/window/native_window.h"

void paintWindow(platform::NativeWindow* window);
