#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "core/live_game.h"
#include "core/text_util.h"
#include "core/tournament_screen_services.h"
#include "painter_harness.h"
#include "screens/tournament/bracket_view.h"
#include "screens/tournament/organiser_screen.h"
#include "shell/draw/offscreen.h"
#include "tournament/participant_import.h"
#include "tournament/tourney_commit.h"
#include "tournament/tourney_journal.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_standings.h"

namespace {

class Organiser : public TournamentPainters {
protected:
    void SetUp() override
    {
        TournamentPainters::SetUp();
        tournamentTab = 0;
        tournamentListPage = 0;
        matchesFilter = 0;
        bracketSection = 0;
        lastChampionSeen = -1;
        knockoutDrawTick = 0;
        quickSetup = 0;
        moreSettings = 0;
        tourneyStatusMessage = noTourneyStatus;
        tourneyStatusTime = 0;
        tourneyConflictBout = -1;
    }
};

constexpr CommandId tab(std::int32_t i) { return tourneyCommandBase + 1 + i; }
constexpr CommandId previousPage = tourneyCommandBase + 52;

TEST_F(Organiser, FrameCarriesTabsSpectatorAndBack)
{
    installStarted(TourneyFormat::Knockout, 4);
    const PaintedFrame frame = paintFrame(drawTournamentScreen);
    for (std::int32_t i = 0; i < 5; ++i) EXPECT_TRUE(frame.registered(tab(i))) << i;
    EXPECT_TRUE(frame.registered(tourneyCommandBase + 12));
    EXPECT_TRUE(frame.registered(tourneyCommandBase));
}

TEST_F(Organiser, MatchesListPagesAndClampsItsPage)
{
    struct Case {
        TourneyFormat format;
        std::int32_t players;
        std::int32_t teams;
        std::int32_t teamSize;
    };
    // 16 first-round games of Knockout, 8 a page; 6 team matches of 4 boards in Duals, 6 a page.
    for (const Case& c : {Case{TourneyFormat::Knockout, 32, 0, 0}, Case{TourneyFormat::Duals, 16, 4, 4}}) {
        SCOPED_TRACE(formatLabel(c.format));
        Tourney tourney = makeRoster(c.format, c.players, c.teams);
        if (c.teamSize > 0) tourney.teamSize = c.teamSize;
        ASSERT_TRUE(startTourney(tourney));
        install(std::move(tourney));
        tournamentTab = 1;
        matchesFilter = 2;
        tournamentListPage = 7;
        const PaintedFrame frame = paintFrame(drawTournamentScreen);
        EXPECT_TRUE(frame.registered(previousPage));
        std::size_t games = 0;
        for (const TourneyGame& game : currentTourney.games) games += game.bout >= 0 ? 1 : 0;
        const std::size_t perPage = c.format == TourneyFormat::Duals ? 6 : 8;
        EXPECT_EQ(tournamentListPage, static_cast<std::int32_t>((games + perPage - 1) / perPage) - 1);
    }
}

TEST_F(Organiser, ToastShowsForSixSecondsWithTheConflictingBout)
{
    installStarted(TourneyFormat::Knockout, 4);
    // The toast's dark red shows through where the page is otherwise its grey-blue panel.
    const auto toastDrawn = [] {
        const PaintedFrame frame = paintFrame(drawTournamentScreen);
        const std::uint32_t pixel = frame.image.pixels[static_cast<std::size_t>(770 * frame.image.width + 40)];
        return ((pixel >> 16) & 0xFF) > (pixel & 0xFF) + 8;
    };
    EXPECT_FALSE(toastDrawn());
    tourneyStatusMessage = 40;
    tourneyConflictBout = 0;
    tourneyStatusTime = tickCount();
    EXPECT_TRUE(toastDrawn());
    tourneyStatusTime = tickCount() - 6'100;
    EXPECT_FALSE(toastDrawn());
}

TEST_F(Organiser, FailedJournalKeepsItsToastUp)
{
    installStarted(TourneyFormat::Knockout, 4);
    journal.failed = 1;
    tourneyStatusMessage = 40;
    tourneyStatusTime = tickCount() - 60'000;
    const auto paintedFrom = tickCount();
    paintFrame(drawTournamentScreen);
    EXPECT_EQ(tourneyStatusMessage, 45);
    // Renewed during the paint, however long a slow build takes to paint.
    EXPECT_GE(tourneyStatusTime, paintedFrom);
    // Once the failure is gone the toast runs out like any other.
    journal.failed = 0;
    tourneyStatusTime = tickCount() - 6'100;
    paintFrame(drawTournamentScreen);
    EXPECT_EQ(tourneyStatusMessage, 45);
    EXPECT_GT(tickCount() - tourneyStatusTime, 6'000U);
}

TEST_F(Organiser, ChampionStartsTheBannerSweepOnce)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 4);
    ASSERT_TRUE(startTourney(tourney));
    std::mt19937 random(3);
    playOut(tourney, random);
    install(std::move(tourney));
    ASSERT_GE(championEntrant(), 0);
    tournamentTab = 1;
    paintFrame(drawTournamentScreen);
    EXPECT_EQ(resultFlashGame, championFlash);
    EXPECT_EQ(lastChampionSeen, championEntrant());
    EXPECT_TRUE(paintFrame(drawTournamentScreen).registered(tourneyCommandBase + 9150));
    resultFlashGame = 0;
    paintFrame(drawTournamentScreen);
    EXPECT_EQ(resultFlashGame, 0);
}

