// One pad's poll and the rumble requests, without a controller: the events a reading gives (in
// order, with the stick's key-like repeat), the direction rules, and what gamepadRumble sets.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "shell/gamepad.h"

namespace {
using platform::PadReading;

PadReading stick(std::int32_t x, std::int32_t y)
{
    PadReading reading;
    reading.leftX = x;
    reading.leftY = y;
    return reading;
}

PadReading buttons(std::uint16_t bits)
{
    PadReading reading;
    reading.buttons = bits;
    return reading;
}

std::vector<int> events(const PadEvents& e)
{
    return {e.list.begin(), e.list.begin() + static_cast<std::ptrdiff_t>(e.count)};
}

// Polls every millisecond from `from` to `to` with the same reading; the times (ms) of the events.
std::vector<int> eventTimes(PadPoll& poll, const PadReading& reading, int from, int to, std::vector<int>* seen = nullptr)
{
    std::vector<int> times;
    for (int ms = from; ms < to; ++ms) {
        for (int event : events(padReadingEvents(poll, reading, std::int64_t{ms} * 1000, StickSettings{}))) {
            times.push_back(ms);
            if (seen) seen->push_back(event);
        }
    }
    return times;
}
} // namespace

TEST(GamepadPoll, HeldDirectionRepeatsAfterTheDelayThenAtTheSpeedAndLettingGoPostsNothing)
{
    PadPoll poll;
    std::vector<int> seen;
    EXPECT_EQ(eventTimes(poll, stick(30000, 0), 0, 400, &seen), (std::vector<int>{0, 190, 245, 300, 355}));
    EXPECT_EQ(seen, std::vector<int>(5, padRight));
    EXPECT_TRUE(eventTimes(poll, stick(0, 0), 400, 1000).empty());
    // Pushed again, it posts at once.
    EXPECT_EQ(eventTimes(poll, stick(30000, 0), 1000, 1100), (std::vector<int>{1000}));
}

TEST(GamepadPoll, AChangeOfDirectionPostsAtOnceAndRestartsTheDelay)
{
    PadPoll poll;
    eventTimes(poll, stick(30000, 0), 0, 200); // right, repeated at 190
    std::vector<int> seen;
    EXPECT_EQ(eventTimes(poll, stick(3000, 30000), 200, 450, &seen), (std::vector<int>{200, 390, 445}));
    EXPECT_EQ(seen, std::vector<int>(3, padUp));
    // The D-pad counts as the same direction as the stick: no new event.
    EXPECT_TRUE(eventTimes(poll, buttons(platform::padDpadUp), 450, 490).empty());
}

TEST(GamepadPoll, DirectionOfTheDpadElseTheStickBeyondTheDeadZone)
{
    // The dead zone of 24 percent is 7864 of 32767.
    struct Case {
        const char* name;
        PadReading reading;
        std::uint8_t direction;
    };
    PadReading dpadAndStick = stick(-30000, 0);
    dpadAndStick.buttons = platform::padDpadDown;
    const Case cases[] = {
        {"centre", stick(0, 0), 0},
        {"at the dead zone", stick(7864, -7864), 0},
        {"just beyond it", stick(7865, 0), padRight},
        {"left", stick(-7865, 100), padLeft},
        {"full left", stick(-32768, 32767), padLeft},
        {"up", stick(100, 7865), padUp},
        {"down", stick(0, -7865), padDown},
        {"equal pushes up count as vertical", stick(20000, 20000), padUp},
        {"equal pushes down", stick(-20000, -20000), padDown},
        {"full up against full left", stick(-32767, 32768), padUp},
        {"the D-pad before the stick", dpadAndStick, padDown},
        {"D-pad up before down", buttons(platform::padDpadUp | platform::padDpadDown), padUp},
        {"D-pad left before right", buttons(platform::padDpadLeft | platform::padDpadRight), padLeft},
        {"D-pad right", buttons(platform::padDpadRight), padRight},
    };
    for (const Case& c : cases) EXPECT_EQ(padDirection(c.reading, defaultStickDeadZone), c.direction) << c.name;
    EXPECT_EQ(padDirection(stick(12000, 0), 40), 0) << "a wider dead zone";
}

TEST(GamepadPoll, EachButtonPostsItsEventOnPressOnly)
{
    const std::pair<std::uint16_t, int> buttonEvents[] = {
        {platform::padA, 5},           {platform::padB, 6},         {platform::padX, 7},
        {platform::padY, 8},           {platform::padLeftShoulder, 9}, {platform::padRightShoulder, 10},
        {platform::padStart, 13},      {platform::padBack, 14},     {platform::padLeftStick, 15},
        {platform::padRightStick, 16},
    };
    for (const auto& [bit, event] : buttonEvents) {
        PadPoll poll;
        EXPECT_EQ(events(padReadingEvents(poll, buttons(bit), 0, StickSettings{})), std::vector<int>{event}) << event;
        EXPECT_TRUE(events(padReadingEvents(poll, buttons(bit), 1000, StickSettings{})).empty()) << event;
        EXPECT_TRUE(events(padReadingEvents(poll, buttons(0), 2000, StickSettings{})).empty()) << event;
    }
    // Pressed together they come in event order, the direction last.
    PadPoll poll;
    EXPECT_EQ(events(padReadingEvents(poll, buttons(platform::padRightStick | platform::padA | platform::padDpadLeft), 0,
                                      StickSettings{})),
              (std::vector<int>{5, 16, padLeft}));
}

