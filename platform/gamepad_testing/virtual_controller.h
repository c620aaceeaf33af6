// A game controller made in software: plugged in and pulled out by a test, its buttons, stick
// and triggers set by hand, and every motor request it receives recorded with its time. It
// needs the controller library started (startGameControllers). Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct VirtualController;

struct MotorRequest {
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    std::int64_t atMicros = 0; // monotonicMicros when it arrived
};

// Null when the controller library refuses one.
VirtualController* plugVirtualController(const std::string& name);
void unplugVirtualController(VirtualController* controller);

// bits: the button bits of PadReading, all set at once (the others released).
void setVirtualButtons(VirtualController* controller, std::uint16_t bits);
// The left stick, up positive, -32767..32767.
void setVirtualStick(VirtualController* controller, std::int32_t x, std::int32_t y);
// A trigger, 0..255.
void setVirtualTrigger(VirtualController* controller, bool left, std::uint8_t value);

// True once the controller library has taken in every value set so far: a poll since then has
// seen them.
bool virtualStateTaken(VirtualController* controller);

std::vector<MotorRequest> motorRequests(VirtualController* controller);

} // namespace platform
