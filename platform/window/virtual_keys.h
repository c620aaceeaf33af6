// Key codes as the program stores and binds them: the virtual-key numbers of the settings file,
// whatever the window system calls its keys. The window turns its key presses into these.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

namespace vk {
inline constexpr std::int32_t Backspace = 0x08;
inline constexpr std::int32_t Tab = 0x09;
inline constexpr std::int32_t Enter = 0x0D;
inline constexpr std::int32_t Shift = 0x10;
inline constexpr std::int32_t Control = 0x11;
inline constexpr std::int32_t Alt = 0x12;
inline constexpr std::int32_t Escape = 0x1B;
inline constexpr std::int32_t Space = 0x20;
inline constexpr std::int32_t PageUp = 0x21;
inline constexpr std::int32_t PageDown = 0x22;
inline constexpr std::int32_t End = 0x23;
inline constexpr std::int32_t Home = 0x24;
inline constexpr std::int32_t Left = 0x25;
inline constexpr std::int32_t Up = 0x26;
inline constexpr std::int32_t Right = 0x27;
inline constexpr std::int32_t Down = 0x28;
inline constexpr std::int32_t Insert = 0x2D;
inline constexpr std::int32_t Delete = 0x2E;
inline constexpr std::int32_t Digit0 = 0x30; // '0'..'9' are 0x30..0x39
inline constexpr std::int32_t LetterA = 0x41; // 'A'..'Z' are 0x41..0x5A
inline constexpr std::int32_t F1 = 0x70;     // F1..F24 are 0x70..0x87
inline constexpr std::int32_t F11 = 0x7A;
inline constexpr std::int32_t F24 = 0x87;
} // namespace vk

// The virtual-key code of a key of the window system (an SDL key code), 0 for a key without one.
std::int32_t virtualKeyOf(std::int32_t systemKey);
// The window system's key code for a virtual key, 0 when none maps to it.
std::int32_t systemKeyOf(std::int32_t virtualKey);
// The system's name of the key (UTF-8, "Scroll Lock"), empty when it has none.
std::string systemKeyName(std::int32_t virtualKey);

} // namespace platform
