#include "screens/tournament/organiser_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/text_tables.h"
#include "core/text_util.h"
#include "core/tournament_screen_services.h"
#include "screens/tournament/bracket_view.h"
#include "screens/tournament/tournament_widgets.h"
#include "shell/draw/canvas.h"
#include "shell/draw/canvas_text.h"
#include "shell/draw/chrome.h"
#include "shell/draw/shapes.h"
#include "shell/pending_hooks.h"
#include "shell/text_entry_prompt.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_labels.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_state.h"
#include "tournament/tourney_tables.h"

std::int32_t tournamentListPage = 0;
std::uint8_t quickSetup = 1;
std::uint8_t moreSettings = 0;
std::int32_t matchesFilter = 0;
std::int32_t bracketSection = 0;
std::int32_t spectatorPageSeconds = 15;
std::int32_t spectatorTextSize = 0;
std::uint8_t spectatorFormal = 0;
std::int32_t lastChampionSeen = -1;
std::int64_t knockoutDrawTick = 0;
std::uint8_t secondScreenOpen = 0;

namespace {

constexpr std::uint32_t goldText = 0xFFC377;

// Local command numbers.
constexpr std::int32_t backLocal = 0;
constexpr std::int32_t firstTabLocal = 1;
constexpr std::int32_t undoLocal = 9;
constexpr std::int32_t spectatorLocal = 12;
constexpr std::int32_t secondScreenLocal = 17;
constexpr std::int32_t previousPageLocal = 52;
constexpr std::int32_t nextPageLocal = 53;
constexpr std::int32_t firstFilterLocal = 60;
constexpr std::int32_t firstSectionLocal = 70;
constexpr std::int32_t firstRotationLocal = 80;
constexpr std::int32_t firstTextSizeLocal = 84;
constexpr std::int32_t styleLocal = 87;
constexpr std::int32_t showPlacingsLocal = 9150;
constexpr std::int32_t runAiLocal = 9170;
constexpr std::int32_t dualDecisionLocal = 40'000;

constexpr std::int32_t conflictMessage = 40;
constexpr std::int32_t journalFailedStatus = 45;
constexpr std::int32_t waitingMiscText = 150;
constexpr std::int32_t byePracticeText = 64;

std::u16string number(std::int64_t value) { return utf8ToWide(std::to_string(value)); }

std::u16string entrantName(std::int32_t entrant)
{
    if (entrant == entrantBye) return practiceText(byePracticeText);
    if (entrant < 0) return miscText(waitingMiscText);
    return isTeamTourney(currentTourney) ? teamLabel(entrant) : playerLabel(entrant);
}

bool validBout(std::int32_t bout)
{
    return bout >= 0 && static_cast<std::size_t>(bout) < currentTourney.bouts.size();
}

BoutOutcome outcomeOf(std::int32_t bout)
{
    const auto b = static_cast<std::size_t>(bout);
    return b < currentResolved.outcomes.size() ? currentResolved.outcomes[b] : BoutOutcome::Pending;
}

void drawFrame()
{
    fillRect(0, 0, 1260, 810, 0x050608, 236);
    fillChamferedRect(16, 14, 1228, 782, 0x121619, 252, 18);
    strokeChamferedRect(16, 14, 1228, 782, 0xFF5A1A, 1.5F, 18, 190);
    const std::u16string title = currentTourney.title.empty() ? practiceText(21) : currentTourney.title;
    drawText(title, 36, 20, 250, 44, 24, greenAccent, AlignNear, true, false, false);
    const std::u16string tabs[] = {tournamentText(3), tournamentText(4), tournamentText(5), practiceText(30),
                                   tournamentText(6)};
    for (std::int32_t i = 0; i < 5; ++i)
        tourButton(firstTabLocal + i, tabs[i], 290 + 124.0F * static_cast<float>(i), 24, 118, 38, tournamentTab == i,
                   14);
    tourButton(spectatorLocal, practiceText(35), 920, 24, 150, 38, false, 12);
    tourButton(backLocal, uiText(19), 1080, 24, 150, 38, false, 15);
}

void drawToast(std::int64_t now)
{
    if (tourneyStatusMessage == noTourneyStatus || now - static_cast<std::int64_t>(tourneyStatusTime) > toastMs) return;
    fillChamferedRect(36, 752, 1188, 34, 0x2A0E10, 245, 8);
    std::u16string text;
    if (tourneyStatusMessage == namesAddedStatus) {
        text = namesAddedText(namesAdded, namesOffered);
    } else {
        text = u"⚠  " + tournamentText(tourneyStatusMessage);
        if (tourneyStatusMessage == conflictMessage && validBout(tourneyConflictBout))
            text += u"  (" + boutCaption(tourneyConflictBout) + u")";
    }
    drawText(text, 46, 752, 1170, 34, 13, creamText, AlignNear, true, false, false);
}

// "‹", "page / n", "›" at the given boxes.
void drawPager(float x, float y, float arrowW, float labelW, float h, std::int32_t page, std::int32_t pages,
               std::u16string_view separator, float labelSize, float arrowSize)
{
    tourButton(previousPageLocal, u"‹", x, y, arrowW, h, false, arrowSize);
    drawText(number(page + 1) + std::u16string(separator) + number(pages), x + arrowW, y, labelW, h, labelSize, dimText,
             AlignCentre, false, false, false);
    tourButton(nextPageLocal, u"›", x + arrowW + labelW, y, arrowW, h, false, arrowSize);
}

std::vector<std::int32_t> matchesList()
{
    if (matchesFilter == 0) return tabledGames();
    if (matchesFilter == 1) return finishedGames();
    std::vector<std::int32_t> all;
    for (std::size_t g = 0; g < currentTourney.games.size(); ++g)
        if (validBout(currentTourney.games[g].bout)) all.push_back(static_cast<std::int32_t>(g));
    return all;
}

std::u16string boutScoreLine(std::int32_t bout)
{
    const EntrantPair pair = currentResolved.pairs[static_cast<std::size_t>(bout)];
    const std::pair<float, float> score = boutScore(bout);
    return teamLabel(pair.first) + u"   " + pointsText(score.first) + u" – " + pointsText(score.second) +
           u"   " + teamLabel(pair.second);
}

void drawWinnerBanner(std::int32_t champion, std::int64_t now)
{
    float a = 1;
    if (resultFlashGame == championFlash)
        a = std::min(1.0F, static_cast<float>(now - resultFlashTick) / static_cast<float>(bannerSweepMs));
    a = std::max(0.0F, a);
    fillChamferedRect(36, 124, 760, 150, 0x2A1A10, static_cast<int>(140 + 110 * a), 14);
    strokeChamferedRect(36, 124, 760, 150, goldText, 1 + 1.5F * a, 14, 255);
    if (a < 1)
        drawLine(36 + 760 * a, 128, 36 + 760 * a - 60, 270, 0xFFF2C0, 3, static_cast<int>((1 - a) * 200));
    drawText(u"★  " + practiceText(36), 56, 136, 720, 30, 17, goldText, AlignNear, true, false, false);
    drawText(entrantName(champion), 56, 164, 720, 50, 30, goldText, AlignNear, true, false, false);
    drawText(miscText(145), 56, 216, 460, 48, 13, creamText, AlignNear, false, true, false);
    tourButton(showPlacingsLocal, miscText(146), 530, 220, 250, 40, true, 14);
}

void drawOnDeckAndUpcoming()
{
    drawText(tournamentText(22), 830, 74, 380, 30, 17, goldText, AlignNear, true, false, false);
    const std::vector<std::int32_t> waiting = waitingGames();
    if (waiting.empty())
        drawText(miscText(148), 830, 110, 380, 28, 14, dimText, AlignNear, false, false, false);
    float y = 110;
    for (std::size_t i = 0; i < waiting.size() && y <= 410; ++i, y += 31) {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(waiting[i])];
        drawText(playerLabel(game.white) + u"  —  " + playerLabel(game.black), 830, y, 250, 28, 15, creamText,
                 AlignNear, false, false, false);
        drawBoutCaption(game.bout, 1080, y, 140, 28, 12, dimText, AlignFar, false);
    }
    drawText(tournamentText(23), 830, 440, 380, 30, 17, goldText, AlignNear, true, false, false);
    y = 476;
    bool any = false;
    for (std::size_t b = 0; b < currentResolved.pairs.size() && y < 720; ++b) {
        const auto bout = static_cast<std::int32_t>(b);
        const EntrantPair pair = currentResolved.pairs[b];
        const bool open = pair.first < 0 || pair.second < 0;
        const bool bye = pair.first == entrantBye || pair.second == entrantBye;
        if (outcomeOf(bout) != BoutOutcome::Pending || !open || bye) continue;
        drawText(entrantName(pair.first) + u"  —  " + entrantName(pair.second), 830, y, 250, 28, 14, dimText, AlignNear,
                 false, false, false);
        drawBoutCaption(bout, 1080, y, 140, 28, 12, dimText, AlignFar, false);
        any = true;
        y += 31;
    }
    if (!any) drawText(miscText(149), 830, y, 380, 28, 14, dimText, AlignNear, false, false, false);
}

