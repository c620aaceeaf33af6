// The game-over panel: the orb in the colour of the result, the reason, the winner, the score, and
// Review, Save game, New game and Rematch (or back to the tournament).
#include "core/command_ids.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/text_tables.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/persona_orb.h"
#include "screens/game/player_bars.h"
#include "screens/game/side_panels.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"

namespace {
// The user's win over the persona, in languageIndex order.
constexpr const char16_t* youWinTexts[languageCount] = {
    u"You win",    u"你赢了",     u"你贏了",      u"あなたの勝ち", u"당신의 승리",  u"Panalo ka",  u"Вы выиграли",
    u"Du gewinnst", u"आप जीते", u"Has ganado", u"Vous gagnez", u"Você venceu", u"Kamu menang"};

constexpr float panelLeft = 970;
constexpr float panelWidth = 250;

std::int32_t winner()
{
    return static_cast<std::int32_t>(livePosition.result) - 1;
}
} // namespace

std::uint32_t resultAccent()
{
    if (livePosition.result == GameResult::Draw) return 0x9EDFFF;
    if (gameMode == GameMode::PlayPersona && winner() == aiSide) return 0xFF5140;
    return 0x9BEA9A;
}

std::u16string winnerLine()
{
    if (livePosition.result == GameResult::Draw) return uiText(13);
    if (gameMode == GameMode::PlayPersona && winner() != aiSide) {
        const auto language = static_cast<std::size_t>(languageIndex >= 0 && languageIndex < languageCount ? languageIndex : 0);
        return youWinTexts[language];
    }
    return sideName(winner()) + u" " + uiText(14);
}

std::u16string scoreLine()
{
    if (livePosition.result == GameResult::Draw) return u"½  —  ½";
    return winner() == 0 ? u"1  —  0" : u"0  —  1";
}

void drawGameOverPanel()
{
    const std::uint32_t accent = resultAccent();
    const std::int32_t lamp = orbLampState();
    panelOrb = OrbPlace{1095, 268, 261, lamp};
    drawOrb(1095, 268, 261, lamp);
    drawLine(panelLeft, 400, panelLeft + panelWidth, 400, accent, 1.5f, 255);
    drawText(resultReasonText(), panelLeft, 406, panelWidth, 45, 27, accent, AlignCentre, true, false, false);
    drawText(winnerLine(), panelLeft, 451, panelWidth, 36, 21, creamText, AlignCentre, true, false, false);
    drawText(scoreLine(), panelLeft, 499, panelWidth, 48, 30, accent, AlignCentre, true, false, false);
    drawButton(reviewCommand, uiText(32), panelLeft, 570, 121, 51, false, 16);
    drawButton(saveGameCommandId, gameText(48), 1099, 570, 121, 51, false, 16);
    drawButton(newGamePageCommand, uiText(7), panelLeft, 631, panelWidth, 51, false, 18);
    const std::u16string last = matchSeats[seatEngineMatch] >= 0       ? miscText(173)
                                : gameMode == GameMode::Analysis ? uiText(7)
                                                                 : gameText(32);
    drawButton(newGameCommand, last, panelLeft, 696, panelWidth, 64, true, 18);
    drawButton(closeGameOverCommand, u"×", 1183, 92, 37, 30, false, 20);
}
