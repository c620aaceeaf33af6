// The two game clocks of the live game: the time-control presets, resetting for a new game,
// running down the side to move, the low-time warning and the flag fall, and the clock texts.
#pragma once

#include <cstdint>
#include <string>

#include "core/live_game.h"
#include "core/time_presets.h"


// The preset's base, increment and byoyomi; the custom preset from the custom settings. A preset
// outside 0..19 is clamped into it.
TimeControl timePresetValues(std::int32_t preset);
// 0 unlimited, 1 bullet, 2 blitz, 3 rapid, 4 classical, 5 byoyomi, 6 custom.
std::int32_t timePresetCategory(std::int32_t preset);
// "45″", "2" (whole minutes), "1′30″".
std::u16string durationText(std::int32_t seconds);
// Label of the selected preset: "Unlimited", "3 + 2", "5 + 30″ BYO".
std::u16string timeControlLabel();

// The clocks of a new game from the selected preset; also the root node's clocks.
void resetClocks();
// Runs down the clock of the side to move; warns on low time and ends a local game on time.
void updateClock();
// "mm:ss.t" of a side, or "∞" without a time control or in analysis.
std::u16string clockText(std::int32_t side);