void drawRecentResults()
{
    drawText(miscText(158), 830, 74, 380, 30, 17, goldText, AlignNear, true, false, false);
    const std::vector<std::int32_t> finished = finishedGames();
    float y = 110;
    for (std::size_t i = 0; i < finished.size() && y <= 700; ++i, y += 30) {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(finished[i])];
        const auto effective = static_cast<std::int32_t>(effectiveResult(currentTourney, finished[i]));
        drawText(playerLabel(game.white) + u"  " + resultSymbol(effective) + u"  " + playerLabel(game.black), 830, y,
                 300, 28, 14, creamText, AlignNear, false, false, false);
        drawBoutCaption(game.bout, 1130, y, 90, 28, 11, dimText, AlignFar, false);
    }
}

void drawMatchesTab(std::int64_t now)
{
    if (currentTourney.started == 0) {
        drawText(tournamentText(20) + u"  →  " + tournamentText(3), 36, 100, 600, 40, 16, dimText, AlignNear, false,
                 false, false);
        return;
    }
    // The event is over only when every bout is played: a third-place match may follow the final.
    const std::int32_t champion = tourneyFinished() ? championEntrant() : -1;
    if (champion >= 0 && lastChampionSeen < 0) {
        resultFlashTick = now;
        resultFlashGame = championFlash;
    }
    lastChampionSeen = champion;
    const std::u16string filters[] = {tournamentText(21), tournamentText(43), tournamentText(44)};
    for (std::int32_t i = 0; i < 3; ++i)
        tourButton(firstFilterLocal + i, filters[i], 36 + 134.0F * static_cast<float>(i), 74, 128, 32,
                   matchesFilter == i, 12);

    const std::vector<std::int32_t> list = matchesList();
    const bool duals = isTeamTourney(currentTourney);
    const std::size_t perPage = duals ? 6 : 8;
    const auto pages = static_cast<std::int32_t>((list.size() + perPage - 1) / perPage);
    tournamentListPage = std::clamp(tournamentListPage, 0, std::max(pages - 1, 0));

    const bool running = champion < 0;
    const float hintW = pages < 2 ? 350 : 190;
    if (knockoutDrawTick != 0 && now - knockoutDrawTick <= 8999)
        drawText(miscText(174), 446, 72, hintW, 36, 12, goldText, AlignNear, true, true, false);
    else if (running || matchesFilter != 0) {
        const bool drawsAllowed = duals || currentTourney.format == TourneyFormat::Gauntlet;
        drawText(miscText(drawsAllowed ? 154 : 166), 446, 72, hintW, 36, 12, dimText, AlignNear, false, true, false);
    }
    if (pages > 1) drawPager(650, 74, 34, 60, 32, tournamentListPage, pages, u"/", 12, 15);

    float y = 124;
    if (running || matchesFilter != 0) {
        if (list.empty())
            drawText(miscText(matchesFilter == 1 ? 147 : 2), 36, 134, 760, 40, 16, dimText, AlignNear, false, true,
                     false);
    } else {
        drawWinnerBanner(champion, now);
        y = 294;
    }
    std::int32_t previousBout = -1;
    const std::size_t first = static_cast<std::size_t>(tournamentListPage) * perPage;
    for (std::size_t i = first; i < std::min(list.size(), first + perPage); ++i) {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(list[i])];
        if (duals && game.bout != previousBout && validBout(game.bout)) {
            previousBout = game.bout;
            drawText(boutScoreLine(game.bout), 36, y, 600, 24, 14, goldText, AlignNear, true, false, false);
            const Bout& bout = currentTourney.bouts[static_cast<std::size_t>(game.bout)];
            const std::pair<float, float> score = boutScore(game.bout);
            if (bout.stage != BoutStage::Group && outcomeOf(game.bout) == BoutOutcome::Pending &&
                std::abs(score.first - score.second) < 0.01F) {
                const EntrantPair pair = currentResolved.pairs[static_cast<std::size_t>(game.bout)];
                tourButton(dualDecisionLocal + 2 * game.bout, u"▲ " + teamLabel(pair.first), 640, y, 70, 24,
                           bout.decision == 0, 10);
                tourButton(dualDecisionLocal + 2 * game.bout + 1, u"▲ " + teamLabel(pair.second), 714, y, 70, 24,
                           bout.decision == 1, 10);
            }
            y += 28;
        }
        if (y > 648) break;
        drawGameCard(list[i], 36, y, 760);
        y += 68;
    }
    tourButton(undoLocal, u"↶  " + miscText(155), 36, 714, 240, 34, false, 13);
    if (running) {
        const bool anyAi = std::any_of(currentTourney.players.begin(), currentTourney.players.end(),
                                       [](const TourneyPlayer& p) { return p.aiLevel > 0; });
        if (anyAi) {
            tourButton(runAiLocal, runAiMatches != 0 ? u"❚❚  " + miscText(172) : u"▶  " + miscText(171), 288, 714, 240,
                       34, runAiMatches != 0, 13);
            drawText(miscText(176), 540, 704, 256, 52, 11, dimText, AlignNear, false, true, false);
        }
        drawOnDeckAndUpcoming();
    } else {
        drawRecentResults();
    }
}

