#include <algorithm>
#include <cstddef>
#include <string>

#include "core/live_game.h"
#include "core/session/game_clock.h"
#include "core/text_tables.h"
#include "core/text_util.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "tournament/fill_placeholders.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_setup.h"
#include "tournament/tourney_state.h"

namespace {

constexpr std::uint32_t redText = 0xFF5140;

std::u16string number(std::int64_t value) { return utf8ToWide(std::to_string(value)); }

void caption(std::u16string_view text, float x, float y, float w)
{
    drawText(text, x, y, w, 20, 13, dimText, AlignNear, false, false, false);
}

// "−", the value, "+" as three boxes from x.
void stepper(std::int32_t minus, std::u16string_view value, float x, float y)
{
    tourButton(minus, u"−", x, y, 36, 34, false, 16);
    drawText(value, x + 36, y, 40, 34, 16, creamText, AlignCentre, true, false, false);
    tourButton(minus + 1, u"+", x + 76, y, 36, 34, false, 16);
}


void drawTopRows(bool gauntletOrDuals)
{
    const std::u16string formats[] = {practiceText(25), tournamentText(0), tournamentText(1), tournamentText(2)};
    const auto format = static_cast<std::int32_t>(currentTourney.format);
    for (std::int32_t i = 0; i < 4; ++i)
        tourButton(20 + i, formats[i], 36 + 160.0F * static_cast<float>(i), 76, 154, 40, format == i, 16);
    tourButton(13, practiceText(55), 700, 76, 128, 40, false, 13);
    tourButton(14, practiceText(62), 834, 76, 96, 40, false, 13);
    tourButton(15, practiceText(63), 936, 76, 96, 40, false, 13);
    tourButton(16, tournamentText(38), 1038, 76, 186, 40, false, 13);
    fillChamferedRect(36, 124, 1188, 50, 0x15151D, 255, 8);
    drawText(miscText(5 + std::clamp(format, 0, 3)), 48, 124, 1164, 50, 14, creamText, AlignNear, false, true, false);

    caption(miscText(59), 36, 184, 268);
    const auto kind = static_cast<std::int32_t>(currentTourney.gameKind);
    for (std::int32_t k = 0; k < 3; ++k)
        tourButton(24 + k, uiText(1 + k), 36 + 84.0F * static_cast<float>(k), 206, 80, 34, kind == k, 13);
    caption(uiText(20), 306, 184, 146);
    tourButton(27, advancedTimeLabel(currentTourney.timeControl), 306, 206, 130, 34, false, 13);
    caption(tournamentText(12), 454, 184, 128);
    stepper(39, currentTourney.boards == 0 ? u"∞" : number(currentTourney.boards), 454, 206);

    float c = 584;
    if (gauntletOrDuals) {
        caption(tournamentText(7), 584, 184, 128);
        stepper(30, number(currentTourney.groups), 584, 206);
        caption(tournamentText(8), 714, 184, 188);
        constexpr std::int32_t advances[] = {0, 1, 2, 4};
        for (std::int32_t j = 0; j < 4; ++j)
            tourButton(32 + j, number(advances[j]), 714 + 44.0F * static_cast<float>(j), 206, 40, 34,
                       currentTourney.advance == advances[j], 14);
        c = 904;
    }
    if (currentTourney.format != TourneyFormat::BloodRounds) {
        caption(tournamentText(9), c, 184, 96);
        tourButton(36, currentTourney.thirdPlace != 0 ? u"✓" : u"—", c, 206, 80, 34, currentTourney.thirdPlace != 0, 15);
        c += 98;
    }
    if (isTeamTourney(currentTourney)) {
        caption(tournamentText(13), c, 184, 128);
        stepper(41, number(currentTourney.teamSize), c, 206);
    }
    const std::u16string explanation =
        gauntletOrDuals ? u"ⓘ  " + miscText(10) + u"  " + tournamentText(8) + u": " + miscText(11)
                        : u"ⓘ  " + miscText(9);
    drawText(explanation, 36, 246, 1188, 22, 12, dimText, AlignNear, false, true, false);

    const bool linkGames = currentTourney.linkGames != 0;
    tourButton(44, u"⚡  " + tournamentText(17) + (linkGames ? u"  ✓" : u"  —"), 36, 272, 260, 34, linkGames, 13);
    tourButton(58, miscText(moreSettings != 0 ? 14 : 13), 306, 272, 210, 34, moreSettings != 0, 13);
    if (currentTourney.started == 0) tourButton(9191, u"‹  " + miscText(88), 526, 272, 220, 34, false, 13);
}

void drawMoreSettings()
{
    const bool gauntlet = currentTourney.format == TourneyFormat::Gauntlet;
    const bool duals = isTeamTourney(currentTourney);
    caption(tournamentText(103), 36, 316, 206);
    const auto policy = std::clamp(static_cast<std::int32_t>(currentTourney.livePolicy), 0, 2);
    tourButton(45, tournamentText(104 + policy), 36, 338, 190, 34, false, 13);
    caption(tournamentText(39), 244, 316, 246);
    const bool journalOpen = !journalPath.empty();
    tourButton(46, journalOpen ? journalPath.filename().u16string() : u"—", 244, 338, 230, 34, journalOpen, 12);
    if (gauntlet) {
        constexpr const char16_t* scoring[] = {u"1 · ½ · 0", u"3 · 1 · 0", u"2 · 1 · 0"};
        caption(tournamentText(10), 492, 316, 166);
        tourButton(37, scoring[std::clamp(currentTourney.scoring, 0, 2)], 492, 338, 150, 34, false, 14);
        caption(tournamentText(11), 660, 316, 136);
        tourButton(38, u"▸ " + number(currentTourney.tieBreakOrder + 1), 660, 338, 120, 34, false, 14);
    }
    const float d = gauntlet ? 798 : 492;
    float e = d;
    if (duals) {
        caption(tournamentText(14), d, 316, 206);
        const bool organiser = currentTourney.tiedDualRule == TiedDualRule::OrganizerDecides;
        tourButton(43, tournamentText(organiser ? 16 : 15), d, 338, 190, 34, false, 12);
        e = d + 208;
    }
    tourButton(47, tournamentText(35), e, 338, 110, 34, false, 12);
    tourButton(48, tournamentText(36), e + 116, 338, 110, 34, false, 12);
    tourButton(49, tournamentText(37), e + 232, 338, 100, 34, false, 12);
    if (gauntlet)
        drawText(u"ⓘ  " + miscText(12) + u"  " + tournamentText(111 + std::clamp(currentTourney.tieBreakOrder, 0, 2)),
                 36, 376, 1188, 34, 12, dimText, AlignNear, false, true, false);
    else if (duals)
        drawText(u"ⓘ  " + tournamentText(114), 36, 376, 1188, 34, 12, dimText, AlignNear, false, true, false);
}

void drawPlayerRow(std::int32_t i, float x, float y, bool stripe)
{
    const TourneyPlayer& player = currentTourney.players[static_cast<std::size_t>(i)];
    const bool started = currentTourney.started != 0;
    const std::int32_t id = 1000 + 8 * i;
    if (stripe) fillRect(x - 6, y - 2, 588, 34, 0xFFFFFF, 8);
    drawText(number(i + 1) + u".", x, y, 34, 30, 13, dimText, AlignNear, false, false, false);
    const bool checkedIn = player.present != 0;
    const std::uint32_t nameColour = player.withdrawn == 0 && checkedIn ? creamText : dimText;
    drawText(player.name, x + 36, y, 210, 30, 15, nameColour, AlignNear, player.withdrawn == 0 && checkedIn, false,
             false);
    x += 250;
    if (!started) {
        tourButton(id, checkedIn ? u"✓" : u"·", x, y, 40, 30, checkedIn, 14);
        x += 46;
    }
    if (isTeamTourney(currentTourney)) {
        const bool hasTeam = player.team >= 0 && static_cast<std::size_t>(player.team) < currentTourney.teams.size();
        const TourneyTeam* team = hasTeam ? &currentTourney.teams[static_cast<std::size_t>(player.team)] : nullptr;
        tourButton(id + 1, team != nullptr ? team->name : u"—", x, y, 140, 30, false, 12);
        if (team != nullptr) fillRect(x + 3, y + 5, 4, 20, teamColour(team->colour), 255);
        const bool captain = team != nullptr && team->captain == i;
        tourButton(id + 5, captain ? u"★" : u"☆", x + 146, y, 36, 30, captain, 14);
        x += 188;
    }
    if (started) {
        tourButton(id + 4, practiceText(33), x, y, 120, 30, player.withdrawn != 0, 12);
    } else {
        tourButton(id + 2, u"↑", x, y, 36, 30, false, 14);
        tourButton(id + 3, u"×", x + 42, y, 36, 30, false, 15);
    }
}

void drawPlayerList(float y0)
{
    const bool duals = isTeamTourney(currentTourney);
    const bool started = currentTourney.started != 0;
    const std::int32_t rows = std::max(3, (676 - (64 + static_cast<std::int32_t>(y0))) / 34);
    const std::int32_t perPage = duals ? rows : 2 * rows;
    const auto count = static_cast<std::int32_t>(currentTourney.players.size());
    const std::int32_t pages = (count + perPage - 1) / perPage;
    tournamentListPage = std::clamp(tournamentListPage, 0, std::max(pages - 1, 0));

    drawText(practiceText(22) + u"  (" + number(count) + u")", 36, y0, 200, 34, 18, creamText, AlignNear, true, false,
             false);
    if (!started) {
        tourButton(50, u"+  " + practiceText(27), 236, y0, 160, 34, true, 14);
        tourButton(51, tournamentText(18), 402, y0, 150, 34, false, 13);
    }
    if (pages > 1) {
        const float left = duals ? 558 : 566;
        const float arrow = duals ? 34 : 40;
        const float label = duals ? 50 : 64;
        tourButton(52, u"‹", left, y0, arrow, 34, false, 16);
        drawText(number(tournamentListPage + 1) + u" / " + number(pages), left + arrow, y0, label, 34, 13, dimText,
                 AlignCentre, false, false, false);
        tourButton(53, u"›", left + arrow + label, y0, arrow, 34, false, 16);
    }
    if (count > 0) {
        const std::u16string legend = started ? u"" : miscText(60);
        drawText(legend, 286, y0 + 38, 340, 20, 11, dimText, AlignNear, false, false, false);
        if (!duals && count > rows) drawText(legend, 886, y0 + 38, 340, 20, 11, dimText, AlignNear, false, false, false);
    }
    const std::int32_t first = tournamentListPage * perPage;
    for (std::int32_t i = first; i < std::min(count, first + perPage); ++i) {
        const std::int32_t q = i - first;
        drawPlayerRow(i, 36 + 600.0F * static_cast<float>(q / rows), y0 + 60 + 34.0F * static_cast<float>(q % rows),
                      q % 2 == 0);
    }
}

void drawTeamList(float y0)
{
    const bool started = currentTourney.started != 0;
    drawText(practiceText(23) + u"  (" + number(static_cast<std::int64_t>(currentTourney.teams.size())) + u")", 700,
             y0, 170, 34, 18, creamText, AlignNear, true, false, false);
    if (!started) {
        tourButton(54, u"+  " + tournamentText(19), 870, y0, 160, 34, true, 13);
        tourButton(55, practiceText(50), 1036, y0, 150, 34, false, 13);
    }
    for (std::size_t t = 0; t < currentTourney.teams.size(); ++t) {
        const float y = y0 + 44 + 34.0F * static_cast<float>(t);
        if (y >= 640) break;
        const TourneyTeam& team = currentTourney.teams[t];
        const auto id = static_cast<std::int32_t>(6000 + 4 * t);
        tourButton(id, u"", 700, y, 30, 30, false, 10);
        fillRect(706, y + 7, 18, 16, teamColour(team.colour), 255);
        const auto members = std::count_if(currentTourney.players.begin(), currentTourney.players.end(),
                                           [&](const TourneyPlayer& p) { return p.team == static_cast<std::int32_t>(t); });
        drawText(team.name + u"  (" + number(members) + u")", 738, y, 250, 30, 15,
                 team.withdrawn != 0 ? dimText : creamText, AlignNear, false, false, false);
        if (team.captain >= 0)
            drawText(u"★ " + playerLabel(team.captain), 990, y, 140, 30, 12, 0xFFC377, AlignNear, false, false, false);
        if (started)
            tourButton(id + 2, practiceText(33), 1104, y, 120, 30, team.withdrawn != 0, 12);
        else
            tourButton(id + 1, u"×", 1140, y, 36, 30, false, 15);
    }
}

void drawStartArea()
{
    const SetupCheck check = checkSetup(currentTourney);
    const bool ready = check.code == SetupCode::Ready;
    tourButton(56, u"▶  " + tournamentText(20), 940, 690, 284, 48, ready, 17);
    const bool groupFix = (check.code == SetupCode::GroupTooLarge || check.code == SetupCode::TooManyGroups) &&
                          check.limit != 0;
    drawText(setupMessage(check), 36, 688, groupFix ? 720 : 890, 52, 13, ready ? greenAccent : redText, AlignNear, false,
             true, false);
    if (groupFix) tourButton(59, fillPlaceholders(miscText(65), {{u"{g}", check.limit}}), 766, 694, 158, 40, false, 13);
}

} // namespace

void drawSetupAdvancedPage()
{
    const bool gauntletOrDuals =
        currentTourney.format == TourneyFormat::Gauntlet || currentTourney.format == TourneyFormat::Duals;
    drawTopRows(gauntletOrDuals);
    if (moreSettings != 0) drawMoreSettings();
    const float y0 = moreSettings != 0 ? 412 : 318;
    drawPlayerList(y0);
    if (isTeamTourney(currentTourney)) drawTeamList(y0);
    if (currentTourney.started == 0) drawStartArea();
}
