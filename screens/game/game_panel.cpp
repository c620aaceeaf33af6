// The right panel of the game screen: the move history of the current line with navigation, the
// persona orb, the resign and draw actions, the time control and the screen buttons. It hands
// over to the board-setup, game-over, analysis and practice panels in their situations.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/draw_rules.h"
#include "core/entering_king.h"
#include "core/game_screen_services.h"
#include "core/live_game.h"
#include "core/move_tree.h"
#include "core/position_editor_services.h"
#include "core/rules_service.h"
#include "core/session/game_session.h"
#include "core/shell_services.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/game/analysis_panel.h"
#include "screens/game/command_dispatch.h"
#include "screens/game/game_screen_state.h"
#include "screens/game/panel_chrome.h"
#include "screens/game/play_texts.h"
#include "screens/game/practice_banner.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/game_state_colour.h"
#include "shell/pending_painters.h"
#include "shell/screen_seams.h"

namespace {
constexpr float panelX = 970;
constexpr float orbCentreX = 1095;
constexpr std::uint32_t barColour = 0x914228;
constexpr std::uint32_t timeBarColour = 0x814326;
constexpr std::int32_t guessTheMove = 3;

bool decided()
{
    return livePosition.result != GameResult::Running;
}

bool analysis()
{
    return gameMode == GameMode::Analysis;
}

bool linkGame()
{
    return matchSeats[seatLinkGame] >= 0;
}

// The nodes of the line shown: the root, the path to the current node and its main-line
// continuation; guessing the move ends it at the current node.
std::vector<std::int32_t> shownLine()
{
    if (analysis() && practiceKind == guessTheMove) {
        std::vector<std::int32_t> line{0};
        for (const std::int32_t node : pathToNode(currentNode)) line.push_back(node);
        return line;
    }
    return currentLineNodes();
}

std::u16string notationOf(std::int32_t node)
{
    return utf8ToWide(moveTree[static_cast<std::size_t>(node)].move.notation);
}

// A row of small slanted bars, each 2.88 wide and leaning 3.3, from 3 above y to 3 below.
void drawSlantedBars(float firstX, float y, int count, float half, std::uint32_t colour)
{
    for (int i = 0; i < count; ++i) {
        const float x = firstX + 6.0f * static_cast<float>(i);
        const CanvasPoint bar[4] = {{x, y + half}, {x + 3.3f, y - half}, {x + 6.18f, y - half}, {x + 2.88f, y + half}};
        fillPolygon(bar, colour);
    }
}

void drawHeader(bool previewing)
{
    if (previewing) {
        const std::u16string move = viewedNode == 0 ? uiText(38) : moveNumberLabel(viewedNode) + u"  " + notationOf(viewedNode);
        drawButton(historyLive, u"⟲   " + move + u"     ›|", panelX, 90, 250, 34, true, 17);
        return;
    }
    drawText(decided() ? resultReasonText() : uiText(8), panelX, 87, 180, 42, 19, creamText, AlignNear, true, false, false);
    std::u16string score = moveNumberLabel(currentNode);
    if (decided()) score = livePosition.result == GameResult::FirstWins ? u"1–0" : livePosition.result == GameResult::SecondWins ? u"0–1" : u"½–½";
    drawText(score, 1150, 87, 70, 42, 16, greenAccent, AlignFar, false, false, false);
}

void drawEmptyLine()
{
    for (const float y : {170.0f, 472.0f}) {
        drawLine(1000, y, 1190, y, ruleColour, 1, 255);
        drawSlantedBars(1054, y, 14, 3, barColour);
    }
    drawText(u"P  I  N  D  A  X  O  N", panelX, 485, 250, 26, 12, dimText, AlignCentre, true, false, false);
}

void drawMoveList(const std::vector<std::int32_t>& line, std::int32_t rows, float top)
{
    const auto n = static_cast<std::int32_t>(line.size()) - 1;
    const std::int32_t shown = viewedNode >= 0 ? viewedNode : currentNode;
    const auto at = std::find(line.begin(), line.end(), shown);
    const auto p = static_cast<std::int32_t>(at == line.end() ? 0 : at - line.begin()) + 1;
    const std::int32_t u = gameKind != GameKind::Shogi && moveTree[0].hasPosition && moveTree[0].position.sideToMove == 1 ? 1 : 0;
    const std::int32_t total = n + u;
    const std::int32_t first = std::max(0, std::min((total + 1) / 2 - rows, (p + u) / 2 - rows / 2));
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::int32_t left = 2 * (first + r) - u;
        if (left >= n) break;
        const float y = top + 31.0f * static_cast<float>(r);
        drawText(utf8ToWide(std::to_string(first + r + 1)) + u".", panelX, y, 40, 28, 14, dimText, AlignNear, false, false, false);
        for (std::int32_t c = 0; c < 2; ++c) {
            const std::int32_t position = left + c;
            if (position < 0 || position >= n) continue;
            const std::int32_t node = line[static_cast<std::size_t>(position + 1)];
            drawButton(firstNodeCommand + node, notationOf(node), c == 0 ? 1008 : 1114, y, 102, 28, node == shown, 15);
        }
    }
}

