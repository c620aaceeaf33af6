// The main window's back buffer, re-made whenever the client size changes.
#pragma once

#include "shell/draw/draw_state.h"

// Makes backBuffer width x height pixels. True when it had to be made again: then its pixels
// are clear, the scaled-image cache is empty and the glow points are stale, and the caller
// must render the whole scene. Sizes below 1 leave a buffer without pixels.
bool ensureBackBuffer(int width, int height);