TEST_F(Organiser, SingleSectionStillHasItsButton)
{
    installStarted(TourneyFormat::Knockout, 8);
    tournamentTab = 2;
    bracketSection = 3;
    const PaintedFrame frame = paintFrame(drawTournamentScreen);
    EXPECT_TRUE(frame.registered(tourneyCommandBase + 70));
    EXPECT_FALSE(frame.registered(tourneyCommandBase + 71));
    EXPECT_EQ(bracketSection, 0);
}

TEST_F(Organiser, TimeLabelsOfTheAdvancedPage)
{
    customBaseSeconds = 0;
    customIncrementSeconds = 0;
    customByoyomiSeconds = 0;
    const std::pair<std::int32_t, const char16_t*> cases[] = {
        {0, u"Unlimited"}, {17, u"5 + 30″"}, {18, u"0″ + 10″"}, {customTimePreset, u"5″"}};
    for (const auto& [preset, label] : cases) EXPECT_EQ(advancedTimeLabel(preset), label) << preset;
}

TEST_F(Organiser, SetupPageListsPlayersInTwoColumnsWithPages)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 20);
    install(std::move(tourney));
    tournamentTab = 0;
    tournamentListPage = 3;
    const PaintedFrame frame = paintFrame(drawTournamentScreen);
    // 8 rows a column, 16 a page: players 17..20 on the last page, which the painter keeps.
    EXPECT_EQ(tournamentListPage, 1);
    EXPECT_TRUE(frame.registered(tourneyCommandBase + 1000 + 8 * 19 + 3));
    EXPECT_FALSE(frame.registered(tourneyCommandBase + 1000 + 8 * 15 + 3));
    EXPECT_TRUE(frame.registered(tourneyCommandBase + 56));
    // The quick-setup wizard's page leaves the advanced rows out.
    quickSetup = 1;
    EXPECT_FALSE(paintFrame(drawTournamentScreen).registered(tourneyCommandBase + 56));
}

