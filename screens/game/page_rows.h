// The rows the full-page screens are built of: a labelled row of option buttons and a labelled
// slider, and the drag that sets a slider's value from the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/command_ids.h"

// Left end of each arrow-opacity track, written whenever the settings page is drawn.
extern std::array<float, 4> arrowTrackX;
inline constexpr float arrowTrackWidth = 110;

// Slider tracks of the full rows: from x 487, 380 units long.
inline constexpr float sliderLeft = 487;
inline constexpr float sliderWidth = 380;

// One button per option over 475 units; a selected index of -1 highlights none.
void drawSegmentedRow(float y, const std::u16string& label, CommandId firstId, const std::vector<std::u16string>& options,
                      std::int32_t selected, float height);
void drawSliderRow(float y, const std::u16string& label, CommandId id, std::int32_t value, std::int32_t min,
                   std::int32_t max, const std::u16string& suffix);
