#include "screens/tournament/tournament_widgets.h"

#include <algorithm>
#include <cstddef>

#include "core/live_game.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/pending_hooks.h"
#include "tournament/fill_placeholders.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_standings.h"
#include "tournament/tourney_state.h"

namespace {

constexpr std::uint32_t goldText = 0xFFC377;
constexpr std::uint32_t linkBlue = 0x1870C0;
// Between a caption's section and its stage ("Upper bracket · Semifinal").
constexpr std::u16string_view captionSeparator = u" · ";

// Text ids.
constexpr int drawUiText = 13;
constexpr int cancelUiText = 29;
constexpr int pointsPracticeText = 31;
constexpr int byePracticeText = 64;
constexpr int completedTourneyText = 43;
constexpr int matchPointsTourneyText = 47;
constexpr int boardPointsTourneyText = 48;
constexpr int waitingMiscText = 150;
constexpr int winMiscText = 151;
constexpr int forfeitMiscText = 152;
constexpr int forfeitQuestionMiscText = 153;
constexpr int tableMiscText = 156;
constexpr int inProgressMiscText = 159;
constexpr int playMatchMiscText = 167;
constexpr int returnMiscText = 168;
constexpr int scheduledMiscText = 175;

const TourneyGame& gameAt(std::int32_t game) { return currentTourney.games[static_cast<std::size_t>(game)]; }

bool validGame(std::int32_t game) { return game >= 0 && static_cast<std::size_t>(game) < currentTourney.games.size(); }

bool validPlayer(std::int32_t player)
{
    return player >= 0 && static_cast<std::size_t>(player) < currentTourney.players.size();
}

// The player is out: withdrawn, or in Duals on a withdrawn team.
bool playerOut(std::int32_t player)
{
    const TourneyPlayer& p = currentTourney.players[static_cast<std::size_t>(player)];
    return p.withdrawn != 0 || (isTeamTourney(currentTourney) && teamWithdrawn(currentTourney, p.team));
}

bool boardGameRunning() { return livePosition.result == GameResult::Running; }

// The caption of a game's bout; in Duals the board number follows after the separator.
std::u16string gameCaption(const TourneyGame& game, std::u16string_view separator)
{
    std::u16string caption = boutCaption(game.bout);
    if (isTeamTourney(currentTourney)) {
        caption += separator;
        caption += utf8ToWide(std::to_string(game.board + 1));
    }
    return caption;
}

bool whiteWon(std::int32_t effective) { return effective == 0 || effective == 3; }
bool blackWon(std::int32_t effective) { return effective == 2 || effective == 4; }

void drawCardLineTwo(std::int32_t g, const TourneyGame& game, float x, float y2, float w, std::int32_t effective)
{
    if (g == forfeitChoiceGame && game.result == TourneyResult::None) {
        drawText(miscText(forfeitQuestionMiscText), x, y2, 300, 28, 12, goldText, AlignNear, false, true, false);
        drawButton(resultCommand(g, 3), playerLabel(game.white), x + 306, y2, 150, 28, false, 13);
        drawButton(resultCommand(g, 4), playerLabel(game.black), x + 462, y2, 150, 28, false, 13);
        drawButton(closeForfeitChooser, uiText(cancelUiText), x + 618, y2, w - 618, 28, false, 12);
        return;
    }
    const auto stored = static_cast<std::int32_t>(game.result);
    // The side White plays: side 0 unless the Black player moves first.
    const int whiteSide = game.gote != 0 ? 1 : 0;
    drawPlayerCell(g, game.white, x, y2, whiteWon(effective));
    drawText(tourneySideWord(whiteSide), x + 152, y2, 54, 28, 11, dimText, AlignNear, false, false, false);
    drawButton(resultCommand(g, 0), miscText(winMiscText), x + 208, y2, 64, 28, stored == 0, 13);
    drawText(u"–", x + 274, y2, 20, 28, 15, dimText, AlignCentre, false, false, false);
    drawPlayerCell(g, game.black, x + 298, y2, blackWon(effective));
    drawText(tourneySideWord(1 - whiteSide), x + 450, y2, 54, 28, 11, dimText, AlignNear, false, false, false);
    drawButton(resultCommand(g, 2), miscText(winMiscText), x + 506, y2, 64, 28, stored == 2, 13);
    const bool groupBout = game.bout >= 0 && static_cast<std::size_t>(game.bout) < currentTourney.bouts.size() &&
                           currentTourney.bouts[static_cast<std::size_t>(game.bout)].stage == BoutStage::Group;
    // A knockout game outside Duals needs a winner, so it offers no draw.
    if (isTeamTourney(currentTourney) || groupBout)
        drawButton(resultCommand(g, 1), uiText(drawUiText), x + 578, y2, 80, 28, stored == 1, 13);
    drawButton(forfeitChooserBase + g, miscText(forfeitMiscText), x + 664, y2, w - 664, 28, stored == 3 || stored == 4,
               12);
}

} // namespace