// The side to move is played at this computer: not the persona's, and in a Link game the local seat.
bool localTurn()
{
    if (gameMode == GameMode::PlayPersona && livePosition.sideToMove == aiSide) return false;
    return !linkGame() || livePosition.sideToMove == matchSeats[seatLinkSide];
}

bool declarationAvailable()
{
    return gameKind == GameKind::Shogi && (!linkGame() || livePosition.sideToMove == matchSeats[seatLinkSide]) &&
           !isEngineTurn() && canDeclareEnteringKing(livePosition, livePosition.sideToMove);
}

void drawActions()
{
    const bool watching = linkGame() && matchSeats[seatLinkSide] < 0;
    const bool claim = !engineBusy && localTurn() && canClaimDraw();
    const bool declaration = declarationAvailable();
    if (decided() || watching || (currentNode == 0 && !claim && !declaration)) return;
    const bool offered = linkGame() && remoteDrawOffer >= 0 && remoteDrawOffer != matchSeats[seatLinkSide];
    const bool any = claim || declaration || offered;
    const bool second = any || gameMode == GameMode::TwoPlayers;
    drawButton(resignCommand, gameText(8), panelX, 510, second ? 121 : 250, 34, false, 16);
    if (!second) return;
    if (claim) {
        std::u16string label = tournamentText(87);
        if (!livePosition.claimMove.empty()) {
            // Named as the move list names it; the engine's text only when it is no legal move.
            const std::int32_t move = findMoveIndex(livePosition, livePosition.claimMove);
            label += u" · " + utf8ToWide(move >= 0 ? livePosition.legalMoves[static_cast<std::size_t>(move)].notation
                                                   : livePosition.claimMove);
        }
        drawButton(claimDrawCommand, label, 1099, 510, 121, 34, true, 12);
    } else if (declaration) {
        drawButton(declareCommand, tournamentText(88), 1099, 510, 121, 34, true, 12);
    } else {
        const std::u16string label = !linkGame() ? gameText(9) : offered ? tournamentText(96) : tournamentText(95);
        drawButton(drawOfferCommand, label, 1099, 510, 121, 34, any, 14);
    }
}

std::u16string tournamentLabel()
{
    return tournamentOpen() && tournamentUnfinished() ? u"▶  " + miscText(144) : u"★  " + practiceText(21);
}

void drawTimeLine(bool wanted)
{
    const float w = wanted ? 601 : 617;
    drawSlantedBars(971, w + 4, 6, 4, timeBarColour);
    const std::u16string control = timeControlOn ? timeControlText : uiText(21);
    drawText(uiText(20) + u"    " + control, 1015, wanted ? 590 : 600, 204, wanted ? 30 : 42, 15, dimText, AlignFar, false,
             false, false);
}

