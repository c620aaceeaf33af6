#include "shell/window_paint.h"

#include "core/shell_services.h"
#include "shell/draw/back_buffer.h"
#include "shell/draw/background_art.h"
#include "shell/draw/canvas.h"
#include "shell/draw/offscreen.h"
#include "shell/window_procedure.h"

void paintWindow(platform::NativeWindow* window)
{
    int width = 0;
    int height = 0;
    platform::nativeWindowSize(window, width, height);
    windowInvalid = 0;
    if (width < 1 || height < 1) return;
    const bool remade = ensureBackBuffer(width, height);
    canvasPlace = canvasPlacement(width, height);
    if (remade || sceneDirty || boardDirty) {
        paintInto(backBuffer.frame, [] {
            clearCanvas(backgroundPlainColour, 255);
            translateCanvas(canvasPlace.offsetX, canvasPlace.offsetY);
            scaleCanvas(canvasPlace.scale, canvasPlace.scale);
            drawWindowBackground();
        });
        sceneDirty = 0;
        boardDirty = 0;
    }
    platform::presentNativeWindow(window, backBuffer.frame);
}
