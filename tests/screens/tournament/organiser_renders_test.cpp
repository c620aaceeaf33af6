// Renders of the organiser screen to look at, in English and Japanese: the bracket of a
// 16-entrant double elimination in play, a round robin in groups, team duals and the standings.
// The PNGs go to renders/ in the test folder; the test checks they were written and that the
// page is really drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/tournament_screen_services.h"
#include "painter_harness.h"
#include "screens/tournament/organiser_screen.h"

namespace {

class Renders : public TournamentPainters {
protected:
    void SetUp() override
    {
        TournamentPainters::SetUp();
        tournamentListPage = 0;
        bracketSection = 0;
        lastChampionSeen = -1;
        tourneyStatusMessage = noTourneyStatus;
    }

    void TearDown() override
    {
        languageIndex = 0;
        setTextLanguage(0);
    }

    // Starts the event, plays its first bouts and paints the tab into renders/<name>-<language>.png.
    static void render(Tourney tourney, std::int32_t playedBouts, std::int32_t tab, std::int32_t section,
                       const std::string& name)
    {
        ASSERT_TRUE(startTourney(tourney));
        std::mt19937 random(11);
        playOut(tourney, random, playedBouts);
        for (const int language : {0, 3}) {
            languageIndex = language;
            setTextLanguage(language);
            Tourney copy = tourney;
            copy.title = language == 0 ? u"Spring Open" : u"春季オープン";
            install(std::move(copy));
            tournamentTab = tab;
            bracketSection = section;
            const platform::PixelImage image = paintCanvasToImage(1260, 810, drawTournamentScreen);
            std::filesystem::create_directories("renders");
            const std::filesystem::path path = "renders/" + name + (language == 0 ? "-en" : "-ja") + ".png";
            writeImagePng(image, path);
            EXPECT_GT(std::filesystem::file_size(path), 10'000U) << path;
        }
    }
};

TEST_F(Renders, DoubleEliminationBracketInPlay)
{
    render(makeRoster(TourneyFormat::BloodRounds, 16), 10, 2, 0, "blood-rounds-16-upper");
    render(makeRoster(TourneyFormat::BloodRounds, 16), 10, 2, 1, "blood-rounds-16-lower");
}

TEST_F(Renders, RoundRobinInGroups)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 12);
    tourney.groups = 3;
    tourney.advance = 2;
    render(tourney, 12, 2, 0, "gauntlet-groups");
}

TEST_F(Renders, TeamDualsMatches)
{
    Tourney tourney = makeRoster(TourneyFormat::Duals, 16, 4);
    render(tourney, 2, 1, 0, "duals-matches");
}

TEST_F(Renders, Standings)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 12);
    tourney.groups = 3;
    tourney.advance = 2;
    render(tourney, 12, 3, 0, "gauntlet-standings");
}

} // namespace
