// The gamepad thread with controllers made in software, on SDL's dummy video driver: plugging
// and pulling, buttons, stick and triggers reach onPadEvent (the recording double) through the
// window's own event queue and handler; rumble requests reach the controllers' motors, with the
// strength asked for and for the time asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "core/text_util.h"
#include "platform/clock.h"
#include "platform/gamepad_testing/virtual_controller.h"
#include "platform/window/native_window.h"
#include "shell/gamepad.h"
#include "shell/window_procedure.h"
#include "tests/doubles/recording.h"

namespace {
using PadEvent = std::pair<int, int>;
using platform::MotorRequest;
using platform::VirtualController;

// Only a hang, or a machine far too busy, takes this long; an empty slot is probed once a second.
constexpr int waitLimitMs = 10000;
// A rumble ends on the first poll after its time; the poll runs every 4 ms. Far more than that
// is allowed for a busy machine, far less than the long rumbles that must have been replaced.
constexpr std::int64_t lateStopLimitMicros = 1'500'000;

class GamepadController : public ::testing::Test {
protected:
    GamepadState state;
    std::vector<VirtualController*> plugged;
    // Any non-null window: there is one event queue.
    WindowHandle window = reinterpret_cast<WindowHandle>(&state);

    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::startWindowSystem();
    }
    static void TearDownTestSuite() { platform::stopWindowSystem(); }

    void SetUp() override
    {
        serviceCalls = {};
        vibrationOn = 1;
        // Long enough that no direction repeats while a test looks.
        stickRepeatDelay = 60000;
    }
    void TearDown() override
    {
        stopGamepad(state);
        for (VirtualController* c : plugged) platform::unplugVirtualController(c);
        stickRepeatDelay = defaultStickRepeatDelay;
        vibrationOn = 1;
        pump([] { return false; }, 0); // nothing left queued for the next test
    }

    VirtualController* plug()
    {
        VirtualController* c = platform::plugVirtualController("Tovrin test pad");
        EXPECT_NE(c, nullptr);
        if (c) plugged.push_back(c);
        return c;
    }
    // Plugs the pads, starts the thread and waits until the last one is connected.
    bool startWithPads(int count)
    {
        for (int i = 0; i < count; ++i) plug();
        startGamepad(state, window);
        return seen({count - 1, 17});
    }
    void unplug(VirtualController* c)
    {
        std::erase(plugged, c);
        platform::unplugVirtualController(c);
    }

    // Runs the window's event handling, as the event loop does, until done() or the limit.
    static bool pump(const std::function<bool()>& done, int limitMs = waitLimitMs)
    {
        const std::uint64_t end = tickCount() + static_cast<std::uint64_t>(limitMs);
        platform::WindowEvent event;
        do {
            if (platform::waitWindowEvent(event, 2)) handleWindowEvent(event, tickCount());
            if (done()) return true;
        } while (tickCount() < end);
        return done();
    }
    static bool seen(PadEvent e)
    {
        return pump([e] { return std::find(serviceCalls.padEvents.begin(), serviceCalls.padEvents.end(), e) !=
                                 serviceCalls.padEvents.end(); });
    }
    static bool motorsGot(VirtualController* c, std::size_t requests)
    {
        return pump([&] { return platform::motorRequests(c).size() >= requests; });
    }
};

// The levels the motors were set to, in order; both motors always run together (-1 where not).
std::vector<int> levels(VirtualController* pad)
{
    std::vector<int> out;
    for (const MotorRequest& r : platform::motorRequests(pad)) out.push_back(r.low == r.high ? r.low : -1);
    return out;
}
} // namespace

TEST_F(GamepadController, PlugAndPullPostConnectedAndDisconnected)
{
    VirtualController* first = plug();
    startGamepad(state, window);
    ASSERT_TRUE(seen({0, 17}));
    EXPECT_EQ(padConnected[0].load(), 1);
    // A pad plugged while running is found by the once-a-second probe of its slot.
    VirtualController* second = plug();
    ASSERT_TRUE(seen({1, 17}));
    unplug(first);
    ASSERT_TRUE(seen({0, 18}));
    EXPECT_EQ(padConnected[0].load(), 0);
    EXPECT_EQ(padConnected[1].load(), 1);
    unplug(second);
    ASSERT_TRUE(seen({1, 18}));
    EXPECT_EQ(serviceCalls.padEvents, (std::vector<PadEvent>{{0, 17}, {1, 17}, {0, 18}, {1, 18}}));
    // A new pad takes a free slot, whichever is probed first.
    plug();
    ASSERT_TRUE(pump([] { return serviceCalls.padEvents.size() == 5; }));
    EXPECT_EQ(serviceCalls.padEvents.back().second, 17);
}

