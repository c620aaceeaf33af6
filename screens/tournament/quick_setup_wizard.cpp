// The quick-setup wizard: the Setup tab of a new tournament in four steps (game, format, players,
// time limit) ending with the start button. It draws and registers hit regions only.
#include <algorithm>
#include <cstddef>
#include <string>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_commands.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/piece_glyphs.h"
#include "shell/draw/shapes.h"
#include "tournament/fill_placeholders.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_setup.h"
#include "tournament/tourney_state.h"

namespace {

constexpr std::uint32_t onSelected = 0x080A0B;
constexpr std::uint32_t goldText = 0xFFC377;
constexpr std::uint32_t redText = 0xFF5140;
constexpr std::uint32_t infoFill = 0x15151D;
constexpr std::u16string_view summarySeparator = u"   ·   ";

std::u16string number(std::int64_t value) { return utf8ToWide(std::to_string(value)); }

std::u16string formatName(std::int32_t format)
{
    return format == 0 ? practiceText(25) : tournamentText(std::clamp(format, 1, 3) - 1);
}

std::int32_t formatIndex() { return std::clamp(static_cast<std::int32_t>(currentTourney.format), 0, 3); }

bool duals() { return isTeamTourney(currentTourney); }

// The "good to know" line of a format: draws in the knockouts, points in the Gauntlet.
std::u16string formatNote(std::int32_t format, std::u16string dualsNote)
{
    if (format <= 1) return miscText(101);
    if (format == 2) return miscText(102);
    return dualsNote;
}

void drawWizardHeader()
{
    drawText(miscText(88), 36, 74, 500, 44, 22, greenAccent, AlignNear, true, false, false);
    drawText(fillPlaceholders(miscText(105), {{u"{n}", wizardStep + 1}}), 540, 74, 300, 44, 14, dimText, AlignNear,
             false, false, false);
    tourButton(advancedSetupLocal, u"⚙  " + miscText(98), 1004, 76, 220, 40, false, 13);
    for (std::int32_t i = 0; i < 4; ++i)
        tourButton(firstWizardStepLocal + i, number(i + 1) + u"   " + miscText(89 + i),
                   36 + 298.0F * static_cast<float>(i), 124, 290, 42, i == wizardStep, 14);
    drawText(miscText(89 + std::clamp(wizardStep, 0, 3)), 36, 186, 1188, 40, 24, creamText, AlignNear, true, false,
             false);
}

void drawGameStep()
{
    constexpr char letters[] = {'N', 'K', 'K'};
    for (std::int32_t k = 0; k < 3; ++k) {
        const float x = 36 + 400.0F * static_cast<float>(k);
        const bool selected = static_cast<std::int32_t>(currentTourney.gameKind) == k;
        tourButton(24 + k, u"", x, 238, 388, 250, selected, 14);
        drawPiece(static_cast<GameKind>(k), letters[k], false, x + 134, 264, 120);
        drawText(uiText(1 + k), x, 398, 388, 60, 26, selected ? onSelected : creamText, AlignCentre, true, false,
                 false);
    }
}

void drawFormatStep()
{
    for (std::int32_t j = 0; j < 4; ++j) {
        const float x = j % 2 == 0 ? 36 : 636;
        const float y = 238 + 124.0F * static_cast<float>(j / 2);
        const bool selected = formatIndex() == j;
        tourButton(20 + j, u"", x, y, 588, 112, selected, 14);
        drawText(formatName(j), x + 20, y + 10, 548, 40, 21, selected ? onSelected : greenAccent, AlignNear, true,
                 false, false);
        drawText(miscText(93 + j), x + 20, y + 50, 548, 52, 16, selected ? onSelected : creamText, AlignNear, false,
                 true, false);
    }
    tourButton(formatInfoLocal, (formatInfoOpen != 0 ? u"▾  " : u"▸  ") + miscText(97), 36, 494, 320, 36,
               formatInfoOpen != 0, 13);
    if (formatInfoOpen == 0) return;
    fillChamferedRect(36, 538, 1188, 140, infoFill, 255, 8);
    const std::int32_t format = formatIndex();
    const std::u16string text = miscText(5 + format) + u"\n" + formatNote(format, tournamentText(114)) + u"\n" +
                                miscText(103);
    drawText(text, 50, 544, 1160, 128, 14, creamText, AlignNear, false, true, false);
}

void drawPlayerGrid(std::int32_t perColumn, std::int32_t columns, float columnWidth)
{
    const auto players = static_cast<std::int32_t>(currentTourney.players.size());
    const std::int32_t perPage = perColumn * columns;
    const std::int32_t pages = (players + perPage - 1) / perPage;
    tournamentListPage = std::clamp(tournamentListPage, 0, std::max(pages - 1, 0));
    const std::int32_t first = tournamentListPage * perPage;
    for (std::int32_t q = 0; q < perPage && first + q < players; ++q) {
        const std::int32_t i = first + q;
        const float x = 36 + (8 + columnWidth) * static_cast<float>(q / perColumn);
        const float y = 368 + 36.0F * static_cast<float>(q % perColumn);
        if (q % 2 == 0) fillRect(x - 4, y - 2, columnWidth, 34, 0xFFFFFF, 8);
        std::u16string label = number(i + 1) + u".  " + playerLabel(i);
        const std::int32_t team = currentTourney.players[static_cast<std::size_t>(i)].team;
        if (duals() && team >= 0 && static_cast<std::size_t>(team) < currentTourney.teams.size())
            label += u"   ·  " + currentTourney.teams[static_cast<std::size_t>(team)].name;
        drawText(label, x, y, columnWidth - 50, 30, 15, creamText, AlignNear, false, false, false);
        tourButton(playerCommandLocal + 8 * i + 3, u"×", x + columnWidth - 46, y, 36, 30, false, 15);
    }
    if (pages > 1) {
        tourButton(52, u"‹", 36, 624, 44, 32, false, 16);
        drawText(number(tournamentListPage + 1) + u" / " + number(pages), 84, 624, 70, 32, 13, dimText, AlignCentre,
                 false, false, false);
        tourButton(53, u"›", 158, 624, 44, 32, false, 16);
    }
}

void drawTeamList()
{
    std::vector<std::int32_t> members(currentTourney.teams.size(), 0);
    for (const TourneyPlayer& player : currentTourney.players)
        if (player.team >= 0 && static_cast<std::size_t>(player.team) < members.size())
            ++members[static_cast<std::size_t>(player.team)];
    const auto teams = static_cast<std::int32_t>(currentTourney.teams.size());
    for (std::int32_t t = 0; t < std::min(teams, 7); ++t) {
        const TourneyTeam& team = currentTourney.teams[static_cast<std::size_t>(t)];
        const float y = 368 + 36.0F * static_cast<float>(t);
        fillRect(760, y + 7, 16, 16, teamColour(team.colour), 255);
        drawText(team.name + u"  (" + number(members[static_cast<std::size_t>(t)]) + u")", 784, y, 380, 30, 15,
                 creamText, AlignNear, false, false, false);
        tourButton(teamCommandLocal + 4 * t + 1, u"×", 1180, y, 36, 30, false, 15);
    }
    if (teams > 7) drawText(u"+ " + number(teams - 7), 784, 620, 200, 28, 13, dimText, AlignNear, false, false, false);
}

void drawPlayersStep()
{
    const bool team = duals();
    const auto players = static_cast<std::int32_t>(currentTourney.players.size());
    tourButton(addPlayersLocal, u"+  " + miscText(80), 36, 238, 260, 44, true, 15);
    tourButton(inviteLocal, u"⚡  " + miscText(99), 306, 238, 330, 44, false, 13);
    if (team) {
        tourButton(addTeamLocal, u"+  " + tournamentText(19), 760, 238, 200, 44, false, 13);
        tourButton(makeTeamsLocal, miscText(104), 968, 238, 256, 44, false, 13);
    }
    drawText(practiceText(22) + u"  (" + number(players) + u")", 36, 292, team ? 700 : 1188, 30, 17, goldText,
             AlignNear, true, false, false);
    if (team)
        drawText(practiceText(23) + u"  (" + number(static_cast<std::int64_t>(currentTourney.teams.size())) + u")",
                 760, 292, 464, 30, 17, goldText, AlignNear, true, false, false);
    std::u16string note = u"ⓘ  " + miscText(100);
    if (players % 2 == 1) note += u"  " + miscText(103);
    drawText(note, 36, 324, 1188, 38, 13, dimText, AlignNear, false, true, false);
    if (team) drawPlayerGrid(7, 2, 350);
    else drawPlayerGrid(7, 3, 392);

    tourButton(addAiPlayerLocal, u"+  " + miscText(169), 222, 624, 230, 32, false, 13);
    tourButton(aiLevelDownLocal, u"‹", 460, 624, 34, 32, false, 15);
    drawText(fillPlaceholders(miscText(170), {{u"{n}", newAiLevel}}), 496, 624, 150, 32, 13, creamText, AlignCentre,
             false, false, false);
    tourButton(aiLevelUpLocal, u"›", 648, 624, 34, 32, false, 15);
    if (team) drawTeamList();
}

void drawTimeStep()
{
    const bool shogi = currentTourney.gameKind == GameKind::Shogi;
    for (std::int32_t p = 0; p < wizardTimeCount - (shogi ? 0 : 1); ++p) {
        const std::int32_t preset = wizardTimePresets[p];
        tourButton(firstWizardTimeLocal + p, tourneyTimeLabel(preset), 36 + 168.0F * static_cast<float>(p), 238, 160,
                   56, currentTourney.timeControl == preset, 17);
    }
    fillChamferedRect(36, 318, 1188, 150, infoFill, 255, 10);
    const std::int32_t format = formatIndex();
    drawText(uiText(1 + static_cast<std::int32_t>(currentTourney.gameKind)) + std::u16string(summarySeparator) +
                 formatName(format),
             56, 332, 1140, 40, 22, greenAccent, AlignNear, true, false, false);
    std::u16string counts =
        practiceText(22) + u": " + number(static_cast<std::int64_t>(currentTourney.players.size()));
    if (duals())
        counts += std::u16string(summarySeparator) + practiceText(23) + u": " +
                  number(static_cast<std::int64_t>(currentTourney.teams.size()));
    counts += std::u16string(summarySeparator) + uiText(20) + u": " + tourneyTimeLabel(currentTourney.timeControl);
    drawText(counts, 56, 376, 1140, 34, 16, creamText, AlignNear, false, false, false);
    drawText(u"ⓘ  " + formatNote(format, miscText(8)), 56, 414, 1140, 46, 14, dimText, AlignNear, false, true, false);
}

void drawFooter()
{
    if (wizardStep >= 1) tourButton(wizardBackLocal, u"‹  " + uiText(19), 36, 690, 200, 48, false, 16);
    if (wizardStep <= 2) {
        tourButton(wizardContinueLocal, miscText(86) + u"  ›", 940, 690, 284, 48, true, 17);
        return;
    }
    const SetupCheck check = checkSetup(currentTourney);
    const bool ready = check.code == SetupCode::Ready;
    tourButton(startTourneyLocal, u"▶  " + tournamentText(20), 940, 690, 284, 48, ready, 17);
    const bool offerGroups =
        (check.code == SetupCode::GroupTooLarge || check.code == SetupCode::TooManyGroups) && check.limit != 0;
    drawText(setupMessage(check), 250, 688, offerGroups ? 510 : 680, 52, 13, ready ? greenAccent : redText, AlignNear,
             false, true, false);
    if (offerGroups)
        tourButton(setGroupsLocal, fillPlaceholders(miscText(65), {{u"{g}", check.limit}}), 766, 694, 158, 40, false,
                   13);
}

} // namespace

void drawQuickSetupWizard()
{
    drawWizardHeader();
    switch (wizardStep) {
    case 0: drawGameStep(); break;
    case 1: drawFormatStep(); break;
    case 2: drawPlayersStep(); break;
    default: drawTimeStep(); break;
    }
    drawFooter();
}
