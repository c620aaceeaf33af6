// Up to four game controllers: a thread polls them and turns their state into pad events posted
// to the main window (handled there by onPadEvent), and drives their rumble motors from the
// requests of the move feedback. Nothing else depends on a pad being there.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "core/shell_services.h"
#include "platform/gamepad/game_controllers.h"

// The pad events of gamepadMessage (low 8 bits of its lParam; wParam the pad 0..3): the four
// directions, the buttons A .. RS (5 .. 16), then a pad's arrival and departure.
inline constexpr std::int32_t padUp = 1;
inline constexpr std::int32_t padDown = 2;
inline constexpr std::int32_t padLeft = 3;
inline constexpr std::int32_t padRight = 4;
inline constexpr std::int32_t padButtonA = 5;
inline constexpr std::int32_t padLeftTriggerEvent = 11;
inline constexpr std::int32_t padRightTriggerEvent = 12;
inline constexpr std::int32_t padConnectedEvent = 17;
inline constexpr std::int32_t padDisconnectedEvent = 18;

// The pad's settings, changed on the UI thread only (the controls page and the settings file).
extern std::int32_t stickDeadZone;    // percent
extern std::int32_t stickRepeatDelay; // ms
extern std::int32_t stickRepeatSpeed; // ms
extern std::uint8_t vibrationOn;
inline constexpr std::int32_t defaultStickDeadZone = 24;
inline constexpr std::int32_t defaultStickRepeatDelay = 190;
inline constexpr std::int32_t defaultStickRepeatSpeed = 55;

// Pad i answered its last poll; written by the gamepad thread, read on the UI thread.
extern std::array<std::atomic<std::uint8_t>, 4> padConnected;

struct GamepadState {
    std::uint8_t controllersStarted = 0; // the controller library answered at start
    std::uint8_t canRumble = 0;
    std::thread thread;
    std::atomic<std::uint8_t> stop{0};
    WindowHandle window = nullptr; // where the events go
    // The running rumble of each pad: until when (monotonic microseconds, 0 none) and how
    // strong (0..65535). gamepadRumble writes the level first, then the expiry.
    std::array<std::atomic<std::int64_t>, 4> rumbleUntil{};
    std::array<std::atomic<std::int32_t>, 4> rumbleLevel{};
    // The settings as the thread reads them, copied from the UI thread's by publishGamepadSettings.
    std::atomic<std::int32_t> deadZone{defaultStickDeadZone};
    std::atomic<std::int32_t> repeatDelayMs{defaultStickRepeatDelay};
    std::atomic<std::int32_t> repeatSpeedMs{defaultStickRepeatSpeed};
    std::atomic<std::uint8_t> vibration{1};
};
extern GamepadState gamepadState;

// Starts the controller library and the polling thread posting to the window; without a
// controller library there is no thread and no failure.
void startGamepad(GamepadState& state, WindowHandle window);
// Stops and joins the thread (the motors are stopped on its way out), then closes the library.
void stopGamepad(GamepadState& state);
// UI thread: hands the current pad settings to the thread.
void publishGamepadSettings(GamepadState& state);

// UI thread, fire and forget: rumble of pad 0..3, or -1 for all, at strength 0..1 for a time,
// replacing a running one. Nothing without vibration or a connected pad.
void gamepadRumble(GamepadState& state, std::int32_t pad, float strength, std::int32_t durationMs);
// The same on gamepadState: the move feedback's seam.
void gamepadRumble(std::int32_t pad, float strength, std::int32_t durationMs);

// ---- One pad's poll, for the thread ------------------------------------------------------------

// What the thread remembers of one pad between polls.
struct PadPoll {
    std::int64_t lastProbe = 0; // microseconds
    std::uint16_t buttons = 0;
    std::uint8_t leftTriggerDown = 0;
    std::uint8_t rightTriggerDown = 0;
    std::uint8_t direction = 0; // 0 none, padUp..padRight
    std::int64_t nextRepeat = 0;
};
struct StickSettings {
    std::int32_t deadZone = defaultStickDeadZone;
    std::int32_t repeatDelayMs = defaultStickRepeatDelay;
    std::int32_t repeatSpeedMs = defaultStickRepeatSpeed;
};
// The events of one poll of a connected pad, in the order they are posted.
struct PadEvents {
    std::array<std::uint8_t, 16> list{};
    std::size_t count = 0;
};
// The direction the D-pad, else the left stick beyond the dead zone, points to; 0 none.
std::uint8_t padDirection(const platform::PadReading& reading, std::int32_t deadZonePercent);
PadEvents padReadingEvents(PadPoll& poll, const platform::PadReading& reading, std::int64_t nowMicros,
                           const StickSettings& stick);

// Body of the gamepad thread; returns once state.stop is set.
void gamepadPollLoop(GamepadState& state);