void drawBracketTab()
{
    if (currentTourney.started == 0) return;
    const std::vector<std::int32_t> sections = bracketSections();
    if (sections.empty()) return;
    bracketSection = std::clamp(bracketSection, 0, static_cast<std::int32_t>(sections.size()) - 1);
    for (std::size_t i = 0; i < sections.size(); ++i)
        tourButton(firstSectionLocal + static_cast<std::int32_t>(i), sectionTitle(sections[i]),
                   36 + 170.0F * static_cast<float>(i), 74, 164, 32, static_cast<std::int32_t>(i) == bracketSection, 12);
    tourButton(previousPageLocal, u"‹", 1110, 74, 34, 32, false, 15);
    tourButton(nextPageLocal, u"›", 1150, 74, 34, 32, false, 15);
    const std::int32_t section = sections[static_cast<std::size_t>(bracketSection)];
    // The page index is shared with the lists; keep it on a page this section has.
    const BracketPaging paging = bracketPaging(section, 590, 13, tournamentListPage);
    if (paging.pages > 0) tournamentListPage = paging.page;
    drawBracketSection(section, 36, 150, 1188, 590, 13, tournamentListPage);
}

void drawSpectatorOptions()
{
    drawText(tournamentText(97), 860, 650, 170, 18, 11, dimText, AlignNear, false, false, false);
    tourButton(firstRotationLocal, u"—", 860, 668, 40, 28, spectatorPageSeconds == 0, 11);
    constexpr std::int32_t rotations[] = {8, 15, 30};
    for (std::int32_t j = 1; j <= 3; ++j)
        tourButton(firstRotationLocal + j, number(rotations[j - 1]) + u"″", 860 + 44.0F * static_cast<float>(j), 668, 40,
                   28, spectatorPageSeconds == rotations[j - 1], 11);
    drawText(tournamentText(98), 1050, 650, 170, 18, 11, dimText, AlignNear, false, false, false);
    constexpr const char16_t* sizes[] = {u"A", u"A+", u"A++"};
    for (std::int32_t j = 0; j < 3; ++j)
        tourButton(firstTextSizeLocal + j, sizes[j], 1050 + 56.0F * static_cast<float>(j), 668, 52, 28,
                   spectatorTextSize == j, 11);
    tourButton(styleLocal, tournamentText(spectatorFormal != 0 ? 99 : 100), 860, 704, 170, 30, false, 11);
    tourButton(secondScreenLocal, tournamentText(101) + (secondScreenOpen != 0 ? u"  ✓" : u""), 1050, 704, 170, 30,
               secondScreenOpen != 0, 11);
}

