// Paints the main window. The scene is rendered into the back buffer's composite only when a
// dirty flag asks for it (the board alone when only the board changed); every paint copies the
// composite to the shown frame and draws the layers that move every frame over it. Selecting a
// piece on an idle board renders nothing: its highlight is drawn straight onto the copy.
#pragma once

#include "platform/window/native_window.h"

// What a paint leaves to be shown, in client pixels.
enum class FrameArea { Nothing, Board, Whole };
struct FrameUpdate {
    FrameArea area = FrameArea::Nothing;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The board shows nothing that moves or waits: only a selection can change on it.
bool boardIdle();
// Renders what the dirty flags ask for into backBuffer and composes backBuffer.frame for a
// client of that size; nothing for a size below 1.
FrameUpdate composeFrame(int width, int height);
// Composes a frame and presents what it changed on the window.
void paintWindow(platform::NativeWindow* window);
// The start-up's first paint: the frame is composed while the window is hidden, then the window
// appears with it.
void showWindowWithFirstFrame(platform::NativeWindow* window);
