// The settings file as start-up reads it: whatever the bytes, the reader keeps every value in its
// range (bindings the window can deliver, the stick and arrow clamps, one of the four motion
// levels), and what it loaded is written and read back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/settings_file.h"

namespace {
bool within(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

bool valid(const SavedSettings& s)
{
    for (const auto& slots : s.keys)
        for (const std::int32_t key : slots)
            if (!within(key, 0, 255)) return false;
    for (const std::int32_t button : s.pads)
        if (!within(button, 1, 16)) return false;
    for (const std::int32_t level : s.arrowLevels)
        if (!within(level, 10, 100)) return false;
    const bool motion = s.motionLevel == 0 || s.motionLevel == 50 || s.motionLevel == 100 || s.motionLevel == 180;
    return motion && within(s.stickRepeatDelay, 80, 600) && within(s.stickRepeatSpeed, 25, 250) &&
           within(s.stickDeadZone, 8, 60) && s.reducedMotion <= 1 && s.vibrationOn <= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SavedSettings loaded;
    readSettingsText(text, loaded);
    if (!valid(loaded)) std::abort();
    SavedSettings again;
    if (!readSettingsText(settingsText(loaded), again) || !(loaded == again)) std::abort();
    return 0;
}
