// The full-page screens over the game screen: Settings, Language, New game, the resign and draw
// confirmations and Controls. One painter draws whichever the screen state names and registers a
// region for every control; the dispatcher runs them, the sliders go through dragSlider.
#include <algorithm>
#include <string>
#include <vector>

#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/page_rows.h"
#include "screens/game/play_texts.h"
#include "screens/game/player_bars.h"
#include "screens/game/screen_settings.h"
#include "screens/tournament/organiser_screen.h"
#include "shell/draw/canvas.h"
#include "screens/game/drop_hints.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/draw_state.h"
#include "shell/draw/shapes.h"
#include "shell/key_bindings.h"
#include "shell/pending_hooks.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"
#include "shell/window_procedure.h"

namespace {
constexpr std::uint32_t labelGrey = 0xBCB9AE;
constexpr CommandId firstLanguageCommand = 60;

// The settings page's environment-animation label, by language.
constexpr const char16_t* environmentTexts[languageCount] = {
    u"Environmental animation", u"环境动画",          u"環境動畫",         u"背景のアニメーション", u"배경 애니메이션",
    u"Galaw ng kapaligiran",    u"Анимация окружения", u"Umgebungsanimation", u"पृष्ठभूमि एनिमेशन",    u"Animación ambiental",
    u"Animation du décor",      u"Animação do ambiente", u"Animasi latar"};

std::size_t currentLanguage()
{
    return static_cast<std::size_t>(languageIndex >= 0 && languageIndex < languageCount ? languageIndex : 0);
}

// A language's own name: its first interface text.
std::u16string languageName(std::size_t language)
{
    if (language >= uiTexts.size() || uiTexts[language].empty()) return {};
    return utf8ToWide(uiTexts[language][0]);
}

std::u16string check(bool on)
{
    return on ? u"✓  " : u"○  ";
}

std::u16string number(std::int32_t value)
{
    return utf8ToWide(std::to_string(value));
}

void drawLanguagePage()
{
    for (int i = 0; i < languageCount; ++i) {
        const float x = i % 2 == 0 ? 296.0f : 633.0f;
        const float y = 145.0f + 80.0f * static_cast<float>(i / 2);
        drawButton(firstLanguageCommand + i, languageName(static_cast<std::size_t>(i)), x, y, 325, 64, i == languageIndex, 19);
    }
}

void drawConfirmationPage(bool resign)
{
    drawButton(confirmCommand, gameText(resign ? 8 : 9) + u"  ?", 305, 330, 300, 65, true, 16);
    drawButton(settingsCommand, uiText(29), 650, 330, 300, 65, false, 16);
}

// The side words, the side that moves first first.
std::vector<std::u16string> sideOptions()
{
    return {sideWord(0), sideWord(1), gameText(12)};
}

std::u16string presetLabel(std::int32_t preset)
{
    const TimeControl control = timePresetValues(preset);
    // Appends only: g++ 12 misreads a literal plus a string at -O3.
    std::u16string label = durationText(control.baseSeconds);
    const bool byoyomi = preset == 17 || preset == 18;
    if (!byoyomi || control.incrementSeconds != 0) {
        label += u"+";
        label += number(control.incrementSeconds);
    }
    if (byoyomi) {
        label += u"+";
        label += number(control.byoyomiSeconds);
        label += u"″";
    }
    return label;
}

float drawTimeRows(float y)
{
    const bool shogi = gameKind == GameKind::Shogi;
    const std::int32_t category = timePresetCategory(timePreset);
    std::vector<std::u16string> options = {uiText(21), practiceText(40), practiceText(41), practiceText(42), practiceText(43)};
    if (shogi) options.push_back(practiceText(44));
    options.push_back(practiceText(39));
    const auto customIndex = static_cast<std::int32_t>(options.size()) - 1;
    drawSegmentedRow(y, uiText(20), 340, options, category == 6 ? customIndex : category, 38);
    y += 46;
    if (category == 6) {
        drawSliderRow(y, practiceText(45), 350, customBaseSeconds / 60, 0, 180, u"");
        y += 42;
        drawSliderRow(y, practiceText(46), 351, customBaseSeconds % 60, 0, 59, u"″");
        y += 42;
        drawSliderRow(y, practiceText(47), 356, customIncrementSeconds, 0, 60, u"″");
        y += 42;
        if (shogi) {
            drawSliderRow(y, practiceText(44), 357, customByoyomiSeconds, 0, 60, u"″");
            y += 42;
        }
    } else if (category != 0) {
        std::vector<std::int32_t> presets;
        for (std::int32_t p = 1; p <= 18; ++p)
            if (timePresetCategory(p) == category) presets.push_back(p);
        const float column = 475.0f / static_cast<float>(std::max<std::size_t>(presets.size(), 4));
        for (std::size_t k = 0; k < presets.size(); ++k)
            drawButton(400 + presets[k], presetLabel(presets[k]), 487 + static_cast<float>(k) * column, y, column - 4, 36,
                       timePreset == presets[k], 14);
        y += 46;
    }
    return y;
}

void drawNewGamePage()
{
    drawSegmentedRow(136, uiText(7), 330, {uiText(4), uiText(5)}, newGameMode, 38);
    float y = 0;
    if (newGameMode == 0) {
        drawSegmentedRow(184, gameText(11), 332, sideOptions(), playAs, 38);
        drawSegmentedRow(230, practiceText(57), 335, {u"1", u"2", u"3", u"4", u"5 • MAX"}, difficulty, 38);
        y = 284;
    } else {
        drawText(gameText(37), 292, 184, 664, 62, 15, creamText, AlignNear, false, true, false);
        const std::u16string label =
            tournamentOpen() && tournamentUnfinished() ? u"▶  " + miscText(144) : u"★  " + practiceText(21);
        drawButton(tournamentCommand, label, 487, 250, 475, 38, true, 15);
        y = 298;
    }
    y = drawTimeRows(y);
    if (gameKind == GameKind::Shogi) {
        drawSegmentedRow(y, practiceText(37), 420, {practiceText(38), u"香", u"角", u"飛", u"2", u"4", u"6"}, handicap, 36);
        y += 46;
    }
    if (gameKind == GameKind::Chess && newGameMode == 0) drawButton(53, uiText(26), 487, y, 475, 38, memeOpenings != 0, 15);
    drawButton(startGameCommand, uiText(38) + u"    ·    " + timeControlLabel(), 298, 672, 658, 58, true, 20);
}

void drawArrowRows()
{
    const std::u16string labels[4] = {u"✎  " + practiceText(48), practiceText(7), practiceText(68), u"⚡  " + gameText(26)};
    for (std::size_t i = 0; i < 4; ++i) {
        const float x = i % 2 == 0 ? 295.0f : 630.0f;
        const float y = i < 2 ? 684.0f : 716.0f;
        const std::int32_t level = arrowLevels[i];
        const float filled = static_cast<float>(level - 10) * arrowTrackWidth / 90.0f;
        drawText(labels[i], x, y, 158, 28, 13, labelGrey, AlignNear, false, true, false);
        arrowTrackX[i] = x + 162;
        hitRegions.push_back(HitRegion{x + 156, y, 174, 28, static_cast<CommandId>(600 + i)});
        fillRect(x + 162, y + 12, arrowTrackWidth, 5, 0x2A2A36, 255);
        const std::uint32_t colour = i == 2 ? 0x2FE07A : i == 3 ? 0x3AA0FF : 0xC8C0A8;
        fillRect(x + 162, y + 12, filled, 5, colour, 255);
        fillCircle(x + 162 + filled, y + 14.5f, 7, creamText, darkerInk, 1.5f, 255);
        drawText(number(level) + u"%", x + 282, y, 48, 28, 13, creamText, AlignFar, false, false, false);
    }
}

void drawSettingsPage()
{
    drawSegmentedRow(130, uiText(27), languageCommand, {uiText(0)}, -1, 38);
    const std::int32_t motion = motionLevel == 0 ? 0 : motionLevel == 50 ? 1 : motionLevel == 100 ? 2 : 3;
    drawSegmentedRow(176, uiText(23), 360, {gameText(24), dropHintText(0), dropHintText(1), tournamentText(100)}, motion, 38);
    const std::uint8_t toggles[6] = {showLegalMoves, premovesOn, highContrast, showCoordinates, shogiLetters, evaluationBar};
    const std::u16string toggleLabels[6] = {uiText(41), gameText(26), gameText(34), gameText(25), gameText(33), gameText(28)};
    for (int i = 0; i < 6; ++i) {
        const bool on = toggles[i] != 0;
        drawButton(370 + i, check(on) + toggleLabels[i], 295.0f + 223.0f * static_cast<float>(i % 3), i < 3 ? 224 : 268,
                   215, 38, on, 16);
    }
    drawSliderRow(318, uiText(22), 354, volume, 0, 100, u"");
    drawButton(soundCommand, uiText(17) + (soundOff ? u" ×" : u" ♪"), 295, 362, 323, 38, soundOff == 0, 16);
    const bool environment = motionLevel != 0 && reducedMotion == 0;
    drawButton(395, std::u16string(environmentTexts[currentLanguage()]) + u"  " + (environment ? u"✓" : gameText(20)), 630,
               362, 330, 38, environment, 13);
    drawText(gameText(14), 295, 408, 654, 26, 14, labelGrey, AlignNear, false, false, false);
    static constexpr float dialogueX[5] = {295, 499, 614, 729, 844};
    for (int k = 0; k < 5; ++k)
        drawButton(380 + k, gameText(16 + k), dialogueX[k], 436, k == 0 ? 199 : 110, 38, dialogueFrequency == k, 16);
    drawSliderRow(482, gameText(15), 355, textSize, 18, 32, u"");
    drawSegmentedRow(528, uiText(6) + u" · " + gameText(27), 390, {gameText(20), u"1", u"2", u"3", u"∞"}, bestLineArrows, 38);
    drawText(practiceText(48), 292, 574, 194, 38, 15, labelGrey, AlignNear, false, false, false);
    for (int i = 0; i < 5; ++i) {
        const float x = 487.0f + 58.0f * static_cast<float>(i);
        hitRegions.push_back(HitRegion{x, 574, 52, 38, 1000330 + i});
        fillChamferedRect(x, 574, 52, 38, userArrowPalette[i], 255, 6);
        if (i == userArrowColour) strokeChamferedRect(x - 2, 572, 56, 42, creamText, 2, 7, 255);
    }
    drawButton(442, check(vibrationOn != 0) + practiceText(18), 780, 574, 180, 38, vibrationOn != 0, 13);
    drawButton(440, practiceText(11) + u"  ›", 295, 628, 323, 44, false, 15);
    drawButton(441, practiceText(56) + (fullscreenOn ? u"  ✓" : u""), 630, 628, 330, 44, fullscreenOn != 0, 15);
    drawArrowRows();
}

std::u16string slotText(CommandId id, const std::u16string& bound)
{
    return bindingSlotListening == id ? practiceText(12) : bound;
}

void drawControlsPage()
{
    const auto pads = std::count_if(padConnected.begin(), padConnected.end(), [](const auto& pad) { return pad.load() != 0; });
    drawButton(450, practiceText(60), 487, 124, 234, 36, controlsTab == 0, 15);
    drawButton(451, practiceText(17) + u"  (" + number(static_cast<std::int32_t>(pads)) + u")", 728, 124, 234, 36,
               controlsTab == 1, 15);
    if (controlsTab == 0) {
        for (int a = 0; a <= 16; ++a) {
            const float y = 170.0f + 30.0f * static_cast<float>(a);
            drawText(keyActionLabel(a), 292, y, 220, 29, 14, creamText, AlignNear, false, false, false);
            for (int slot = 0; slot < 2; ++slot) {
                const CommandId id = 460 + 2 * a + slot;
                drawButton(id, slotText(id, keyName(keyBindings[static_cast<std::size_t>(a)][static_cast<std::size_t>(slot)])), slot == 0 ? 520 : 670, y, 144, 28, bindingSlotListening == id, 13);
            }
            drawButton(500 + a, u"↺", 826, y, 40, 28, false, 15);
        }
    } else {
        for (int i = 0; i <= 9; ++i) {
            const float y = 170.0f + 31.0f * static_cast<float>(i);
            drawText(padActionLabel(i), 292, y, 220, 29, 14, creamText, AlignNear, false, false, false);
            drawButton(520 + i, slotText(520 + i, padButtonName(padBindings[static_cast<std::size_t>(i)])), 520, y, 200, 28, bindingSlotListening == 520 + i, 13);
            drawButton(540 + i, u"↺", 726, y, 40, 28, false, 15);
        }
        drawSliderRow(486, practiceText(20), 396, stickDeadZone, 8, 60, u"%");
        drawSliderRow(528, practiceText(59), 397, stickRepeatDelay, 80, 600, u" ms");
        drawSliderRow(570, practiceText(19), 398, stickRepeatSpeed, 25, 250, u" ms");
        drawButton(442, check(vibrationOn != 0) + practiceText(18), 292, 614, 320, 36, vibrationOn != 0, 15);
    }
    if (bindingConflict >= 0) {
        const std::u16string action = controlsTab == 1 ? padActionLabel(bindingConflict) : keyActionLabel(bindingConflict);
        drawText(practiceText(13) + u"  " + action, 292, 688, 400, 30, 14, 0xFF5140, AlignNear, true, false, false);
    }
    drawButton(444, practiceText(15), 292, 722, 320, 38, false, 14);
    drawButton(445, practiceText(16), 630, 722, 330, 38, false, 14);
}

std::u16string pageTitle()
{
    if (screenState == ScreenState::NewGame) return uiText(7);
    if (screenState == ScreenState::Controls) return practiceText(11);
    return uiText(18);
}
} // namespace

