// Whole games played with game controllers alone: two controllers made in software, the real
// gamepad thread polling them, its events posted into the window's queue and taken by the
// window's loop into the pad dispatcher, board input and the command dispatcher. The first pad
// leaves the persona for a two-player game through the focus over the side panel's buttons; then
// each pad plays its own side with its cursor, the D-pad and A.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/gamepad_testing/virtual_controller.h"
#include "platform/window/native_window.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/input_dispatch.h"
#include "screens/game/screen_settings.h"
#include "shell/gamepad.h"
#include "shell/key_bindings.h"
#include "shell/window_paint.h"
#include "tests/screens/game/render_fixture.h"
#include "tests/support/text_entry_events.h"

namespace {
using platform::VirtualController;

// Only a hang, or a machine far too busy, takes this long.
constexpr int waitLimitMs = 10000;

class PadGame : public RenderTest {
protected:
    GamepadState state;
    std::vector<VirtualController*> pads;

    static void SetUpTestSuite() { startDummyWindowSystem(); }
    static void TearDownTestSuite() { platform::stopWindowSystem(); }

    void SetUp() override
    {
        RenderTest::SetUp();
        pumpWindowEvents();
        restoreDefaultBindings();
        focusedCommand = -1;
        padFocusMode = 0;
        padCursors.fill(-1);
        // No direction repeats while a button is held for a step.
        stickRepeatDelay = 60000;
    }
    void TearDown() override
    {
        stopGamepad(state);
        for (VirtualController* pad : pads) platform::unplugVirtualController(pad);
        stickRepeatDelay = defaultStickRepeatDelay;
        padFocusMode = 0;
        screenState = ScreenState::Game;
        RenderTest::TearDown();
    }

    static void paintFrame()
    {
        sceneDirty = boardDirty = 1;
        composeFrame(1260, 810);
    }

    // The window's loop, with the positions the session asks for served, until done().
    bool pumpUntil(const std::function<bool()>& done)
    {
        const std::uint64_t end = tickCount() + waitLimitMs;
        platform::WindowEvent event;
        while (!done() && tickCount() < end) {
            if (platform::waitWindowEvent(event, 2)) handleWindowEvent(event, tickCount());
            if (engineBusy) servePosition();
        }
        return done();
    }

    // A button pressed until what it does is seen, then let go until the thread has seen that too.
    void tap(int pad, std::uint16_t bits, const std::function<bool()>& done)
    {
        VirtualController* controller = pads[static_cast<std::size_t>(pad)];
        platform::setVirtualButtons(controller, bits);
        ASSERT_TRUE(pumpUntil(done)) << "pad " << pad << " buttons " << bits;
        platform::setVirtualButtons(controller, 0);
        ASSERT_TRUE(pumpUntil([controller] { return platform::virtualStateTaken(controller); }));
        paintFrame();
    }

    // The pad's cursor walked to the square with the D-pad, in the board's orientation.
    void cursorTo(int pad, std::int32_t square)
    {
        auto& cursor = padCursors[static_cast<std::size_t>(pad)];
        if (cursor < 0) tap(pad, platform::padDpadUp, [&] { return cursor >= 0; });
        constexpr std::uint16_t dpad[] = {platform::padDpadUp, platform::padDpadDown, platform::padDpadLeft,
                                          platform::padDpadRight};
        for (int step = 0; step < 40 && cursor != square; ++step) {
            const std::int32_t before = cursor;
            tap(pad, dpad[cursorStepTowards(cursor, square) - 1], [&] { return cursor != before; });
        }
        ASSERT_EQ(cursor, square);
    }

    // A move by pad: the cursor to the piece, A, the cursor to the landing square, A.
    void padMove(int pad, std::int32_t from, std::int32_t to)
    {
        cursorTo(pad, from);
        tap(pad, platform::padA, [from] { return selectedSquare == from; });
        cursorTo(pad, to);
        const std::int32_t node = currentNode;
        tap(pad, platform::padA, [node] { return currentNode != node && !engineBusy; });
    }

    // The focus walked over the frame's buttons to the command with the D-pad, nearest way first.
    void focusTo(int pad, CommandId command)
    {
        const auto centre = [](CommandId id, float& x, float& y) {
            for (const HitRegion& r : hitRegions) {
                if (r.command != id) continue;
                x = r.x + r.width / 2;
                y = r.y + r.height / 2;
                return true;
            }
            return false;
        };
        float tx = 0, ty = 0;
        ASSERT_TRUE(centre(command, tx, ty));
        for (int step = 0; step < 40 && focusedCommand != command; ++step) {
            float fx = 0, fy = 0;
            ASSERT_TRUE(centre(focusedCommand, fx, fy));
            std::uint16_t bit = 0;
            if (std::abs(ty - fy) >= std::abs(tx - fx)) bit = ty > fy ? platform::padDpadDown : platform::padDpadUp;
            else bit = tx > fx ? platform::padDpadRight : platform::padDpadLeft;
            const CommandId before = focusedCommand;
            tap(pad, bit, [before] { return focusedCommand != before; });
        }
        ASSERT_EQ(focusedCommand, command);
    }
};

TEST_F(PadGame, AWholeChessGameWithTwoControllers)
{
    newGame(GameKind::Chess, GameMode::PlayPersona);
    servePosition();
    paintFrame();
    for (int i = 0; i < 2; ++i) {
        VirtualController* pad = platform::plugVirtualController("Tovrin test pad");
        ASSERT_NE(pad, nullptr);
        pads.push_back(pad);
    }
    startGamepad(state, reinterpret_cast<WindowHandle>(&state));
    ASSERT_TRUE(pumpUntil([] { return padConnected[0].load() && padConnected[1].load(); }));
    paintFrame();

    // View opens the focus over the buttons; A on Two players starts that game; B leaves the focus.
    tap(0, platform::padBack, [] { return padFocusMode == 1 && focusedCommand >= 0; });
    focusTo(0, twoPlayersCommand);
    tap(0, platform::padA, [] { return gameMode == GameMode::TwoPlayers && !engineBusy; });
    tap(0, platform::padB, [] { return padFocusMode == 0; });
    ASSERT_EQ(padSide(0), 0);
    ASSERT_EQ(padSide(1), 1);

    // The fool's mate, each pad its own side.
    const std::int32_t f2 = 53, f3 = 45, e7 = 12, e5 = 28, g2 = 54, g4 = 38, d8 = 3, h4 = 39;
    padMove(0, f2, f3);
    padMove(1, e7, e5);
    padMove(0, g2, g4);
    padMove(1, d8, h4);
    EXPECT_EQ(movesPlayed(), (std::vector<std::string>{"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(livePosition.result, GameResult::SecondWins);
}
} // namespace