void drawStandingsTab()
{
    if (currentTourney.started == 0) return;
    const bool groups = std::any_of(currentTourney.bouts.begin(), currentTourney.bouts.end(),
                                    [](const Bout& b) { return b.stage == BoutStage::Group; });
    if (groups) {
        drawBracketSection(0, 36, 80, 800, 600, 16, 0);
        if (currentTourney.advance > 0)
            drawText(u"■  " + miscText(68), 36, 690, 500, 28, 13, greenAccent, AlignNear, false, false, false);
    } else {
        drawText(miscText(4), 36, 100, 760, 40, 16, dimText, AlignNear, false, false, false);
    }
    drawText(tournamentText(34), 860, 80, 360, 32, 18, goldText, AlignNear, true, false, false);
    float b = 130;
    float y = 120;
    for (const Placement& placement : finalPlacements()) {
        const bool first = placement.place == 1;
        drawText(number(placement.place) + u".", 860, y, 40, 30, 16, goldText, AlignNear, true, false, false);
        drawText(entrantName(placement.entrant), 904, y, 300, 30, 16, first ? goldText : creamText, AlignNear, first,
                 false, false);
        b = y + 44;
        y += 34;
    }
    const std::int32_t champion = championEntrant();
    if (champion >= 0) {
        fillChamferedRect(860, b, 360, 64, 0x2A1A10, 250, 12);
        drawText(u"★  " + practiceText(36) + u":  " + entrantName(champion), 870, b, 340, 64, 20, goldText,
                 AlignCentre, true, false, false);
    }
    const int rule = isTeamTourney(currentTourney)                         ? 114
                     : currentTourney.format == TourneyFormat::Gauntlet ? 111 + std::clamp(currentTourney.tieBreakOrder, 0, 2)
                                                                          : 115;
    drawText(tournamentText(rule), 860, 560, 360, 80, 11, dimText, AlignNear, false, true, false);
    drawSpectatorOptions();
}

} // namespace

void drawTournamentScreen()
{
    const auto now = static_cast<std::int64_t>(tickCount());
    // A failed journal keeps its toast up for as long as the failure lasts.
    if (journal.failed.load() != 0) {
        tourneyStatusMessage = journalFailedStatus;
        tourneyStatusTime = static_cast<std::uint64_t>(now);
    }
    ensureResolved();
    hitRegions.clear();
    drawFrame();
    drawToast(now);
    switch (tournamentTab) {
    case 0:
        // The quick-setup wizard takes this page for a new event organised here.
        if (quickSetup == 0 || currentTourney.started != 0 || followingRemoteTourney != 0) drawSetupAdvancedPage();
        else drawQuickSetupWizard();
        break;
    case 1: drawMatchesTab(now); break;
    case 2: drawBracketTab(); break;
    case 3: drawStandingsTab(); break;
    default: break; // the Link tab comes with its own painter
    }
}
