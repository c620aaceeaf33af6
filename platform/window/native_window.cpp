#include "platform/window/native_window.h"

#include <SDL.h>

#include "platform/window/display_loss.h"
#include "platform/window/virtual_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {
Uint32 postedEventType = static_cast<Uint32>(-1);
// Within one drop only the first file counts.
bool dropFileTaken = false;

int sdlButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_RIGHT: return 3;
    default: return 0;
    }
}

std::uint32_t modifiers(Uint16 held)
{
    return ((held & KMOD_SHIFT) ? modifierShift : 0u) | ((held & KMOD_CTRL) ? modifierCtrl : 0u) |
           ((held & KMOD_ALT) ? modifierAlt : 0u);
}

EditKey editKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT: return EditKey::Left;
    case SDLK_RIGHT: return EditKey::Right;
    case SDLK_UP: return EditKey::Up;
    case SDLK_DOWN: return EditKey::Down;
    case SDLK_HOME: return EditKey::Home;
    case SDLK_END: return EditKey::End;
    case SDLK_PAGEUP: return EditKey::PageUp;
    case SDLK_PAGEDOWN: return EditKey::PageDown;
    case SDLK_BACKSPACE: return EditKey::Backspace;
    case SDLK_DELETE: return EditKey::Delete;
    case SDLK_INSERT: return EditKey::Insert;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return EditKey::Enter;
    case SDLK_ESCAPE: return EditKey::Escape;
    case SDLK_TAB: return EditKey::Tab;
    case SDLK_a: return EditKey::A;
    case SDLK_c: return EditKey::C;
    case SDLK_v: return EditKey::V;
    case SDLK_x: return EditKey::X;
    default: return EditKey::None;
    }
}

// False for the SDL events the program has no use for.
bool translate(const SDL_Event& in, WindowEvent& out)
{
    out = WindowEvent{};
    if (in.type == postedEventType) {
        out.kind = WindowEventKind::Posted;
        out.message = static_cast<std::uint32_t>(in.user.code);
        out.wParam = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(in.user.data1));
        out.lParam = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(in.user.data2));
        return true;
    }
    switch (in.type) {
    case SDL_QUIT: out.kind = WindowEventKind::Quit; return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEventKind::Close; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.kind = WindowEventKind::Resized; return true;
        case SDL_WINDOWEVENT_EXPOSED: out.kind = WindowEventKind::Exposed; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = WindowEventKind::Minimized; return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: out.kind = WindowEventKind::Restored; return true;
        default: return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.kind = in.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::MouseDown : WindowEventKind::MouseUp;
        out.x = in.button.x;
        out.y = in.button.y;
        out.button = sdlButton(in.button.button);
        out.clicks = in.button.clicks;
        out.modifiers = modifiers(SDL_GetModState());
        return out.button != 0;
    case SDL_MOUSEMOTION:
        out.kind = WindowEventKind::MouseMove;
        out.x = in.motion.x;
        out.y = in.motion.y;
        out.modifiers = modifiers(SDL_GetModState());
        return true;
    case SDL_MOUSEWHEEL:
        out.kind = WindowEventKind::MouseWheel;
        out.wheel = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -in.wheel.y : in.wheel.y;
        SDL_GetMouseState(&out.x, &out.y);
        return true;
    case SDL_KEYDOWN:
        out.kind = WindowEventKind::KeyDown;
        out.key = virtualKeyOf(in.key.keysym.sym);
        out.editKey = editKey(in.key.keysym.sym);
        out.modifiers = modifiers(in.key.keysym.mod);
        return true;
    case SDL_TEXTINPUT:
        out.kind = WindowEventKind::TextInput;
        out.text = in.text.text;
        return true;
    case SDL_TEXTEDITING:
        out.kind = WindowEventKind::TextEditing;
        out.text = in.edit.text;
        out.compositionCursor = in.edit.start;
        return true;
    case SDL_TEXTEDITING_EXT: // a composition too long for the fixed event
        out.kind = WindowEventKind::TextEditing;
        if (in.editExt.text) {
            out.text = in.editExt.text;
            SDL_free(in.editExt.text);
        }
        out.compositionCursor = in.editExt.start;
        return true;
    case SDL_DROPBEGIN:
        dropFileTaken = false;
        return false;
    case SDL_DROPCOMPLETE:
        dropFileTaken = false;
        return false;
    case SDL_DROPFILE: {
        const bool first = !dropFileTaken;
        dropFileTaken = true;
        if (in.drop.file) {
            if (first) out.text = in.drop.file;
            SDL_free(in.drop.file);
        }
        out.kind = WindowEventKind::FileDropped;
        return first;
    }
    default: return false;
    }
}
} // namespace

void startWindowSystem()
{
    // Long compositions (a CJK sentence) arrive whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error("window");
    postedEventType = SDL_RegisterEvents(1);
    if (postedEventType == static_cast<Uint32>(-1)) {
        SDL_Quit();
        throw std::runtime_error("window");
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // SDL starts with text input on; keys go to the board until a text box opens.
    SDL_StopTextInput();
    // On X the window surface goes straight to the server. SDL's default, a texture behind the
    // surface, makes a second window on first use and redraws all of it for every update, which a
    // software renderer does on our own cores.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    watchForDisplayLoss();
}

void stopWindowSystem()
{
    SDL_Quit();
    postedEventType = static_cast<Uint32>(-1);
}

bool primaryWorkArea(int& width, int& height)
{
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w < 1 || area.h < 1) return false;
    width = area.w;
    height = area.h;
    return true;
}

