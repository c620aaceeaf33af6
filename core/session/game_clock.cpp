#include "core/session/game_clock.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"

namespace {

// The custom preset never gives an empty clock unless the byoyomi carries the game.
constexpr std::int32_t customMinimumBaseSeconds = 5;
constexpr std::int64_t lowTimeMs = 10000;
constexpr std::int32_t unlimitedUiText = 21;

bool hasByoyomi(std::int32_t preset)
{
    return timePresetValues(preset).byoyomiSeconds != 0;
}

} // namespace

TimeControl timePresetValues(std::int32_t preset)
{
    if (preset >= customTimePreset) {
        return {std::max(customBaseSeconds, customByoyomiSeconds == 0 ? customMinimumBaseSeconds : 0),
                customIncrementSeconds, customByoyomiSeconds};
    }
    return fixedPresetValues(preset);
}

std::int32_t timePresetCategory(std::int32_t preset)
{
    if (preset <= 0) return 0;
    if (preset <= 8) return 1;
    if (preset <= 11) return 2;
    if (preset <= 14) return 3;
    if (preset <= 16) return 4;
    if (preset <= 18) return 5;
    return 6;
}

std::u16string durationText(std::int32_t seconds)
{
    if (seconds < 60) return utf8ToWide(std::to_string(seconds)) + u"\u2033";
    if (seconds % 60 == 0) return utf8ToWide(std::to_string(seconds / 60));
    return utf8ToWide(std::to_string(seconds / 60)) + u"\u2032" + utf8ToWide(std::to_string(seconds % 60)) + u"\u2033";
}

std::u16string timeControlLabel()
{
    if (timePreset == 0) return uiText(unlimitedUiText);
    const TimeControl control = timePresetValues(timePreset);
    std::u16string label = durationText(control.baseSeconds);
    if (control.incrementSeconds != 0 || control.byoyomiSeconds == 0)
        label += u" + " + utf8ToWide(std::to_string(control.incrementSeconds));
    if (control.byoyomiSeconds != 0)
        label += u" + " + utf8ToWide(std::to_string(control.byoyomiSeconds)) + u"\u2033 BYO";
    return label;
}

void resetClocks()
{
    if (gameKind != GameKind::Shogi && hasByoyomi(timePreset)) timePreset = 0;
    const TimeControl control = timePresetValues(timePreset);
    timeControlOn = timePreset == customTimePreset ? 1 : (timePreset != 0 ? 1 : 0);
    timeControlText = timeControlLabel();
    const std::int64_t baseMs = std::int64_t{control.baseSeconds} * 1000;
    clockMs = {baseMs, baseMs};
    incrementMs = control.incrementSeconds * 1000;
    byoyomiMs = std::int64_t{control.byoyomiSeconds} * 1000;
    lastClockTick = 0;
    clockExpired = 0;
    if (!moveTree.empty()) moveTree[0].clock = {baseMs, baseMs};
}

void updateClock()
{
    if (lastClockTick == 0 || livePosition.result != GameResult::Running || !timeControlOn ||
        gameMode == GameMode::Analysis || engineBusy || engineError)
        return;
    const std::int32_t side = livePosition.sideToMove == 1 ? 1 : 0;
    const std::int64_t now = sessionNow();
    clockMs[side] -= now - lastClockTick;
    lastClockTick = now;

    if (clockMs[side] + byoyomiMs <= lowTimeMs && !lowTimeWarned[side]) {
        lowTimeWarned[side] = 1;
        playSound(soundError);
        boardEventFeedback(BoardEventKind::LowTime, -1, '.', 0);
    }

    if (matchSeats[seatLinkGame] >= 0) {
        // The host keeps the authoritative clocks of a Link game.
        clockMs[side] = std::max(clockMs[side], -byoyomiMs);
        return;
    }
    if (clockMs[side] > -byoyomiMs) return;

    const std::int32_t other = 1 - side;
    livePosition.result = livePosition.cannotWin[static_cast<std::size_t>(other)]
                              ? GameResult::Draw
                              : (side == 0 ? GameResult::SecondWins : GameResult::FirstWins);
    clockMs[side] = 0;
    clockExpired = 1;
    lastClockTick = 0;
    currentJob.exchange(++jobCounter); // abandons the engine's work
    premoveQueue.clear();
    moveChooser.clear();
    startBoardTransition(BoardEffectKind::GameOver, -1);
    playSound(soundGameOver);
    requestRepaint();
}

std::u16string clockText(std::int32_t side)
{
    if (!timeControlOn || gameMode == GameMode::Analysis) return u"\u221e";
    const std::size_t s = side == 1 ? 1 : 0;
    std::int64_t ms = 0;
    if (viewedNode >= 0 && static_cast<std::size_t>(viewedNode) < moveTree.size()) {
        ms = std::max<std::int64_t>(moveTree[static_cast<std::size_t>(viewedNode)].clock[s], 0);
    } else if (clockExpired && livePosition.sideToMove == side) {
        ms = 0;
    } else {
        const std::int64_t c = clockMs[s];
        ms = c > 0 ? c : std::max<std::int64_t>(0, c + byoyomiMs);
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d.%d", static_cast<long long>(ms / 60000),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 100 % 10));
    return utf8ToWide(text);
}