// Every format and size, before the start, in play and finished, on the Matches, Bracket and
// Standings tabs: the page stays in the canvas, every region lies in the frame and is reached by
// a click at its centre (nothing painted earlier covers it).
TEST_F(Organiser, EveryRegionIsInsideTheFrameAndHitTestable)
{
    for (const EventSize& c : eventSizes) {
        for (int stage = 0; stage < 3; ++stage) {
            install(eventAt(c, stage));
            for (std::int32_t t = 0; t <= 3; ++t) {
                SCOPED_TRACE(eventName(c, stage) + " tab " + std::to_string(t));
                tournamentTab = t;
                moreSettings = static_cast<std::uint8_t>(stage == 0 ? 1 : 0);
                const PaintedFrame frame = paintFrame(drawTournamentScreen);
                for (const HitRegion& r : frame.regions) {
                    EXPECT_GE(r.x, 16);
                    EXPECT_GE(r.y, 14);
                    EXPECT_LE(r.x + r.width, 16 + 1228);
                    EXPECT_LE(r.y + r.height, 14 + 782);
                    EXPECT_EQ(hitTest(r.x + r.width / 2, r.y + r.height / 2), r.command) << r.command;
                }
            }
        }
    }
}

// The mended organiser to look at (PNGs in renders/ of the test folder): the first column of a
// 512-player knockout with its title, the status line after an import of 600 names, a group
// table whose Sonneborn-Berger runs in quarter points, and a double elimination's captions.
TEST_F(Organiser, MendsRenderedToLookAt)
{
    std::filesystem::create_directories("renders");
    const auto render = [](const std::string& name) {
        const platform::PixelImage image = paintCanvasToImage(1260, 810, drawTournamentScreen);
        const std::filesystem::path path = "renders/" + name + ".png";
        writeImagePng(image, path);
        EXPECT_GT(std::filesystem::file_size(path), 10'000U) << path;
    };

    installStarted(TourneyFormat::Knockout, maxPlayers);
    tournamentTab = 2;
    render("knockout-512-first-column");

    install(Tourney{});
    std::string list;
    for (int n = 1; n <= 600; ++n) {
        list += "Member ";
        list += std::to_string(n);
        list += "\n";
    }
    const ParticipantImport report = readParticipantList(list);
    showNamesAdded(report.added, report.offered);
    ASSERT_EQ(currentTourney.players.size(), static_cast<std::size_t>(maxPlayers));
    tournamentTab = 0;
    render("import-600-status-line");

    // Six players, one group, every other game drawn: Sonneborn-Berger in quarter points.
    tourneyStatusMessage = noTourneyStatus;
    Tourney gauntlet = makeRoster(TourneyFormat::Gauntlet, 6);
    ASSERT_TRUE(startTourney(gauntlet));
    install(std::move(gauntlet));
    constexpr TourneyResult pattern[] = {TourneyResult::Draw, TourneyResult::WhiteWins, TourneyResult::Draw,
                                         TourneyResult::BlackWins, TourneyResult::Draw, TourneyResult::Draw};
    for (std::size_t g = 0; g < currentTourney.games.size(); ++g) currentTourney.games[g].result = pattern[g % 6];
    currentResolved.revision = -1;
    ensureResolved();
    bool quarters = false;
    for (const StandingsRow& row : poolRows(currentTourney, currentResolved, 0)) {
        const float fraction = row.sonnebornBerger * 2 - std::floor(row.sonnebornBerger * 2);
        quarters = quarters || fraction > 0.1F;
    }
    EXPECT_TRUE(quarters) << "the table shows a quarter";
    tournamentTab = 3;
    render("gauntlet-quarter-points");

    // A double elimination of 512: the column titles of both brackets where the full captions
    // do not fit; and one of eight played out, whose recent results carry captions on two lines.
    installStarted(TourneyFormat::BloodRounds, maxPlayers);
    tournamentTab = 2;
    bracketSection = 0;
    render("blood-rounds-512-upper-bracket");
    bracketSection = 1;
    render("blood-rounds-512-lower-bracket");
    Tourney blood = makeRoster(TourneyFormat::BloodRounds, 8);
    ASSERT_TRUE(startTourney(blood));
    std::mt19937 random(3);
    playOut(blood, random);
    install(std::move(blood));
    tournamentTab = 1;
    render("blood-rounds-8-recent-results");
}

} // namespace
