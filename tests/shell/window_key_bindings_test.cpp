// Key and pad bindings: the rebinding rule on a table, the lookups with duplicates a file may
// bring, the names the controls page shows, focus walking over a frame's buttons, and full screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/native_window.h"
#include "platform/window/virtual_keys.h"
#include "shell/draw/chrome.h"
#include "shell/key_bindings.h"

namespace {
namespace vk = platform::vk;

class KeyBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        restoreDefaultBindings();
        hitRegions.clear();
    }
    void TearDown() override { restoreDefaultBindings(); }
};

TEST_F(KeyBindings, BindingAKeyOrButtonNeverSharesItBetweenTwoSlots)
{
    struct Case {
        const char* name;
        std::int32_t action;
        std::int32_t slot;
        std::int32_t key;
        std::int32_t result;   // the holder, -1 bound
        std::int32_t slotAfter; // what the slot holds afterwards
    };
    const Case cases[] = {
        {"a free key", 0, 1, 'Q', -1, 'Q'},
        {"the same key to the same slot", 7, 1, vk::Left, -1, vk::Left},
        {"the action's other slot holds it", 7, 1, vk::PageUp, 7, vk::Left},
        {"another action holds it", 0, 0, 'M', 1, 'F'},
        {"the lowest holder is named", 16, 0, vk::Enter, 15, 'C'},
        {"Esc is taken by Cancel", 2, 1, vk::Escape, 14, 0},
    };
    for (const Case& c : cases) {
        restoreDefaultBindings();
        EXPECT_EQ(bindKey(c.action, c.slot, c.key), c.result) << c.name;
        EXPECT_EQ(keyBindings[static_cast<std::size_t>(c.action)][static_cast<std::size_t>(c.slot)], c.slotAfter) << c.name;
    }
    // Pad buttons: another action's button is refused, the action's own accepted.
    EXPECT_EQ(bindPadButton(0, 6), 1);
    EXPECT_EQ(padBindings[0], 5);
    EXPECT_EQ(bindPadButton(0, 5), -1);
    EXPECT_EQ(bindPadButton(0, 15), -1);
    EXPECT_EQ(padBindings[0], 15);
    EXPECT_EQ(actionForPadButton(5), -1);
}

TEST_F(KeyBindings, ResettingAnActionBindsItsDefaultsOrNamesWhoHoldsThem)
{
    ASSERT_EQ(bindKey(0, 0, 'Q'), -1);
    ASSERT_EQ(bindKey(5, 1, 'F'), -1); // Flip's default now held by PlayPersona
    ASSERT_EQ(bindKey(0, 1, 'W'), -1);
    EXPECT_EQ(resetKeyBindings(0), 5);
    EXPECT_EQ(keyBindings[0][0], 'Q'); // refused, unchanged
    EXPECT_EQ(keyBindings[0][1], 0);   // no default second key: cleared
    EXPECT_EQ(resetKeyBindings(16), -1);
    EXPECT_EQ(keyBindings[16], (std::array<std::int32_t, 2>{'C', vk::Delete}));

    ASSERT_EQ(bindPadButton(3, 16), -1);
    ASSERT_EQ(bindPadButton(4, 8), -1); // Flip's Y, taken by StepBack
    EXPECT_EQ(resetPadBinding(3), 4);
    EXPECT_EQ(resetPadBinding(4), -1);
    EXPECT_EQ(padBindings[4], 9);
    EXPECT_EQ(resetPadBinding(3), -1);
    EXPECT_EQ(padBindings[3], 8);
}

TEST_F(KeyBindings, DuplicatesFromAFileFindTheLowerKeyActionAndTheHigherPadAction)
{
    keyBindings[5][0] = 'F'; // Flip and PlayPersona both on F
    padBindings[2] = 5;      // Select and NextPiece both on A
    EXPECT_EQ(actionForKey('F'), 0);
    EXPECT_EQ(actionForPadButton(5), 2);
    EXPECT_EQ(actionForKey(0), -1); // an empty slot is no key
    EXPECT_EQ(actionForKey(vk::Right), 8);
    EXPECT_EQ(actionForKey('Z'), -1);
}

