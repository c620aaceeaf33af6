// Two sets of settings that differ in every field, for round trips and for the interrupted saves.
#pragma once

#include "platform/window/virtual_keys.h"
#include "shell/settings_file.h"

inline SavedSettings firstSavedSettings()
{
    SavedSettings settings;
    for (std::size_t a = 0; a < keyActionCount; ++a) settings.keys[a] = {static_cast<std::int32_t>(0x41 + a), static_cast<std::int32_t>(0x70 + a)};
    for (std::size_t a = 0; a < padActionCount; ++a) settings.pads[a] = static_cast<std::int32_t>(16 - a);
    settings.motionLevel = 180;
    settings.reducedMotion = 1;
    settings.stickRepeatDelay = 600;
    settings.stickRepeatSpeed = 25;
    settings.stickDeadZone = 8;
    settings.vibrationOn = 0;
    settings.arrowLevels = {10, 100, 55, 65};
    return settings;
}

inline SavedSettings secondSavedSettings()
{
    SavedSettings settings;
    for (std::size_t a = 0; a < keyActionCount; ++a) settings.keys[a] = {static_cast<std::int32_t>(0x30 + a % 10), 0};
    settings.keys[16] = {platform::vk::Delete, 255};
    for (std::size_t a = 0; a < padActionCount; ++a) settings.pads[a] = static_cast<std::int32_t>(1 + a);
    settings.motionLevel = 0;
    settings.reducedMotion = 0;
    settings.stickRepeatDelay = 80;
    settings.stickRepeatSpeed = 250;
    settings.stickDeadZone = 60;
    settings.vibrationOn = 1;
    settings.arrowLevels = {100, 10, 20, 30};
    return settings;
}
