// Up to four game controllers in fixed slots, read as one XInput-style state each: the button
// bits, the triggers 0..255 and the left stick with up positive. The slots belong to one polling
// thread; start and stop run on the UI thread, stop only after that thread has ended.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int padSlots = 4;

// Button bits of PadReading::buttons.
inline constexpr std::uint16_t padDpadUp = 0x0001;
inline constexpr std::uint16_t padDpadDown = 0x0002;
inline constexpr std::uint16_t padDpadLeft = 0x0004;
inline constexpr std::uint16_t padDpadRight = 0x0008;
inline constexpr std::uint16_t padStart = 0x0010;
inline constexpr std::uint16_t padBack = 0x0020;
inline constexpr std::uint16_t padLeftStick = 0x0040;
inline constexpr std::uint16_t padRightStick = 0x0080;
inline constexpr std::uint16_t padLeftShoulder = 0x0100;
inline constexpr std::uint16_t padRightShoulder = 0x0200;
inline constexpr std::uint16_t padA = 0x1000;
inline constexpr std::uint16_t padB = 0x2000;
inline constexpr std::uint16_t padX = 0x4000;
inline constexpr std::uint16_t padY = 0x8000;

struct PadReading {
    std::uint16_t buttons = 0;
    std::uint8_t leftTrigger = 0; // 0..255
    std::uint8_t rightTrigger = 0;
    std::int32_t leftX = 0; // -32768..32767, right positive
    std::int32_t leftY = 0; // -32767..32768, up positive
};

// Starts the controller library; false when the system has none (no failure: no pads).
bool startGameControllers();
// Closes every slot and the library.
void stopGameControllers();

// Polling thread: takes in what the controllers did since the last call.
void updateGameControllers();
// Polling thread: the state of the controller in the slot. An empty slot takes a newly plugged
// controller that no other slot holds; a slot whose controller went away is emptied. False when
// the slot holds none.
bool readGameController(int slot, PadReading& reading);
// Polling thread: both motors of the slot's controller at level 0..65535 for at most durationMs;
// level 0 stops them. Nothing for an empty slot or a controller without motors.
void rumbleGameController(int slot, std::uint16_t level, std::uint32_t durationMs);

} // namespace platform
