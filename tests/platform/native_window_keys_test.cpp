// Key presses through the window system's event stream on SDL's dummy driver: each arrives as the
// virtual key the bindings and the settings file use, with its text-box key and its modifiers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/native_window.h"
#include "platform/window/virtual_keys.h"

namespace {
namespace vk = platform::vk;

class WindowKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::startWindowSystem();
    }
    static void TearDownTestSuite() { platform::stopWindowSystem(); }

    // The first key press of the events waiting; all of them are taken, as the window's loop does.
    static platform::WindowEvent nextKey()
    {
        platform::WindowEvent event;
        platform::WindowEvent key;
        while (platform::waitWindowEvent(event, 0))
            if (event.kind == platform::WindowEventKind::KeyDown && key.kind == platform::WindowEventKind::None) key = event;
        return key;
    }
};

TEST_F(WindowKeys, KeysArriveAsVirtualKeys)
{
    using platform::EditKey;
    const std::tuple<std::int32_t, EditKey> keys[] = {
        {'A', EditKey::A},          {'Z', EditKey::None},       {'0', EditKey::None},         {'9', EditKey::None},
        {vk::F1, EditKey::None},    {vk::F11, EditKey::None},   {vk::F24, EditKey::None},     {vk::Escape, EditKey::Escape},
        {vk::Enter, EditKey::Enter}, {vk::Space, EditKey::None}, {vk::Tab, EditKey::Tab},      {vk::Backspace, EditKey::Backspace},
        {vk::Left, EditKey::Left},  {vk::Up, EditKey::Up},      {vk::Right, EditKey::Right},  {vk::Down, EditKey::Down},
        {vk::PageUp, EditKey::PageUp}, {vk::PageDown, EditKey::PageDown}, {vk::Home, EditKey::Home}, {vk::End, EditKey::End},
        {vk::Insert, EditKey::Insert}, {vk::Delete, EditKey::Delete}, {0x65, EditKey::None}, {0xBA, EditKey::None},
        {0xDE, EditKey::None},      {0x91, EditKey::None},
    };
    for (const auto& [key, edit] : keys) {
        ASSERT_TRUE(platform::injectKeyPress(key)) << key;
        const platform::WindowEvent event = nextKey();
        EXPECT_EQ(event.key, key);
        EXPECT_EQ(event.editKey, edit) << key;
        EXPECT_EQ(event.modifiers, 0u) << key;
    }
    ASSERT_TRUE(platform::injectKeyPress(vk::Tab, platform::modifierShift));
    EXPECT_EQ(nextKey().modifiers, platform::modifierShift);
    EXPECT_FALSE(platform::injectKeyPress(0xE7)); // no key of this keyboard
    EXPECT_FALSE(platform::injectKeyPress(0));
}

TEST_F(WindowKeys, KeysWithoutANameOfTheirOwnHaveTheSystemsName)
{
    EXPECT_EQ(platform::systemKeyName(0x91), "ScrollLock");
    EXPECT_EQ(platform::systemKeyName(0xBA), ";");
    EXPECT_EQ(platform::systemKeyName(0xE7), "");
    EXPECT_EQ(platform::virtualKeyOf(platform::systemKeyOf(0x6A)), 0x6A); // the keypad's *
}
} // namespace
