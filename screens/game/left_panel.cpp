// The left panel of the game screen: the persona card with its line and the sound meter, the
// three mode buttons, and the status box whose title and colour tell what is happening.
#include <cmath>
#include <cstdlib>

#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/session/persona.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/panel_chrome.h"
#include "screens/game/play_texts.h"
#include "screens/game/player_bars.h"
#include "screens/game/screen_settings.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/draw/toolkit_maths.h"
#include "shell/game_state_colour.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"
#include "shell/sound/sound_player.h"

namespace {
constexpr std::uint32_t blueBars = 0x3D8CFF;
constexpr std::uint32_t redBars = 0xE8463A;
constexpr std::uint32_t capColour = 0xFFF3D6;
constexpr std::uint32_t red = 0xFF5140;
constexpr std::uint32_t gold = 0xFFC377;
constexpr std::uint32_t statusInnerBase = 0x111418;
constexpr std::int64_t lowTimeMs = 10001;
constexpr float meterY = 365;

bool decided()
{
    return livePosition.result != GameResult::Running;
}

// Outside Analysis with a running clock, a watched clock (the user's against the persona, else
// both) is below ten seconds.
bool lowTime()
{
    if (gameMode == GameMode::Analysis || !timeControlOn || decided()) return false;
    for (std::int32_t side = 0; side < 2; ++side) {
        if (gameMode == GameMode::PlayPersona && side == aiSide) continue;
        if (clockMs[static_cast<std::size_t>(side)] + byoyomiMs < lowTimeMs) return true;
    }
    return false;
}

// The status title t of the running or decided game, before previewing.
std::u16string statusTitle()
{
    if (engineError) return uiText(30);
    const PositionState& p = livePosition;
    if (decided()) {
        if (p.result == GameResult::Draw) return uiText(13);
        const std::int32_t winner = p.result == GameResult::FirstWins ? 0 : 1;
        if (gameMode == GameMode::PlayPersona && winner != aiSide)
            return gameText(0) + (p.result == GameResult::FirstWins ? u"  ·  1–0" : u"  ·  0–1");
        return sideName(winner) + u" " + uiText(14);
    }
    if (matchSeats[seatEngineMatch] >= 0) {
        if (sideEngine[static_cast<std::size_t>(p.sideToMove == 1 ? 1 : 0)] > 0) return uiText(10);
        return gameMode == GameMode::PlayPersona ? uiText(9) : sideName(p.sideToMove);
    }
    if (gameMode == GameMode::PlayPersona) return p.sideToMove == aiSide ? uiText(10) : uiText(9);
    return sideName(p.sideToMove);
}

std::uint32_t statusColour(bool previewing)
{
    if (previewing) return gold;
    if (decided()) return gameStateColour();
    if (livePosition.inCheck) return red;
    if (timeControlOn && gameMode != GameMode::Analysis && clockWarningLevel(livePosition.sideToMove) > 0)
        return clockWarningColour(livePosition.sideToMove);
    return greenAccent;
}

std::u16string statusSecondLine(bool previewing, const std::u16string& title)
{
    if (previewing) {
        if (viewedNode == 0) return uiText(38);
        return utf8ToWide(moveTree[static_cast<std::size_t>(viewedNode)].move.notation);
    }
    if (decided()) return title;
    if (livePosition.inCheck) return uiText(15);
    if (gameMode == GameMode::Analysis) return reviewTitleText();
    if (timeControlOn) return timeControlText;
    return uiText(21);
}

void drawPersonaCard()
{
    drawAccentedBox(20, 347, 256, 180, 12, 0x1870C0);
    drawText(u"T O V R I N", 34, 350, 169, 29, 14, creamText, AlignNear, true, false, false);
    if (!effectsEnabled(motionLevel, reducedMotion != 0)) drawSoundMeter(false);
    if (dialogueFrequency == dialogueOff || shownLine < 0) return;
    const auto language = static_cast<std::size_t>(languageIndex);
    if (language >= dialogueLinesWide.size() || static_cast<std::size_t>(shownLine) >= dialogueLinesWide[language].size()) return;
    drawText(dialogueLinesWide[language][static_cast<std::size_t>(shownLine)], 34, 375, 225, 145,
             static_cast<float>(textSize), creamText, AlignNear, false, true, false);
}

void drawStatusBox()
{
    const bool previewing = viewedNode >= 0;
    const std::u16string title = statusTitle();
    const std::uint32_t g = statusColour(previewing);
    drawAccentedBox(20, 690, 256, 92, 12, g);
    fillChamferedRect(22, 692, 252, 88, blendColour(statusInnerBase, g, 0.09f), 255, 11);
    for (int k = 0; k < 5; ++k) {
        const float dx = 4.0f * static_cast<float>(k);
        const float top = 731 - dx;
        const float bottom = 741 + dx;
        const int alpha = 90 + 30 * k;
        drawLine(33 + dx, top, 33 + dx, bottom, g, 1, alpha);
        drawLine(263 - dx, top, 263 - dx, bottom, g, 1, alpha);
    }
    const std::u16string heading = previewing ? uiText(32) : decided() ? resultReasonText() : title;
    drawText(heading, 53, 696, 190, 43, 20, g, AlignCentre, true, false, false);
    drawText(statusSecondLine(previewing, title), 52, 739, 192, 29, 16, creamText, AlignCentre, false, false, false);
}
} // namespace