void tourButton(std::int32_t local, std::u16string_view text, float x, float y, float w, float h, bool selected,
                float fontSize)
{
    drawButton(tourneyCommandBase + local, text, x, y, w, h, selected, fontSize);
}

void tourCaption(std::u16string_view text, float x, float y, float w)
{
    drawText(text, x, y, w, 18, 11, dimText, AlignNear, false, false, false);
}

float resultFlashWidth(std::int32_t game, std::int64_t now)
{
    if (game != resultFlashGame || resultFlashTick == 0) return 0;
    const std::int64_t elapsed = now - resultFlashTick;
    if (elapsed < 0 || elapsed >= resultFlashMs) return 0;
    return 0.6F + 2.4F * (1.0F - static_cast<float>(elapsed) / static_cast<float>(resultFlashMs));
}

std::uint32_t teamColour(std::int32_t colour)
{
    constexpr std::uint32_t colours[] = {0xFF5140, 0x4AA3FF, 0xFFC377, 0x9BEA9A, 0xB68CFF, 0xFF9A3C, 0x3CD6C8, 0xFF7AB8};
    return colours[colour >= 0 && colour < 8 ? colour : 0];
}

std::u16string resultSymbol(std::int32_t effective)
{
    static constexpr const char16_t* symbols[] = {u"1 – 0", u"½ – ½", u"0 – 1", u"+ / −", u"− / +", u"− / −"};
    if (effective < 0 || effective > 5) return u"·";
    return symbols[effective];
}

void drawPlayerCell(std::int32_t game, std::int32_t player, float x, float y, bool winner)
{
    const TourneyGame& g = gameAt(game);
    if (isTeamTourney(currentTourney) && g.result == TourneyResult::None) {
        const std::int32_t side = player == g.black ? 1 : 0;
        drawButton(substituteCommandBase + 2 * game + side, playerLabel(player), x, y, 150, 28, false, 13);
        return;
    }
    std::u16string text = winner ? u"✓ " : u"";
    text += playerLabel(player);
    drawText(text, x, y, 150, 28, 16, creamText, AlignNear, winner, false, false);
}

void drawGameCard(std::int32_t g, float x, float y, float w)
{
    if (!validGame(g)) return;
    const TourneyGame& game = gameAt(g);
    const float y2 = y + 27;
    fillChamferedRect(x - 6, y - 3, w + 12, gameCardHeight, g % 2 != 0 ? 0x161B1F : 0x1B2126, 235, 7);
    const float flash = resultFlashWidth(g, static_cast<std::int64_t>(tickCount()));
    if (flash > 0) strokeChamferedRect(x - 6, y - 3, w + 12, gameCardHeight, greenAccent, flash, 7, 255);

    std::u16string caption;
    if (game.table > 0) {
        caption = fillPlaceholders(miscText(tableMiscText), {{u"{t}", game.table}});
        caption += u"   ·   ";
    }
    caption += gameCaption(game, u"   ·   ");
    drawText(caption, x, y, w - 360, 20, 12, dimText, AlignNear, false, false, false);

    const bool atBoard = matchSeats[0] == g;
    if (atBoard && boardGameRunning())
        drawText(miscText(inProgressMiscText), x + w - 350, y, 166, 22, 12, greenAccent, AlignFar, true, false, false);
    else if (game.result == TourneyResult::None)
        drawText(miscText(scheduledMiscText), x + w - 350, y, 166, 22, 12, dimText, AlignFar, false, false, false);
    else
        drawText(tournamentText(completedTourneyText), x + w - 350, y, 166, 22, 12, goldText, AlignFar, false, false,
                 false);

    if (game.live != 0) {
        drawText(u"⚡ Tovrin Link", x + w - 176, y, 176, 22, 12, linkBlue, AlignFar, false, false, false);
    } else if (atBoard) {
        drawButton(tourneyCommandBase + playMatchLocal + g, u"▶  " + miscText(returnMiscText), x + w - 176, y - 1, 176,
                   24, true, 12);
    } else {
        const bool playersReady = validPlayer(game.white) && validPlayer(game.black) && !playerOut(game.white) &&
                                  !playerOut(game.black);
        const bool boardFree = matchSeats[0] < 0 || !boardGameRunning();
        if (followingRemoteTourney == 0 && game.result == TourneyResult::None && playersReady && boardFree)
            tourButton(playMatchLocal + g, u"▶  " + miscText(playMatchMiscText), x + w - 176, y - 1, 176, 24, true, 12);
    }
    drawCardLineTwo(g, game, x, y2, w, static_cast<std::int32_t>(effectiveResult(currentTourney, g)));
}

