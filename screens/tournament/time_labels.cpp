#include <algorithm>
#include <string>

#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/tournament/organiser_screen.h"

namespace {
std::u16string number(std::int64_t value) { return utf8ToWide(std::to_string(value)); }

std::u16string presetLabel(std::int32_t preset, bool minuteMark)
{
    if (preset == 0) return uiText(21);
    return tourneyClockLabel(tourneyPresetValues(preset), minuteMark);
}
} // namespace

TimeControl tourneyPresetValues(std::int32_t preset)
{
    if (preset == customTimePreset)
        return {std::max(customBaseSeconds, customByoyomiSeconds == 0 ? 5 : 0), customIncrementSeconds,
                customByoyomiSeconds};
    return fixedPresetValues(preset);
}

std::u16string tourneyClockLabel(const TimeControl& control, bool minuteMark)
{
    std::u16string label = durationText(control.baseSeconds);
    if (minuteMark && control.baseSeconds >= 60 && control.baseSeconds % 60 == 0) label += u"′";
    if (control.incrementSeconds != 0) label += u" + " + number(control.incrementSeconds);
    if (control.byoyomiSeconds != 0) label += u" + " + number(control.byoyomiSeconds) + u"″";
    return label;
}

std::u16string tourneyTimeLabel(std::int32_t preset)
{
    return presetLabel(preset, true);
}

std::u16string advancedTimeLabel(std::int32_t preset)
{
    return presetLabel(preset, false);
}