void drawOverlayScreen()
{
    if (screenState == ScreenState::Tournament) {
        drawTournamentScreen();
        return;
    }
    // The spectator display draws itself once it exists.
    if (screenState == ScreenState::Game || screenState == ScreenState::Spectator) return;
    hitRegions.clear();
    fillRect(0, 0, 1260, 810, darkerInk, 212);
    fillChamferedRect(269, 62, 722, 708, 0x121619, 250, 22);
    strokeChamferedRect(269, 62, 722, 708, 0xFF5A1A, 1.5f, 22, 190);
    drawLine(291, 62, 968, 62, 0x309E45, 3, 255);
    drawText(pageTitle(), 295, 75, 470, 49, 26, greenAccent, AlignNear, true, false, false);
    drawButton(settingsCommand, uiText(19), 813, 79, 148, 39, false, 16);
    switch (screenState) {
    case ScreenState::Settings: drawSettingsPage(); break;
    case ScreenState::Language: drawLanguagePage(); break;
    case ScreenState::NewGame: drawNewGamePage(); break;
    case ScreenState::ConfirmResign: drawConfirmationPage(true); break;
    case ScreenState::ConfirmDraw: drawConfirmationPage(false); break;
    case ScreenState::Controls: drawControlsPage(); break;
    default: break;
    }
    for (const HitRegion& region : hitRegions)
        if (region.command == focusedCommand)
            strokeRect(region.x - 1, region.y - 1, region.width + 2, region.height + 2, 0xFFC377, 2);
}
