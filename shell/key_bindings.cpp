#include "shell/key_bindings.h"

#include <cmath>
#include <limits>

#include "core/shell_services.h"
#include "core/text_util.h"
#include "platform/window/native_window.h"
#include "platform/window/virtual_keys.h"
#include "shell/draw/chrome.h"

KeyTable keyBindings = defaultKeyBindings;
PadTable padBindings = defaultPadBindings;
std::int32_t focusedCommand = -1;
std::uint8_t padFocusMode = 0;
std::int32_t keyCursor = -1;
std::array<std::int32_t, 4> padCursors{-1, -1, -1, -1};
platform::NativeWindow* programWindow = nullptr;
std::uint8_t fullscreenOn = 0;

namespace {
namespace vk = platform::vk;

// The action (other than this slot) holding the key, lowest first; -1 none.
std::int32_t keyHolder(std::int32_t action, std::int32_t slot, std::int32_t key)
{
    for (std::size_t a = 0; a < keyActionCount; ++a) {
        for (std::int32_t s = 0; s < 2; ++s) {
            if (static_cast<std::int32_t>(a) == action && s == slot) continue;
            if (keyBindings[a][static_cast<std::size_t>(s)] == key) return static_cast<std::int32_t>(a);
        }
    }
    return -1;
}

bool validAction(std::int32_t action, std::size_t count)
{
    return action >= 0 && static_cast<std::size_t>(action) < count;
}
} // namespace

void restoreDefaultBindings()
{
    keyBindings = defaultKeyBindings;
    padBindings = defaultPadBindings;
}

std::int32_t actionForKey(std::int32_t key)
{
    if (key == 0) return -1;
    for (std::size_t a = 0; a < keyActionCount; ++a)
        if (keyBindings[a][0] == key || keyBindings[a][1] == key) return static_cast<std::int32_t>(a);
    return -1;
}

std::int32_t actionForPadButton(std::int32_t button)
{
    for (std::size_t a = padActionCount; a-- > 0;)
        if (padBindings[a] == button) return static_cast<std::int32_t>(a);
    return -1;
}

std::int32_t bindKey(std::int32_t action, std::int32_t slot, std::int32_t key)
{
    if (!validAction(action, keyActionCount) || slot < 0 || slot > 1) return -1;
    const std::int32_t holder = keyHolder(action, slot, key);
    if (holder >= 0) return holder;
    keyBindings[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = key;
    return -1;
}

std::int32_t bindPadButton(std::int32_t action, std::int32_t button)
{
    if (!validAction(action, padActionCount)) return -1;
    for (std::size_t a = 0; a < padActionCount; ++a)
        if (static_cast<std::int32_t>(a) != action && padBindings[a] == button) return static_cast<std::int32_t>(a);
    padBindings[static_cast<std::size_t>(action)] = button;
    return -1;
}

std::int32_t resetKeyBindings(std::int32_t action)
{
    if (!validAction(action, keyActionCount)) return -1;
    std::int32_t conflict = -1;
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        const std::int32_t key = defaultKeyBindings[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)];
        if (key == 0) {
            keyBindings[static_cast<std::size_t>(action)][static_cast<std::size_t>(slot)] = 0;
            continue;
        }
        const std::int32_t holder = bindKey(action, slot, key);
        if (holder >= 0) conflict = holder;
    }
    return conflict;
}

std::int32_t resetPadBinding(std::int32_t action)
{
    if (!validAction(action, padActionCount)) return -1;
    return bindPadButton(action, defaultPadBindings[static_cast<std::size_t>(action)]);
}

std::u16string keyName(std::int32_t key)
{
    switch (key) {
    case 0: return u"—";
    case vk::Backspace: return u"⌫";
    case vk::Tab: return u"Tab";
    case vk::Enter: return u"Enter";
    case vk::Escape: return u"Esc";
    case vk::Space: return u"Space";
    case vk::PageUp: return u"PgUp";
    case vk::PageDown: return u"PgDn";
    case vk::End: return u"End";
    case vk::Home: return u"Home";
    case vk::Left: return u"←";
    case vk::Up: return u"↑";
    case vk::Right: return u"→";
    case vk::Down: return u"↓";
    case vk::Insert: return u"Ins";
    case vk::Delete: return u"Del";
    default: break;
    }
    if (key >= vk::F1 && key <= vk::F24) return u"F" + utf8ToWide(std::to_string(key - vk::F1 + 1));
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::u16string(1, static_cast<char16_t>(key));
    const std::string name = platform::systemKeyName(key);
    if (!name.empty()) return utf8ToWide(name);
    return u"#" + utf8ToWide(std::to_string(key));
}

std::u16string padButtonName(std::int32_t button)
{
    static constexpr const char16_t* names[17] = {u"",   u"↑",  u"↓",  u"←",  u"→",     u"A",    u"B",  u"X", u"Y",
                                                  u"LB", u"RB", u"LT", u"RT", u"Start", u"View", u"LS", u"RS"};
    if (button < 0 || button > 16) return u"—";
    return names[button];
}

std::int32_t focusNeighbour(std::int32_t focused, std::int32_t direction)
{
    if (hitRegions.empty()) return -1;
    const HitRegion* from = nullptr;
    for (const HitRegion& region : hitRegions) {
        if (region.command == focused) {
            from = &region;
            break;
        }
    }
    if (from == nullptr) return hitRegions.front().command;
    const float cx = from->x + from->width / 2;
    const float cy = from->y + from->height / 2;
    std::int32_t best = focused;
    float bestCost = std::numeric_limits<float>::infinity();
    for (const HitRegion& region : hitRegions) {
        if (region.command == focused) continue;
        const float dx = region.x + region.width / 2 - cx;
        const float dy = region.y + region.height / 2 - cy;
        const bool vertical = direction == 1 || direction == 2;
        const float forward = direction == 1 ? -dy : direction == 2 ? dy : direction == 3 ? -dx : dx;
        if (forward <= 4) continue;
        const float cost = (vertical ? std::fabs(dx) : std::fabs(dy)) * 2.2f + forward;
        if (cost < bestCost) {
            bestCost = cost;
            best = region.command;
        }
    }
    return best;
}

void toggleFullscreen()
{
    if (fullscreenOn == 0) {
        if (platform::setNativeWindowFullscreen(programWindow, true)) fullscreenOn = 1;
    } else {
        platform::setNativeWindowFullscreen(programWindow, false);
        fullscreenOn = 0;
    }
    requestRepaint();
}