TEST_F(GamepadController, ButtonsStickAndTriggersReachTheDispatcherInOrder)
{
    ASSERT_TRUE(startWithPads(2));
    VirtualController* pad = plugged[0];
    VirtualController* other = plugged[1];
    struct Step {
        std::function<void()> act;
        PadEvent event;
    };
    const Step steps[] = {
        {[&] { platform::setVirtualButtons(pad, platform::padA); }, {0, 5}},
        {[&] { platform::setVirtualButtons(pad, platform::padA | platform::padY); }, {0, 8}},
        {[&] { platform::setVirtualButtons(pad, 0); platform::setVirtualStick(pad, 30000, 0); }, {0, 4}},
        // From right to up without passing the centre.
        {[&] { platform::setVirtualStick(pad, 1000, 30000); }, {0, 1}},
        {[&] { platform::setVirtualStick(pad, 0, 0); platform::setVirtualButtons(pad, platform::padDpadDown); }, {0, 2}},
        {[&] { platform::setVirtualButtons(pad, platform::padStart); }, {0, 13}},
        {[&] { platform::setVirtualTrigger(pad, false, 255); }, {0, 12}},
        {[&] { platform::setVirtualTrigger(pad, true, 91); }, {0, 11}},
        {[&] { platform::setVirtualStick(other, -30000, 0); }, {1, 3}},
        {[&] { platform::setVirtualButtons(other, platform::padBack | platform::padLeftShoulder); }, {1, 9}},
    };
    std::vector<PadEvent> expected{{0, 17}, {1, 17}};
    for (const Step& step : steps) {
        step.act();
        ASSERT_TRUE(seen(step.event)) << step.event.first << " " << step.event.second;
        expected.push_back(step.event);
    }
    // The back button came with the left shoulder, after it in event order.
    expected.push_back({1, 14});
    ASSERT_TRUE(seen({1, 14}));
    // Releasing everything posts nothing.
    platform::setVirtualButtons(pad, 0);
    platform::setVirtualTrigger(pad, true, 0);
    platform::setVirtualTrigger(pad, false, 0);
    platform::setVirtualStick(other, 0, 0);
    platform::setVirtualButtons(other, 0);
    platform::setVirtualButtons(pad, platform::padX);
    ASSERT_TRUE(seen({0, 7}));
    expected.push_back({0, 7});
    EXPECT_EQ(serviceCalls.padEvents, expected);
}

TEST_F(GamepadController, ARumbleReachesTheMotorsAtItsStrengthForItsTime)
{
    ASSERT_TRUE(startWithPads(1));
    VirtualController* pad = plugged[0];
    const std::int64_t asked = platform::monotonicMicros();
    gamepadRumble(state, 0, 0.5f, 120);
    ASSERT_TRUE(motorsGot(pad, 2));
    EXPECT_EQ(levels(pad), (std::vector<int>{32767, 0}));
    const std::vector<MotorRequest> requests = platform::motorRequests(pad);
    EXPECT_GE(requests[1].atMicros - asked, 120'000);
    EXPECT_LT(requests[1].atMicros - asked, 120'000 + lateStopLimitMicros);
    EXPECT_EQ(state.rumbleUntil[0].load(), 0);
}

TEST_F(GamepadController, ALaterRumbleReplacesARunningOne)
{
    ASSERT_TRUE(startWithPads(1));
    VirtualController* pad = plugged[0];
    gamepadRumble(state, 0, 0.2f, 20000);
    ASSERT_TRUE(motorsGot(pad, 1));
    const std::int64_t asked = platform::monotonicMicros();
    gamepadRumble(state, 0, 1.0f, 100);
    ASSERT_TRUE(motorsGot(pad, 3));
    EXPECT_EQ(levels(pad), (std::vector<int>{13107, 65535, 0}));
    const std::vector<MotorRequest> requests = platform::motorRequests(pad);
    // Stopped after the second one's time, long before the first one's.
    EXPECT_GE(requests[2].atMicros - asked, 100'000);
    EXPECT_LT(requests[2].atMicros - asked, 100'000 + lateStopLimitMicros);
}

TEST_F(GamepadController, ARumbleForAllPadsReachesEachConnectedOne)
{
    ASSERT_TRUE(startWithPads(2));
    VirtualController* first = plugged[0];
    VirtualController* second = plugged[1];
    gamepadRumble(state, -1, 0.75f, 80);
    for (VirtualController* pad : {first, second}) {
        ASSERT_TRUE(motorsGot(pad, 2));
        EXPECT_EQ(levels(pad), (std::vector<int>{49151, 0}));
    }
    // One pad alone: the other's motors stay still.
    gamepadRumble(state, 1, 0.1f, 50);
    ASSERT_TRUE(motorsGot(second, 4));
    EXPECT_EQ(levels(second), (std::vector<int>{49151, 0, 6553, 0}));
    EXPECT_EQ(levels(first), (std::vector<int>{49151, 0}));
}

TEST_F(GamepadController, VibrationSwitchedOffStopsARunningRumble)
{
    ASSERT_TRUE(startWithPads(1));
    VirtualController* pad = plugged[0];
    gamepadRumble(state, 0, 1.0f, 20000);
    ASSERT_TRUE(motorsGot(pad, 1));
    vibrationOn = 0;
    publishGamepadSettings(state);
    ASSERT_TRUE(motorsGot(pad, 2));
    EXPECT_EQ(levels(pad), (std::vector<int>{65535, 0}));
    // Nor does a new request start one.
    gamepadRumble(state, 0, 1.0f, 20000);
    EXPECT_EQ(state.rumbleUntil[0].load(), 0);
}

TEST_F(GamepadController, StoppingTheThreadStopsTheMotors)
{
    ASSERT_TRUE(startWithPads(1));
    VirtualController* pad = plugged[0];
    gamepadRumble(state, 0, 1.0f, 20000);
    ASSERT_TRUE(motorsGot(pad, 1));
    stopGamepad(state);
    EXPECT_EQ(levels(pad), (std::vector<int>{65535, 0}));
    EXPECT_EQ(padConnected[0].load(), 0);
}

TEST_F(GamepadController, WithoutAPadNothingIsPostedAndARumbleIsDropped)
{
    startGamepad(state, window);
    gamepadRumble(state, -1, 1.0f, 200);
    for (const auto& until : state.rumbleUntil) EXPECT_EQ(until.load(), 0);
    // The first poll probes every slot at once; give it a few of its idle waits.
    pump([] { return false; }, 200);
    EXPECT_TRUE(serviceCalls.padEvents.empty());
    for (const auto& pad : padConnected) EXPECT_EQ(pad.load(), 0);
    // And a pad plugged later still works.
    plug();
    ASSERT_TRUE(seen({0, 17}));
}
