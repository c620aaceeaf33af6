#include "shell/gamepad.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/window/native_window.h"
#include "shell/window_procedure.h"

// Written by the controls page and the settings file.
std::int32_t stickDeadZone = defaultStickDeadZone;
std::int32_t stickRepeatDelay = defaultStickRepeatDelay;
std::int32_t stickRepeatSpeed = defaultStickRepeatSpeed;
std::uint8_t vibrationOn = 1;
// Written by the gamepad thread.
std::array<std::atomic<std::uint8_t>, 4> padConnected{};
GamepadState gamepadState;

namespace {
// An empty slot is looked at once a second; a connected pad on every poll.
constexpr std::int64_t probeIntervalMicros = 1'000'000;
constexpr auto connectedWait = std::chrono::milliseconds(4);
constexpr auto idleWait = std::chrono::milliseconds(25);
// A trigger counts as pressed from this value of 255 on.
constexpr std::uint8_t triggerPressed = 91;
// Beyond this the controller library caps a rumble's length; the thread renews it every poll.
constexpr std::int64_t longestRumbleMs = 65535;
// How much longer than asked the library is told to rumble, so that only this thread ends it.
constexpr std::int64_t rumbleOverrunMs = 50;
constexpr std::int32_t strongest = 65535;

// The buttons in event order, from padButtonA (5) on.
constexpr std::array<std::uint16_t, 12> padButtonMasks = {
    platform::padA,          platform::padB,         platform::padX,        platform::padY,
    platform::padLeftShoulder, platform::padRightShoulder, 0 /* LT */,       0 /* RT */,
    platform::padStart,      platform::padBack,      platform::padLeftStick, platform::padRightStick,
};

void add(PadEvents& events, std::uint8_t event)
{
    if (events.count < events.list.size()) events.list[events.count++] = event;
}

void post(const GamepadState& state, int pad, std::uint8_t event)
{
    if (state.window) platform::postNativeMessage(gamepadMessage, pad, event);
}

// Follows one trigger: an event only on the change from released to pressed.
void followTrigger(std::uint8_t value, std::uint8_t& down, std::uint8_t event, PadEvents& events)
{
    const std::uint8_t now = value >= triggerPressed ? 1 : 0;
    if (now && !down) add(events, event);
    down = now;
}

void runRumble(GamepadState& state, int pad, std::int64_t now, bool vibration)
{
    auto& until = state.rumbleUntil[static_cast<std::size_t>(pad)];
    std::int64_t end = until.load();
    if (end == 0 || !state.canRumble) return;
    if (vibration && now < end) {
        const std::int32_t level = state.rumbleLevel[static_cast<std::size_t>(pad)].load();
        // The library's own stop, timed in whole milliseconds, could fall just before ours and the
        // next poll would start the motors again for a moment: it is given a little longer, and
        // this thread stops the motors at the end.
        const std::int64_t leftMs = std::min((end - now + 999) / 1000 + rumbleOverrunMs, longestRumbleMs);
        platform::rumbleGameController(pad, static_cast<std::uint16_t>(level), static_cast<std::uint32_t>(leftMs));
        return;
    }
    // Only this expiry is cleared: a request that came meanwhile stays for the next poll.
    until.compare_exchange_strong(end, 0);
    platform::rumbleGameController(pad, 0, 0);
}
} // namespace

std::uint8_t padDirection(const platform::PadReading& reading, std::int32_t deadZonePercent)
{
    if (reading.buttons & platform::padDpadUp) return padUp;
    if (reading.buttons & platform::padDpadDown) return padDown;
    if (reading.buttons & platform::padDpadLeft) return padLeft;
    if (reading.buttons & platform::padDpadRight) return padRight;
    const std::int32_t deadZone = deadZonePercent * 32767 / 100;
    const std::int32_t x = std::abs(reading.leftX);
    const std::int32_t y = std::abs(reading.leftY);
    if (x <= deadZone && y <= deadZone) return 0;
    // Equal pushes count as vertical.
    if (x > y) return reading.leftX > 0 ? padRight : padLeft;
    return reading.leftY > 0 ? padUp : padDown;
}

