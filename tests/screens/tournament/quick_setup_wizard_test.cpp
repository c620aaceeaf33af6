// The quick-setup wizard's four pages: what each offers and registers, the player grid's pages,
// the time buttons of each game and the start button's state. Each page is also written as a PNG
// to renders/ in the test folder to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/live_game.h"
#include "core/tournament_screen_services.h"
#include "painter_harness.h"
#include "screens/tournament/organiser_screen.h"
#include "screens/tournament/tournament_commands.h"

namespace {

class Wizard : public TournamentPainters {
protected:
    void SetUp() override
    {
        TournamentPainters::SetUp();
        tournamentTab = 0;
        tournamentListPage = 0;
        quickSetup = 1;
        wizardStep = 0;
        formatInfoOpen = 0;
        newAiLevel = 2;
        tourneyStatusMessage = noTourneyStatus;
        currentTourney = Tourney{};
        currentResolved.revision = -1;
    }

    static PaintedFrame paintStep(std::int32_t step)
    {
        wizardStep = step;
        return paintFrame(drawTournamentScreen);
    }

    static bool has(const PaintedFrame& frame, std::int32_t local) { return frame.registered(tourneyCommandBase + local); }
};

TEST_F(Wizard, StepsShareTheHeaderAndFooter)
{
    for (std::int32_t step = 0; step < 4; ++step) {
        const PaintedFrame frame = paintStep(step);
        EXPECT_TRUE(has(frame, advancedSetupLocal)) << step;
        for (std::int32_t i = 0; i < 4; ++i) EXPECT_TRUE(has(frame, firstWizardStepLocal + i)) << step;
        EXPECT_EQ(has(frame, wizardBackLocal), step > 0) << step;
        EXPECT_EQ(has(frame, wizardContinueLocal), step < 3) << step;
        EXPECT_EQ(has(frame, startTourneyLocal), step == 3) << step;
    }
    // Once started, the Setup tab is the advanced page.
    currentTourney = makeRoster(TourneyFormat::Knockout, 4);
    ASSERT_TRUE(startTourney(currentTourney));
    EXPECT_FALSE(has(paintStep(0), advancedSetupLocal));
}

TEST_F(Wizard, GameAndFormatCards)
{
    PaintedFrame frame = paintStep(0);
    for (std::int32_t k = 0; k < 3; ++k) EXPECT_TRUE(has(frame, 24 + k));
    frame = paintStep(1);
    for (std::int32_t j = 0; j < 4; ++j) EXPECT_TRUE(has(frame, 20 + j));
    const std::uint32_t closed = frame.image.pixels[static_cast<std::size_t>(600 * frame.image.width + 600)];
    formatInfoOpen = 1;
    frame = paintStep(1);
    EXPECT_NE(frame.image.pixels[static_cast<std::size_t>(600 * frame.image.width + 600)], closed)
        << "the explanation's panel";
}

TEST_F(Wizard, PlayerGridPages)
{
    const struct {
        TourneyFormat format;
        std::int32_t players;
        std::int32_t teams;
        std::int32_t onFirstPage;
        bool pages;
    } cases[] = {
        {TourneyFormat::Knockout, 0, 0, 0, false},  {TourneyFormat::Knockout, 21, 0, 21, false},
        {TourneyFormat::Knockout, 22, 0, 21, true}, {TourneyFormat::Duals, 14, 2, 14, false},
        {TourneyFormat::Duals, 15, 3, 14, true},
    };
    for (const auto& c : cases) {
        currentTourney = makeRoster(c.format, c.players, c.teams);
        tournamentListPage = 0;
        const PaintedFrame frame = paintStep(2);
        std::int32_t removes = 0;
        for (std::int32_t i = 0; i < c.players; ++i) removes += has(frame, playerCommandLocal + 8 * i + 3) ? 1 : 0;
        EXPECT_EQ(removes, c.onFirstPage) << c.players;
        EXPECT_EQ(has(frame, 52), c.pages) << c.players;
        EXPECT_EQ(has(frame, addTeamLocal), c.format == TourneyFormat::Duals);
        EXPECT_TRUE(has(frame, addPlayersLocal));
        EXPECT_TRUE(has(frame, addAiPlayerLocal));
    }
    // A page past the end is clamped to the last.
    currentTourney = makeRoster(TourneyFormat::Knockout, 22);
    tournamentListPage = 7;
    const PaintedFrame frame = paintStep(2);
    EXPECT_EQ(tournamentListPage, 1);
    EXPECT_TRUE(has(frame, playerCommandLocal + 8 * 21 + 3));
}

TEST_F(Wizard, TimeButtonsAndStart)
{
    // A pixel inside the start button, away from its label: its face tells selected from not.
    const auto startFace = [](const PaintedFrame& frame) {
        return frame.image.pixels[static_cast<std::size_t>(700 * frame.image.width + 950)];
    };
    currentTourney = makeRoster(TourneyFormat::Knockout, 1);
    PaintedFrame frame = paintStep(3);
    for (std::int32_t p = 0; p < 6; ++p) EXPECT_TRUE(has(frame, firstWizardTimeLocal + p));
    EXPECT_FALSE(has(frame, firstWizardTimeLocal + 6)) << "byoyomi only in shogi";
    ASSERT_TRUE(has(frame, startTourneyLocal));
    const std::uint32_t notReady = startFace(frame);

    currentTourney = makeRoster(TourneyFormat::Knockout, 8);
    currentTourney.gameKind = GameKind::Shogi;
    frame = paintStep(3);
    EXPECT_TRUE(has(frame, firstWizardTimeLocal + 6));
    EXPECT_NE(startFace(frame), notReady) << "ready to start: the button is drawn selected";

    // Too many groups: the setter of the group count is offered.
    currentTourney = makeRoster(TourneyFormat::Gauntlet, 6);
    currentTourney.groups = 5;
    frame = paintStep(3);
    EXPECT_TRUE(has(frame, setGroupsLocal));
}

TEST_F(Wizard, PagesRenderedToLookAt)
{
    std::filesystem::create_directories("renders");
    Tourney tourney = makeRoster(TourneyFormat::Duals, 10, 3);
    tourney.players[8].aiLevel = 3;
    tourney.players[8].name = u"Tovrin 1";
    tourney.players[9].aiLevel = 5;
    tourney.players[9].name = u"Tovrin 2";
    tourney.title = u"Spring Open";
    tourney.timeControl = 10;
    const char* names[] = {"wizard-1-game", "wizard-2-format", "wizard-3-players", "wizard-4-time"};
    for (std::int32_t step = 0; step < 4; ++step) {
        currentTourney = tourney;
        formatInfoOpen = step == 1 ? 1 : 0;
        wizardStep = step;
        const platform::PixelImage image = paintCanvasToImage(1260, 810, drawTournamentScreen);
        const std::filesystem::path path = std::string("renders/") + names[step] + ".png";
        writeImagePng(image, path);
        EXPECT_GT(std::filesystem::file_size(path), 10'000U) << path;
    }
}

} // namespace