TEST(GamepadPoll, HoldingAAndPressingBPostsOnlyB)
{
    PadPoll poll;
    padReadingEvents(poll, buttons(platform::padA), 0, StickSettings{});
    EXPECT_EQ(events(padReadingEvents(poll, buttons(platform::padA | platform::padB), 10000, StickSettings{})),
              std::vector<int>{6});
    EXPECT_TRUE(events(padReadingEvents(poll, buttons(platform::padB), 20000, StickSettings{})).empty());
    EXPECT_TRUE(events(padReadingEvents(poll, buttons(0), 30000, StickSettings{})).empty());
}

TEST(GamepadPoll, ATriggerPostsOnceFrom91AndAgainOnlyAfterFallingBelow)
{
    struct Step {
        std::uint8_t left;
        std::uint8_t right;
        std::vector<int> events;
    };
    const Step steps[] = {
        {90, 0, {}},   {91, 0, {11}}, {255, 0, {}},  {91, 0, {}},     {90, 0, {}},
        {91, 91, {11, 12}}, {0, 200, {}}, {0, 90, {}}, {0, 91, {12}},
    };
    PadPoll poll;
    std::int64_t now = 0;
    for (const Step& s : steps) {
        PadReading reading;
        reading.leftTrigger = s.left;
        reading.rightTrigger = s.right;
        EXPECT_EQ(events(padReadingEvents(poll, reading, now += 4000, StickSettings{})), s.events)
            << int(s.left) << " " << int(s.right);
    }
}

TEST(GamepadPoll, TheStickSettingsAreTheThreadsCopy)
{
    PadPoll poll;
    const StickSettings slow{8, 600, 250};
    std::vector<int> times;
    for (int ms = 0; ms < 1200; ++ms) {
        if (padReadingEvents(poll, stick(3000, 0), std::int64_t{ms} * 1000, slow).count) times.push_back(ms);
    }
    // 3000 is beyond a dead zone of 8 percent (2621).
    EXPECT_EQ(times, (std::vector<int>{0, 600, 850, 1100}));
}

class GamepadRumbleRequest : public ::testing::Test {
protected:
    GamepadState state;
    void SetUp() override
    {
        state.canRumble = 1;
        vibrationOn = 1;
        for (auto& pad : padConnected) pad.store(0);
    }
    void TearDown() override
    {
        vibrationOn = 1;
        for (auto& pad : padConnected) pad.store(0);
    }
    std::vector<std::int32_t> levels() const
    {
        std::vector<std::int32_t> out;
        for (std::size_t i = 0; i < 4; ++i) out.push_back(state.rumbleUntil[i].load() != 0 ? state.rumbleLevel[i].load() : -1);
        return out;
    }
};

TEST_F(GamepadRumbleRequest, StrengthPadsAndSwitches)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> connected;
        std::int32_t pad;
        float strength;
        std::vector<std::int32_t> levels; // -1: no rumble on that pad
    };
    const Case cases[] = {
        {"full strength", {1, 0, 0, 0}, 0, 1.0f, {65535, -1, -1, -1}},
        {"beyond full", {1, 0, 0, 0}, 0, 1.5f, {65535, -1, -1, -1}},
        {"half", {1, 0, 0, 0}, 0, 0.5f, {32767, -1, -1, -1}},
        {"below zero stops", {1, 0, 0, 0}, 0, -0.3f, {0, -1, -1, -1}},
        {"all pads, only the connected", {1, 0, 1, 1}, -1, 0.25f, {16383, -1, 16383, 16383}},
        {"one pad of several", {1, 1, 0, 0}, 1, 0.4f, {-1, 26214, -1, -1}},
        {"a pad that is not connected", {1, 0, 0, 0}, 2, 1.0f, {-1, -1, -1, -1}},
        {"a number below 1 names pad 0", {1, 1, 0, 0}, -5, 1.0f, {65535, -1, -1, -1}},
        {"a number past the pads names none", {1, 1, 1, 1}, 4, 1.0f, {-1, -1, -1, -1}},
        {"no pad at all", {0, 0, 0, 0}, -1, 1.0f, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < 4; ++i) {
            padConnected[i].store(c.connected[i]);
            state.rumbleUntil[i].store(0);
        }
        gamepadRumble(state, c.pad, c.strength, 200);
        EXPECT_EQ(levels(), c.levels) << c.name;
    }
}

TEST_F(GamepadRumbleRequest, ALaterRequestReplacesAndTheExpiryFollowsTheDuration)
{
    padConnected[0].store(1);
    const std::int64_t before = platform::monotonicMicros();
    gamepadRumble(state, 0, 0.2f, 5000);
    gamepadRumble(state, 0, 0.9f, 300);
    const std::int64_t after = platform::monotonicMicros();
    EXPECT_EQ(state.rumbleLevel[0].load(), 58981);
    EXPECT_GE(state.rumbleUntil[0].load(), before + 300'000);
    EXPECT_LE(state.rumbleUntil[0].load(), after + 300'000);
}

TEST_F(GamepadRumbleRequest, NothingWithVibrationOffOrWithoutMotors)
{
    padConnected[0].store(1);
    vibrationOn = 0;
    gamepadRumble(state, 0, 1.0f, 200);
    EXPECT_EQ(state.rumbleUntil[0].load(), 0);
    vibrationOn = 1;
    state.canRumble = 0;
    gamepadRumble(state, 0, 1.0f, 200);
    EXPECT_EQ(state.rumbleUntil[0].load(), 0);
}