PadEvents padReadingEvents(PadPoll& poll, const platform::PadReading& reading, std::int64_t nowMicros,
                           const StickSettings& stick)
{
    PadEvents events;
    for (std::size_t i = 0; i < padButtonMasks.size(); ++i) {
        const std::uint16_t mask = padButtonMasks[i];
        if (mask != 0 && (reading.buttons & mask) && !(poll.buttons & mask)) {
            add(events, static_cast<std::uint8_t>(padButtonA + i));
        }
    }
    followTrigger(reading.leftTrigger, poll.leftTriggerDown, padLeftTriggerEvent, events);
    followTrigger(reading.rightTrigger, poll.rightTriggerDown, padRightTriggerEvent, events);
    // A direction repeats like a held key; letting go posts nothing.
    const std::uint8_t direction = padDirection(reading, stick.deadZone);
    if (direction != 0 && direction != poll.direction) {
        add(events, direction);
        poll.nextRepeat = nowMicros + std::int64_t{stick.repeatDelayMs} * 1000;
    } else if (direction != 0 && nowMicros >= poll.nextRepeat) {
        add(events, direction);
        poll.nextRepeat = nowMicros + std::int64_t{stick.repeatSpeedMs} * 1000;
    }
    poll.direction = direction;
    poll.buttons = reading.buttons;
    return events;
}

void gamepadPollLoop(GamepadState& state)
{
    std::array<PadPoll, 4> polls;
    const std::int64_t start = platform::monotonicMicros();
    for (PadPoll& poll : polls) poll.lastProbe = start - probeIntervalMicros;
    while (!state.stop.load()) {
        const std::int64_t now = platform::monotonicMicros();
        const StickSettings stick{state.deadZone.load(), state.repeatDelayMs.load(), state.repeatSpeedMs.load()};
        const bool vibration = state.vibration.load() != 0;
        platform::updateGameControllers();
        bool anyConnected = false;
        for (int pad = 0; pad < platform::padSlots; ++pad) {
            PadPoll& poll = polls[static_cast<std::size_t>(pad)];
            const bool wasConnected = padConnected[static_cast<std::size_t>(pad)].load() != 0;
            if (!wasConnected && now - poll.lastProbe < probeIntervalMicros) continue;
            poll.lastProbe = now;
            platform::PadReading reading;
            const bool answered = platform::readGameController(pad, reading);
            if (answered != wasConnected) {
                padConnected[static_cast<std::size_t>(pad)].exchange(answered ? 1 : 0);
                post(state, pad, answered ? padConnectedEvent : padDisconnectedEvent);
                poll.buttons = 0;
                poll.direction = 0;
            }
            if (!answered) continue;
            anyConnected = true;
            const PadEvents events = padReadingEvents(poll, reading, now, stick);
            for (std::size_t i = 0; i < events.count; ++i) post(state, pad, events.list[i]);
            runRumble(state, pad, now, vibration);
        }
        std::this_thread::sleep_for(anyConnected ? connectedWait : idleWait);
    }
    if (!state.canRumble) return;
    for (int pad = 0; pad < platform::padSlots; ++pad) {
        if (padConnected[static_cast<std::size_t>(pad)].load()) platform::rumbleGameController(pad, 0, 0);
    }
}

void publishGamepadSettings(GamepadState& state)
{
    state.deadZone.store(stickDeadZone);
    state.repeatDelayMs.store(stickRepeatDelay);
    state.repeatSpeedMs.store(stickRepeatSpeed);
    state.vibration.store(vibrationOn);
}

void startGamepad(GamepadState& state, WindowHandle window)
{
    if (state.thread.joinable()) return;
    // No controller library on this system: no pads, and nothing wrong.
    if (!platform::startGameControllers()) return;
    state.controllersStarted = 1;
    state.canRumble = 1;
    state.window = window;
    state.stop.store(0);
    publishGamepadSettings(state);
    state.thread = std::thread([&state] { gamepadPollLoop(state); });
}

void stopGamepad(GamepadState& state)
{
    state.stop.exchange(1);
    if (state.thread.joinable()) state.thread.join();
    if (state.controllersStarted) platform::stopGameControllers();
    state.controllersStarted = 0;
    state.canRumble = 0;
    state.window = nullptr;
    for (std::size_t pad = 0; pad < padConnected.size(); ++pad) {
        padConnected[pad].store(0);
        state.rumbleUntil[pad].store(0);
        state.rumbleLevel[pad].store(0);
    }
}

void gamepadRumble(GamepadState& state, std::int32_t pad, float strength, std::int32_t durationMs)
{
    if (!vibrationOn || !state.canRumble) return;
    const std::int32_t level =
        strength < 0 ? 0 : static_cast<std::int32_t>(std::min(1.0f, strength) * static_cast<float>(strongest));
    const std::int64_t until = platform::monotonicMicros() + std::int64_t{durationMs} * 1000;
    for (std::size_t i = 0; i < padConnected.size(); ++i) {
        // Any pad number below 1 also names pad 0.
        const bool selected = pad == -1 || static_cast<std::int32_t>(i) == pad || (i == 0 && pad < 1);
        if (!selected || !padConnected[i].load()) continue;
        state.rumbleLevel[i].exchange(level);
        state.rumbleUntil[i].exchange(until);
    }
}
