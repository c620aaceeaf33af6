#include "screens/game/page_rows.h"

#include <algorithm>
#include <cmath>

#include "core/live_game.h"
#include "core/shell_services.h"
#include "core/text_util.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/screen_settings.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/pending_hooks.h"
#include "shell/screen_seams.h"

std::array<float, 4> arrowTrackX{};

namespace {
constexpr std::uint32_t labelGrey = 0xBCB9AE;

std::int32_t roundTo(float c, float steps)
{
    return static_cast<std::int32_t>(std::lround(c * steps));
}

void setCustom(std::int32_t& field, std::int32_t value)
{
    field = value;
    timePreset = customTimePreset;
}
} // namespace

void drawSegmentedRow(float y, const std::u16string& label, CommandId firstId, const std::vector<std::u16string>& options,
                      std::int32_t selected, float height)
{
    drawText(label, 292, y, 194, height, 15, labelGrey, AlignNear, false, false, false);
    const auto n = static_cast<std::int32_t>(options.size());
    if (n == 0) return;
    const float column = 475.0f / static_cast<float>(n);
    for (std::int32_t i = 0; i < n; ++i)
        drawButton(firstId + i, options[static_cast<std::size_t>(i)], 487 + static_cast<float>(i) * column, y, column - 4,
                   height, i == selected, n >= 7 ? 13 : 15);
}

void drawSliderRow(float y, const std::u16string& label, CommandId id, std::int32_t value, std::int32_t min,
                   std::int32_t max, const std::u16string& suffix)
{
    drawText(label, 292, y, 194, 38, 15, labelGrey, AlignNear, false, false, false);
    hitRegions.push_back(HitRegion{sliderLeft, y, sliderWidth, 38, id});
    drawLine(sliderLeft, y + 19, sliderLeft + sliderWidth, y + 19, 0x394044, 6, 255);
    const float knob = sliderLeft + static_cast<float>(value - min) * sliderWidth / static_cast<float>(max - min);
    drawLine(sliderLeft, y + 19, knob, y + 19, greenAccent, 6, 255);
    fillCircle(knob, y + 19, 9, creamText, 0x15352B, 2, 255);
    drawText(utf8ToWide(std::to_string(value)) + suffix, 876, y, 84, 38, 17, creamText, AlignFar, true, false, false);
}

void dragSlider(int id, int x)
{
    if (id >= 350 && id <= 398) {
        const float c = std::clamp((static_cast<float>(x) - sliderLeft) / sliderWidth, 0.0f, 1.0f);
        switch (id) {
        case 350: setCustom(customBaseSeconds, roundTo(c, 180) * 60 + customBaseSeconds % 60); break;
        case 351: setCustom(customBaseSeconds, customBaseSeconds - customBaseSeconds % 60 + roundTo(c, 59)); break;
        case 354:
            volume = roundTo(c, 100);
            soundOff = 0;
            break;
        case 355: textSize = roundTo(c, 14) + 18; break;
        case 356: setCustom(customIncrementSeconds, roundTo(c, 60)); break;
        case 357: setCustom(customByoyomiSeconds, roundTo(c, 60)); break;
        case 396: stickDeadZone = roundTo(c, 52) + 8; break;
        case 397: stickRepeatDelay = roundTo(c, 520) + 80; break;
        case 398: stickRepeatSpeed = roundTo(c, 225) + 25; break;
        default: break;
        }
    } else if (id >= 600 && id <= 603) {
        const auto row = static_cast<std::size_t>(id - 600);
        const float e = (static_cast<float>(x) - arrowTrackX[row]) / arrowTrackWidth;
        arrowLevels[row] = e < 0 ? 10 : roundTo(std::min(1.0f, e), 18) * 5 + 10;
    }
    requestRepaint();
}
