// What a person does to the text-entry box, as window events on SDL's dummy driver: keys, typed
// and composed text, the window's loop that hands posted messages on, and the prompt painted
// offscreen so that the box knows its field and the prompt's buttons are the frame's hit regions.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/draw/pixel_image.h"
#include "platform/window/native_window.h"
#include "shell/draw/canvas.h"
#include "shell/text_entry_prompt.h"
#include "shell/window_procedure.h"

// SDL's dummy drivers: posted messages and the clipboard work without a display.
inline void startDummyWindowSystem()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::startWindowSystem();
}

// The window's loop: every event waiting, handed on as the main loop does.
inline void pumpWindowEvents()
{
    platform::WindowEvent event;
    while (platform::waitWindowEvent(event, 0)) handleWindowEvent(event, 0);
}

inline void pressKey(platform::EditKey key, std::uint32_t modifiers = 0)
{
    platform::WindowEvent event;
    event.kind = platform::WindowEventKind::KeyDown;
    event.editKey = key;
    event.modifiers = modifiers;
    handleWindowEvent(event, 0);
    pumpWindowEvents();
}

// Typed (TextInput) or composed (TextEditing, with its cursor in characters) text.
inline void sendText(const std::string& utf8, platform::WindowEventKind kind = platform::WindowEventKind::TextInput,
                     int cursor = 0)
{
    platform::WindowEvent event;
    event.kind = kind;
    event.text = utf8;
    event.compositionCursor = cursor;
    handleWindowEvent(event, 0);
}

inline platform::PixelImage paintTextEntryPrompt()
{
    platform::PixelImage image = platform::makePixelImage(1260, 810);
    Canvas canvas = openCanvas(image);
    currentCanvas = &canvas;
    drawTextEntryPrompt();
    currentCanvas = nullptr;
    platform::flushDrawContext(canvas.context);
    return image;
}