namespace {
bool soundPlaying(std::int64_t now)
{
    return !(soundOff || volume == 0) && lastSoundId >= 0 && lastSoundId < soundEffectCount &&
           soundPlayer.soundsRendered.load() &&
           now - static_cast<std::int64_t>(lastSoundTime) < soundPlayer.sounds.soundDurationMs[static_cast<std::size_t>(lastSoundId)];
}
} // namespace

bool soundMeterMovesFast()
{
    return lowTime() || soundPlaying(static_cast<std::int64_t>(tickCount()));
}

void drawSoundMeter(bool animated)
{
    const auto now = static_cast<std::int64_t>(tickCount());
    const bool silent = soundOff || volume == 0;
    const bool low = lowTime();
    const bool sounding = animated && soundPlaying(now);
    for (int i = 0; i < 16; ++i) {
        const float x = 198 + 4.0f * static_cast<float>(i);
        const std::uint32_t colour = i < 8 ? blueBars : redBars;
        if (silent) {
            drawLine(x, meterY, x + 2, meterY, dimText, 1.2f, 255);
            continue;
        }
        if (sounding) {
            const auto k = (now - static_cast<std::int64_t>(lastSoundTime)) / 10 -
                           static_cast<std::int64_t>(std::abs(static_cast<float>(i) - 7.5f) * 0.7f);
            const auto& envelope = soundPlayer.sounds.soundEnvelope[static_cast<std::size_t>(lastSoundId)];
            const float w = k >= 0 && k < soundEnvelopeSteps ? 24.0f * envelope[static_cast<std::size_t>(k)] : 0.0f;
            const float h = ((static_cast<float>(volume) / 220.0f + 0.55f) * w + 3.0f) / 2.0f;
            drawLine(x, meterY - h, x, meterY + h, colour, 2.6f, 255);
            drawLine(x, meterY - h, x, meterY + 2 - h, capColour, 2.6f, 255);
            continue;
        }
        const float f = animated ? static_cast<float>(now) / 1000.0f * (low ? 7.0f : 2.1f) : 0.0f;
        const float a = low ? 2.2f : 1.0f;
        const float h = ((std::sin(0.55f * static_cast<float>(i) + f) * 0.5f + 0.5f) * 5.0f * a + 3.0f) / 2.0f;
        drawLine(x, meterY - h, x, meterY + h, low ? red : colour, 1.2f, low ? 230 : 120);
    }
}

void drawLeftPanel()
{
    drawPersonaCard();
    const CommandId modes[3] = {playPersonaCommand, twoPlayersCommand, analysisCommand};
    for (int m = 0; m < 3; ++m)
        drawButton(modes[m], uiText(4 + m), 20, 541 + 47.0f * static_cast<float>(m), 256, 40,
                   static_cast<int>(gameMode) == m, 17);
    drawStatusBox();
}