NativeWindow* openNativeWindow(const std::string& title, int width, int height, const PixelImage* icon)
{
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) throw std::runtime_error("window");
    // Below this the scaled canvas gets too small to read or hit.
    constexpr int minimumWidth = 560;
    constexpr int minimumHeight = 420;
    SDL_SetWindowMinimumSize(window, minimumWidth, minimumHeight);
    if (icon && icon->width > 0 && icon->height > 0) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(icon->pixels.data()), icon->width, icon->height, 32, icon->width * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
    }
    // The surface frames are copied to is made and written once while the window is still hidden,
    // so that the first present waits neither for it nor for its fresh pages.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) SDL_FillRect(surface, nullptr, 0);
    return reinterpret_cast<NativeWindow*>(window);
}

void showNativeWindow(NativeWindow* window)
{
    if (window) SDL_ShowWindow(reinterpret_cast<SDL_Window*>(window));
}

void closeNativeWindow(NativeWindow* window)
{
    if (window) SDL_DestroyWindow(reinterpret_cast<SDL_Window*>(window));
}

bool injectKeyPress(std::int32_t virtualKey, std::uint32_t held)
{
    const std::int32_t key = systemKeyOf(virtualKey);
    if (key == 0) return false;
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = static_cast<Uint16>(((held & modifierShift) ? KMOD_LSHIFT : 0) |
                                               ((held & modifierCtrl) ? KMOD_LCTRL : 0) | ((held & modifierAlt) ? KMOD_LALT : 0));
    return SDL_PushEvent(&event) == 1;
}

void postNativeMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
{
    // Pushing an event wakes the waiting thread through the display's connection.
    if (postedEventType == static_cast<Uint32>(-1) || displayLost()) return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = postedEventType;
    event.user.code = static_cast<Sint32>(message);
    event.user.data1 = reinterpret_cast<void*>(static_cast<std::intptr_t>(wParam));
    event.user.data2 = reinterpret_cast<void*>(static_cast<std::intptr_t>(lParam));
    SDL_PushEvent(&event);
}

bool waitWindowEvent(WindowEvent& event, int timeoutMs)
{
    SDL_Event in;
    // Events of no interest do not end the wait early for the caller's timers to matter:
    // the caller simply loops and recomputes its timeout.
    const int got = timeoutMs > 0 ? SDL_WaitEventTimeout(&in, timeoutMs) : SDL_PollEvent(&in);
    if (!got) return false;
    if (translate(in, event)) return true;
    event = WindowEvent{};
    return true;
}

void nativeWindowSize(NativeWindow* window, int& width, int& height)
{
    width = height = 0;
    if (window) SDL_GetWindowSize(reinterpret_cast<SDL_Window*>(window), &width, &height);
}

namespace {
// Copies the areas of the image (all of it for none) to the same places on the window's surface;
// false when the window has no surface.
bool blitToWindow(SDL_Window* window, const PixelImage& image, const SDL_Rect* areas, int count)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    // A window without alpha keeps only the colour, so where its rows are laid out as the image's
    // they are copied straight, without SDL converting or clipping each area.
    const bool same = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->w == image.width &&
                      surface->h == image.height && surface->pixels && !SDL_MUSTLOCK(surface);
    if (same) {
        const SDL_Rect whole{0, 0, image.width, image.height};
        for (int i = 0; i < (areas ? count : 1); ++i) {
            SDL_Rect area;
            if (!SDL_IntersectRect(areas ? &areas[i] : &whole, &whole, &area)) continue;
            for (int row = area.y; row < area.y + area.h; ++row) {
                const std::uint32_t* from = image.pixels.data() + static_cast<std::size_t>(row) * image.width + area.x;
                auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                            static_cast<std::size_t>(row) * surface->pitch) +
                           area.x;
                std::memcpy(to, from, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
            }
        }
        return true;
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()),
                                                             image.width, image.height, 32, image.width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (source) {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        if (!areas) SDL_BlitSurface(source, nullptr, surface, nullptr);
        for (int i = 0; areas && i < count; ++i) {
            SDL_Rect target = areas[i];
            SDL_BlitSurface(source, &areas[i], surface, &target);
        }
        SDL_FreeSurface(source);
    }
    return true;
}
} // namespace

void presentNativeWindow(NativeWindow* window, const PixelImage& image)
{
    if (!window) return;
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window);
    if (blitToWindow(sdlWindow, image, nullptr, 0)) SDL_UpdateWindowSurface(sdlWindow);
}

void presentNativeWindowRect(NativeWindow* window, const PixelImage& image, int x, int y, int width, int height)
{
    presentNativeWindowRects(window, image, {WindowRect{x, y, width, height}});
}

void presentNativeWindowRects(NativeWindow* window, const PixelImage& image, const std::vector<WindowRect>& rects)
{
    if (!window) return;
    std::vector<SDL_Rect> areas;
    areas.reserve(rects.size());
    for (const WindowRect& rect : rects) {
        if (rect.width >= 1 && rect.height >= 1) areas.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    if (areas.empty()) return;
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window);
    const int count = static_cast<int>(areas.size());
    if (blitToWindow(sdlWindow, image, areas.data(), count)) SDL_UpdateWindowSurfaceRects(sdlWindow, areas.data(), count);
}

void setMouseCapture(bool on)
{
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool setNativeWindowFullscreen(NativeWindow* window, bool on)
{
    if (window == nullptr) return false;
    // The desktop's own mode: no mode switch, and SDL keeps the window's place for the way back.
    return SDL_SetWindowFullscreen(reinterpret_cast<SDL_Window*>(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void startTextInput(int x, int y, int width, int height)
{
    SDL_Rect area{x, y, width, height};
    SDL_SetTextInputRect(&area);
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void stopTextInput()
{
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

bool setClipboardText(const std::string& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string clipboardText()
{
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

} // namespace platform