TEST_F(KeyBindings, KeyAndButtonNames)
{
    const std::pair<std::int32_t, const char16_t*> keys[] = {
        {0, u"—"},           {vk::Backspace, u"⌫"}, {vk::Tab, u"Tab"},     {vk::Enter, u"Enter"}, {vk::Escape, u"Esc"},
        {vk::Space, u"Space"}, {vk::PageUp, u"PgUp"}, {vk::PageDown, u"PgDn"}, {vk::End, u"End"},   {vk::Home, u"Home"},
        {vk::Left, u"←"},     {vk::Up, u"↑"},       {vk::Right, u"→"},     {vk::Down, u"↓"},      {vk::Insert, u"Ins"},
        {vk::Delete, u"Del"},  {vk::F1, u"F1"},      {vk::F24, u"F24"},     {'7', u"7"},           {'Q', u"Q"},
        {0xE7, u"#231"},
    };
    for (const auto& [key, name] : keys) EXPECT_EQ(keyName(key), name) << key;
    EXPECT_EQ(keyName(0x91), u"ScrollLock"); // no name of its own: the system's
    EXPECT_EQ(padButtonName(0), u"");
    EXPECT_EQ(padButtonName(3), u"←");
    EXPECT_EQ(padButtonName(5), u"A");
    EXPECT_EQ(padButtonName(14), u"View");
    EXPECT_EQ(padButtonName(16), u"RS");
    EXPECT_EQ(padButtonName(17), u"—");
    EXPECT_EQ(padButtonName(-1), u"—");
}

TEST_F(KeyBindings, FocusWalksToTheNearestButtonThatWay)
{
    // A plus of four buttons around one in the middle, and one far off to the lower right.
    hitRegions = {
        {100, 100, 40, 20, 10}, // centre (120, 110)
        {100, 40, 40, 20, 11},  // above
        {100, 160, 40, 20, 12}, // below
        {30, 100, 40, 20, 13},  // left
        {170, 100, 40, 20, 14}, // right
        {300, 170, 40, 20, 15}, // right and down
        {103, 101, 40, 20, 16}, // 3 units right: too close to count
    };
    EXPECT_EQ(focusNeighbour(10, 1), 11);
    EXPECT_EQ(focusNeighbour(10, 2), 12);
    EXPECT_EQ(focusNeighbour(10, 3), 13);
    EXPECT_EQ(focusNeighbour(10, 4), 14);
    EXPECT_EQ(focusNeighbour(14, 4), 15);
    EXPECT_EQ(focusNeighbour(11, 1), 11); // nothing above: the focus stays
    EXPECT_EQ(focusNeighbour(-1, 2), 10); // no focus: the first region
    EXPECT_EQ(focusNeighbour(99, 2), 10); // a vanished button: the first region
    // The cross offset counts 2.2 times: a button straight below beats a nearer one aside.
    hitRegions = {{0, 0, 10, 10, 1}, {0, 100, 10, 10, 2}, {40, 30, 10, 10, 3}};
    EXPECT_EQ(focusNeighbour(1, 2), 2);
    // Equal cost: the earlier registered stays.
    hitRegions = {{0, 0, 10, 10, 1}, {20, 50, 10, 10, 2}, {-20, 50, 10, 10, 3}};
    EXPECT_EQ(focusNeighbour(1, 2), 2);
    hitRegions.clear();
    EXPECT_EQ(focusNeighbour(1, 2), -1);
}

// On SDL's dummy driver: the window fills the screen and comes back to its own size.
TEST_F(KeyBindings, FullScreenAndBack)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::startWindowSystem();
    programWindow = platform::openNativeWindow("full screen", 900, 600, nullptr);
    fullscreenOn = 0;
    toggleFullscreen();
    EXPECT_EQ(fullscreenOn, 1);
    toggleFullscreen();
    EXPECT_EQ(fullscreenOn, 0);
    int width = 0;
    int height = 0;
    platform::nativeWindowSize(programWindow, width, height);
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 600);
    platform::closeNativeWindow(programWindow);
    programWindow = nullptr;
    platform::stopWindowSystem();
}

TEST_F(KeyBindings, FullScreenWithoutAWindowStaysOff)
{
    programWindow = nullptr;
    fullscreenOn = 0;
    toggleFullscreen();
    EXPECT_EQ(fullscreenOn, 0);
    fullscreenOn = 1;
    toggleFullscreen();
    EXPECT_EQ(fullscreenOn, 0);
}
} // namespace
