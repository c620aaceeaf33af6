// The one top-level window of the program and its event stream, as plain events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/pixel_image.h"

namespace platform {

struct NativeWindow;

enum class WindowEventKind : std::int32_t {
    None = 0,
    Quit,        // the process is asked to end (signal or last window gone)
    Close,       // the window's close button
    Resized,
    Exposed,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    KeyDown,
    TextInput,   // text typed or committed by an input method (UTF-8)
    TextEditing, // an input method's composition: its text (empty when it ends) and cursor
    FileDropped,
    Posted,      // a message posted with postNativeMessage
    Minimized,
    Restored,
};

// Modifier keys held during a mouse or key event.
inline constexpr std::uint32_t modifierShift = 1;
inline constexpr std::uint32_t modifierCtrl = 2;
inline constexpr std::uint32_t modifierAlt = 4;

// The keys a text box acts on, whatever the keyboard's layout; None for every other key.
enum class EditKey : std::int32_t {
    None = 0, Left, Right, Up, Down, Home, End, PageUp, PageDown, Backspace, Delete, Insert, Enter, Escape, Tab,
    A, C, V, X,
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::None;
    std::int32_t x = 0;        // pointer in window pixels
    std::int32_t y = 0;
    std::int32_t button = 0;   // 1 left, 2 middle, 3 right
    std::int32_t clicks = 0;   // press count from the system
    std::int32_t wheel = 0;
    std::int32_t key = 0;      // KeyDown: the virtual-key code (platform/window/virtual_keys.h), 0 none
    EditKey editKey = EditKey::None; // KeyDown
    std::uint32_t modifiers = 0; // mouse and key events: modifierShift | modifierCtrl | modifierAlt
    std::int32_t compositionCursor = 0; // TextEditing: the cursor in the composition, in characters
    std::uint32_t message = 0; // Posted, with its two parameters
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    std::string text;          // TextInput, TextEditing and FileDropped (UTF-8)
};

// Starts the video and event subsystems and reserves the posted-message event. Throws "window".
void startWindowSystem();
void stopWindowSystem();

// The usable area of the primary display; false when it is not known.
bool primaryWorkArea(int& width, int& height);

// Throws "window" when the window cannot be made. It stays hidden until showNativeWindow, so
// that it can appear with its first frame.
NativeWindow* openNativeWindow(const std::string& title, int width, int height, const PixelImage* icon);
void showNativeWindow(NativeWindow* window);
void closeNativeWindow(NativeWindow* window);

// Puts a key press (a virtual key, platform/window/virtual_keys.h, with modifierShift ...) into the
// event stream as if it had been typed; false for a key the window system has no code for.
bool injectKeyPress(std::int32_t virtualKey, std::uint32_t modifiers = 0);

// Any thread; never blocks.
void postNativeMessage(std::uint32_t message, std::int64_t wParam = 0, std::int64_t lParam = 0);

// Waits up to timeoutMs (0: only looks) for the next event; false when none came.
bool waitWindowEvent(WindowEvent& event, int timeoutMs);

// The drawable size in pixels.
void nativeWindowSize(NativeWindow* window, int& width, int& height);
// Copies the image (premultiplied B,G,R,A) to the window's top left corner and shows it.
void presentNativeWindow(NativeWindow* window, const PixelImage& image);
// Shows only the rectangle (x, y, width, height) of the image, at the same place in the window.
void presentNativeWindowRect(NativeWindow* window, const PixelImage& image, int x, int y, int width, int height);

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};
// Shows only these rectangles of the image, each at the same place in the window, in one update.
void presentNativeWindowRects(NativeWindow* window, const PixelImage& image, const std::vector<WindowRect>& rects);

void setMouseCapture(bool on);

// Fills the window's screen without a frame, or gives it back its frame and the place it had;
// false (the window unchanged) when the window system refuses or there is no window.
bool setNativeWindowFullscreen(NativeWindow* window, bool on);

// Text input and input-method composition: off until a text box asks for it. The rectangle is the
// box in window pixels, where the input method places its candidate window.
void startTextInput(int x, int y, int width, int height);
void stopTextInput();

bool setClipboardText(const std::string& text);
std::string clipboardText();

} // namespace platform
