// The fixed time-control presets: base, increment and byoyomi in seconds. Apart from the session
// so that the tournament and its journal read them without the live game.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

struct TimeControl {
    std::int32_t baseSeconds = 0;
    std::int32_t incrementSeconds = 0;
    std::int32_t byoyomiSeconds = 0;
};

inline constexpr std::int32_t timePresetCount = 20;
inline constexpr std::int32_t customTimePreset = 19;

// The last entry stands for the custom preset, whose values are the user's settings.
inline constexpr std::array<TimeControl, timePresetCount> timePresetTable{{
    {0, 0, 0},    {5, 0, 0},    {10, 0, 0},   {15, 0, 0},  {20, 0, 0},   {30, 0, 0},    {60, 0, 0},
    {60, 1, 0},   {120, 1, 0},  {180, 0, 0},  {180, 2, 0}, {300, 3, 0},  {600, 0, 0},   {600, 5, 0},
    {900, 10, 0}, {1800, 20, 0}, {3600, 30, 0}, {300, 0, 30}, {0, 0, 10}, {0, 0, 0},
}};

// A fixed preset's values; a preset outside 0..18 is clamped into it.
constexpr TimeControl fixedPresetValues(std::int32_t preset)
{
    return timePresetTable[static_cast<std::size_t>(std::clamp(preset, 0, customTimePreset - 1))];
}
