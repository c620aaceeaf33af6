#include "platform/window/virtual_keys.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace platform {

namespace {
// Keys whose virtual-key number is not their character; letters, digits and function keys follow
// their own ranges below.
constexpr std::array<std::pair<SDL_Keycode, std::int32_t>, 56> keyTable{{
    {SDLK_BACKSPACE, vk::Backspace}, {SDLK_TAB, vk::Tab}, {SDLK_RETURN, vk::Enter}, {SDLK_KP_ENTER, vk::Enter},
    {SDLK_LSHIFT, vk::Shift}, {SDLK_RSHIFT, vk::Shift}, {SDLK_LCTRL, vk::Control}, {SDLK_RCTRL, vk::Control},
    {SDLK_LALT, vk::Alt}, {SDLK_RALT, vk::Alt}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, vk::Escape}, {SDLK_SPACE, vk::Space}, {SDLK_PAGEUP, vk::PageUp}, {SDLK_PAGEDOWN, vk::PageDown},
    {SDLK_END, vk::End}, {SDLK_HOME, vk::Home}, {SDLK_LEFT, vk::Left}, {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right}, {SDLK_DOWN, vk::Down}, {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, vk::Insert},
    {SDLK_DELETE, vk::Delete}, {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_0, 0x60}, {SDLK_KP_1, 0x61}, {SDLK_KP_2, 0x62}, {SDLK_KP_3, 0x63},
    {SDLK_KP_4, 0x64}, {SDLK_KP_5, 0x65}, {SDLK_KP_6, 0x66}, {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68}, {SDLK_KP_9, 0x69}, {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F}, {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91}, {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
}};

constexpr SDL_Keycode functionKeys[24] = {
    SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,  SDLK_F7,  SDLK_F8,
    SDLK_F9,  SDLK_F10, SDLK_F11, SDLK_F12, SDLK_F13, SDLK_F14, SDLK_F15, SDLK_F16,
    SDLK_F17, SDLK_F18, SDLK_F19, SDLK_F20, SDLK_F21, SDLK_F22, SDLK_F23, SDLK_F24,
};
} // namespace

std::int32_t virtualKeyOf(std::int32_t systemKey)
{
    if (systemKey >= SDLK_a && systemKey <= SDLK_z) return vk::LetterA + (systemKey - SDLK_a);
    if (systemKey >= SDLK_0 && systemKey <= SDLK_9) return vk::Digit0 + (systemKey - SDLK_0);
    for (int i = 0; i < 24; ++i)
        if (functionKeys[i] == systemKey) return vk::F1 + i;
    for (const auto& [system, virtualKey] : keyTable)
        if (system == systemKey) return virtualKey;
    return 0;
}

std::int32_t systemKeyOf(std::int32_t virtualKey)
{
    if (virtualKey >= vk::LetterA && virtualKey <= vk::LetterA + 25) return SDLK_a + (virtualKey - vk::LetterA);
    if (virtualKey >= vk::Digit0 && virtualKey <= vk::Digit0 + 9) return SDLK_0 + (virtualKey - vk::Digit0);
    if (virtualKey >= vk::F1 && virtualKey <= vk::F24) return functionKeys[virtualKey - vk::F1];
    for (const auto& [system, code] : keyTable)
        if (code == virtualKey) return system;
    return 0;
}

std::string systemKeyName(std::int32_t virtualKey)
{
    const std::int32_t key = systemKeyOf(virtualKey);
    if (key == 0) return {};
    const char* name = SDL_GetKeyName(key);
    return name ? std::string(name) : std::string();
}

} // namespace platform