void drawGameRow(std::int32_t g, float x, float y, float w, bool interactive, float s)
{
    if (interactive) {
        drawGameCard(g, x, y, w);
        return;
    }
    if (!validGame(g)) return;
    const TourneyGame& game = gameAt(g);
    const std::int32_t effective = static_cast<std::int32_t>(effectiveResult(currentTourney, g));
    const std::u16string table = game.table > 0 ? utf8ToWide(std::to_string(game.table)) : u"·";
    drawText(table, x, y, 30, 28, s, goldText, AlignCentre, true, false, false);
    drawText(gameCaption(game, u" · "), x + 32, y, 0.3F * w, 28, std::max(12.0F, s - 3), dimText, AlignNear, false,
             false, false);
    const float px = x + 36 + 0.3F * w;
    const float half = (x + w - 90 - px) / 2;
    drawText(playerLabel(game.white), px, y, half - 4, 28, s, whiteWon(effective) ? greenAccent : creamText, AlignNear,
             whiteWon(effective), false, false);
    drawText(playerLabel(game.black), px + half, y, half - 4, 28, s, blackWon(effective) ? greenAccent : creamText,
             AlignNear, blackWon(effective), false, false);
    if (game.live != 0) drawText(u"⚡", px - 16, y, 16, 28, s - 2, linkBlue, AlignCentre, false, false, false);
    drawText(resultSymbol(effective), x + w - 90, y, 90, 28, s, effective < 0 ? dimText : greenAccent, AlignCentre,
             true, false, false);
}

std::u16string fittedBoutCaption(std::int32_t bout, float w, float h, bool bold)
{
    // The height two lines of the smallest text take.
    constexpr float twoLinesHeight = 2.4F * smallestFittedSize;
    const std::u16string caption = boutCaption(bout);
    const std::size_t cut = caption.find(captionSeparator);
    if (cut == std::u16string::npos || textFits(caption, w, smallestFittedSize, bold)) return caption;
    const std::u16string section = caption.substr(0, cut);
    const std::u16string stage = caption.substr(cut + captionSeparator.size());
    if (h >= twoLinesHeight && textFits(section, w, smallestFittedSize, bold) && textFits(stage, w, smallestFittedSize, bold))
        return section + u"\n" + stage;
    return stage;
}

void drawBoutCaption(std::int32_t bout, float x, float y, float w, float h, float size, std::uint32_t colour,
                     int alignment, bool bold)
{
    const std::u16string text = fittedBoutCaption(bout, w, h, bold);
    drawText(text, x, y, w, h, size, colour, alignment, bold, text.find(u'\n') != std::u16string::npos, false);
}

void drawGroupTable(std::int32_t group, std::int32_t maxRows, float x, float y, float w, float s)
{
    ensureResolved();
    const bool duals = isTeamTourney(currentTourney);
    drawText(groupLabel(group), x, y, 0.5F * w, 26, s + 1, goldText, AlignNear, true, false, false);
    const float headSize = std::max(11.0F, s - 3);
    drawText(duals ? tournamentText(matchPointsTourneyText) : practiceText(pointsPracticeText), x + 0.46F * w, y - 4,
             0.19F * w, 34, headSize, dimText, AlignFar, false, true, false);
    drawText(duals ? tournamentText(boardPointsTourneyText) : u"SB", x + 0.65F * w, y - 4, 0.17F * w, 34, headSize,
             dimText, AlignFar, false, true, false);
    drawText(u"W-D-L", x + 0.82F * w, y - 4, 0.18F * w, 26, headSize, dimText, AlignFar, false, false, false);
    if (maxRows <= 0) return;

    const std::vector<StandingsRow> rows = poolRows(currentTourney, currentResolved, group);
    const bool completed = group >= 0 && static_cast<std::size_t>(group) < currentResolved.completedGroups.size() &&
                           currentResolved.completedGroups[static_cast<std::size_t>(group)] != 0;
    const std::size_t shown = std::min(rows.size(), static_cast<std::size_t>(maxRows));
    for (std::size_t r = 0; r < shown; ++r) {
        const StandingsRow& row = rows[r];
        const float top = y + 2.2F * s + 1.75F * s * static_cast<float>(r);
        if (r % 2 == 0) fillChamferedRect(x - 4, top, w + 8, 1.6F * s, 0x171C20, 200, 4);
        const bool advances = completed && static_cast<std::int32_t>(r) < currentTourney.advance;
        std::u16string name = utf8ToWide(std::to_string(r + 1)) + u".  ";
        if (row.entrant == entrantBye)
            name += practiceText(byePracticeText);
        else if (row.entrant < 0)
            name += miscText(waitingMiscText);
        else
            name += duals ? teamLabel(row.entrant) : playerLabel(row.entrant);
        drawText(name, x, top, 0.46F * w, 1.6F * s, s, advances ? greenAccent : creamText, AlignNear, advances, false,
                 false);
        drawText(pointsText(row.points), x + 0.46F * w, top, 0.19F * w, 1.6F * s, s, greenAccent, AlignFar, true,
                 false, false);
        drawText(pointsText(duals ? row.boardPoints : row.sonnebornBerger), x + 0.65F * w, top, 0.17F * w, 1.6F * s,
                 s, dimText, AlignFar, false, false, false);
        const std::string wdl = std::to_string(row.wins) + "-" + std::to_string(row.draws) + "-" +
                                std::to_string(row.losses);
        drawText(utf8ToWide(wdl), x + 0.82F * w, top, 0.18F * w, 1.6F * s, s, dimText, AlignFar, false, false, false);
    }
}