std::u16string soundLabel()
{
    return uiText(17) + (soundOff ? u" ×" : u" ♪");
}

void drawScreenButtons(bool wanted)
{
    if (analysis()) {
        drawButton(flipCommand, uiText(16), panelX, 616, 80, 38, false, 14);
        drawButton(showThreatsCommand, gameText(43), 1055, 616, 80, 38, showThreats != 0, 12);
        drawButton(hidePiecesCommand, gameText(50), 1140, 616, 80, 38, hidePieces != 0, 12);
        if (!tournamentOpen()) {
            drawButton(soundCommand, soundLabel(), panelX, 660, 250, 36, false, 13);
        } else {
            drawButton(soundCommand, soundLabel(), panelX, 660, 121, 36, false, 13);
            drawButton(tournamentCommand, tournamentLabel(), 1099, 660, 121, 36, true, 11);
        }
    } else if (wanted) {
        drawButton(tournamentCommand, tournamentLabel(), panelX, 622, 250, 36, tournamentOpen(), 16);
        drawButton(flipCommand, uiText(16), panelX, 663, 121, 38, false, 16);
        drawButton(soundCommand, soundLabel(), 1099, 663, 121, 38, false, 16);
    } else {
        drawButton(flipCommand, uiText(16), panelX, 653, 121, 40, false, 16);
        drawButton(soundCommand, soundLabel(), 1099, 653, 121, 40, false, 16);
    }
    std::u16string bottom = uiText(7);
    if (matchSeats[seatEngineMatch] >= 0 && decided()) bottom = miscText(173);
    else if (decided() && !analysis()) bottom = gameText(32);
    drawButton(newGameCommand, bottom, panelX, 709, 250, 53, true, 18);
}
} // namespace

void drawGamePanel()
{
    drawAccentedBox(954, 80, 282, 702, 12, gameStateColour());
    if (editorActive) {
        drawBoardSetupPanel();
        return;
    }
    const bool previewing = viewedNode >= 0;
    if (decided() && !gameOverPanelClosed && !analysis() && !previewing && screenState == ScreenState::Game) {
        drawText(gameText(31), panelX, 87, 200, 42, 18, dimText, AlignNear, true, false, false);
        drawGameOverPanel();
        return;
    }
    const std::vector<std::int32_t> line = shownLine();
    const auto n = static_cast<std::int32_t>(line.size()) - 1;
    drawHeader(previewing);
    drawLine(panelX, 132, 1220, 132, ruleColour, 1, 255);
    std::int32_t rows = 5;
    float top = 142;
    if (!analysis()) {
        const float size = n < 5 ? 266 : n < 9 ? 211 : n < 13 ? 166 : 102;
        const float y = n == 0 ? 321 : static_cast<float>(static_cast<int>(size) / 2 + 139);
        const std::int32_t lamp = livePosition.inCheck ? 2 : 0;
        drawOrbRing(orbCentreX, y, size, lamp);
        panelOrb = OrbPlace{orbCentreX, y, size, lamp};
        rows = n < 13 ? 11 : 8;
        top = size + 146;
        if (n == 0) drawEmptyLine();
    }
    if (analysis() && analysisPanelTab == 1 && (practiceKind != 0 || findBestMoveActive)) drawPracticeBanner();
    else drawMoveList(line, rows, top);
    if (analysis()) drawAnalysisPanel();
    else drawActions();
    for (int i = 0; i < 4; ++i) {
        static constexpr const char16_t* arrows[4] = {u"|‹", u"‹", u"›", u"›|"};
        drawButton(historyFirst + i, arrows[i], panelX + 64.0f * static_cast<float>(i), analysis() ? 574 : 558, 58, 33, false, 22);
    }
    const bool wanted = gameMode == GameMode::TwoPlayers || (tournamentOpen() && tournamentUnfinished());
    if (!analysis()) drawTimeLine(wanted);
    drawScreenButtons(wanted);
}
