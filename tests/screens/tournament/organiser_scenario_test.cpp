// Whole events on synthetic clicks through the window procedure, with the real engine worker and
// engines: the wizard sets the event up, every game is handed to the board and played to its end
// (AI players' games by the AI chain behind the organiser, people's games by moves clicked on the
// board), the results flow back until the bracket has its champion, and the event is saved,
// reopened and exported. The test's clock jumps 30 seconds after every move on a 3 + 2 clock, so
// games are decided quickly, mostly by a flag; a drawn knockout game is simply played again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/session/session_engine.h"
#include "organiser_fixture.h"
#include "shell/text_entry.h"
#include "shell/ui_timers.h"
#include "tournament/tourney_placements.h"
#include "tournament/tourney_tables.h"

namespace {

constexpr std::int64_t jumpPerMove = 30'000;

class OrganiserScenario : public OrganiserTest {
protected:
    std::int32_t aiGamesSeen = 0;
    std::int32_t personGamesSeen = 0;
    std::int32_t movesClicked = 0;
    std::int32_t aiMovesPlayed = 0; // moves made in the AI players' games
    std::vector<std::int32_t> gamesStarted; // in the order they came to the board

    void SetUp() override
    {
        OrganiserTest::SetUp();
        motionLevel = 0;
        startWorker();
    }

    // A press on a tournament button of the organiser as it is painted now; the region must be there.
    static void pressButton(std::int32_t local)
    {
        ASSERT_TRUE(pressLocal(local)) << "no button " << local << " on the organiser";
    }

    // Names typed into the player or team box the last press opened, as a pasted list, then Done.
    static void enterNames(std::int32_t kind, std::u16string_view names)
    {
        ASSERT_TRUE(textEntryOpen());
        EXPECT_GT(addEnteredNames(kind, names), 0);
        runCommand(textEntryDone);
        ASSERT_FALSE(textEntryOpen());
    }

    // Wizard steps 2 and 3: AI players of level 3, the people, more AI players (four AI players in
    // all), 3 + 2, start.
    static void addPlayersAndStart(int aiFirst, std::u16string_view people)
    {
        ASSERT_EQ(wizardStep, 2);
        pressButton(aiLevelUpLocal);
        for (int i = 0; i < aiFirst; ++i) pressButton(addAiPlayerLocal);
        pressButton(addPlayersLocal);
        enterNames(2, people);
        for (int i = aiFirst; i < 4; ++i) pressButton(addAiPlayerLocal);
        ASSERT_EQ(std::count_if(currentTourney.players.begin(), currentTourney.players.end(),
                                [](const TourneyPlayer& p) { return p.aiLevel == 3; }),
                  4);
        pressButton(wizardContinueLocal);
        ASSERT_EQ(wizardStep, 3);
        pressButton(firstWizardTimeLocal + 1);
        ASSERT_EQ(currentTourney.timeControl, 10);
        pressButton(startTourneyLocal);
        ASSERT_EQ(currentTourney.started, 1);
        ASSERT_EQ(tournamentTab, 1);
        // Run AI matches, on the Matches tab.
        pressButton(9170);
        ASSERT_EQ(runAiMatches, 1);
    }

    static bool isAiGame(std::int32_t g)
    {
        const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
        return currentTourney.players[static_cast<std::size_t>(game.white)].aiLevel > 0 &&
               currentTourney.players[static_cast<std::size_t>(game.black)].aiLevel > 0;
    }

    // The first game waiting for a person at the board, -1 none.
    static std::int32_t nextPersonGame()
    {
        for (const std::int32_t g : tabledGames()) {
            const TourneyGame& game = currentTourney.games[static_cast<std::size_t>(g)];
            if (game.result == TourneyResult::None && game.live == 0 && !isAiGame(g)) return g;
        }
        return -1;
    }

    // A person to move at the board plays the first legal move with two clicks on the board (a
    // promotion, which would open the chooser, is played directly).
    void playPersonMove()
    {
        const std::int32_t side = livePosition.sideToMove == 1 ? 1 : 0;
        if (sideEngine[static_cast<std::size_t>(side)] != 0 || engineBusy || livePosition.legalMoves.empty()) return;
        const LegalMove& move = livePosition.legalMoves.front();
        const std::int32_t before = currentNode;
        if (move.id.size() == 4) {
            clickSquare(move.from);
            clickSquare(move.to);
        }
        if (currentNode == before) play(move.id);
        ++movesClicked;
    }

    // Plays until the event is over, every bout played; false when it takes too long.
    bool playToTheEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(6);
        std::int32_t lastNode = -1;
        std::int32_t lastGame = -1;
        while (!tourneyFinished()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pumpMessages();
            const std::int32_t atBoard = matchSeats[seatEngineMatch];
            if (atBoard >= 0 && atBoard != lastGame) {
                (aiGameAtBoard != 0 ? aiGamesSeen : personGamesSeen) += 1;
                lastGame = atBoard;
                gamesStarted.push_back(atBoard);
            }
            if (atBoard < 0) lastGame = -1;
            if (atBoard < 0 && screenState == ScreenState::Tournament) {
                const std::int32_t g = nextPersonGame();
                if (g >= 0) {
                    // The Play button of its card when the Matches page shows it.
                    paintOrganiser();
                    if (!clickCommand(tourneyCommandBase + playMatchLocal + g))
                        runCommand(tourneyCommandBase + playMatchLocal + g);
                }
            }
            if (atBoard >= 0 && livePosition.result == GameResult::Running) {
                if (aiGameAtBoard == 0) playPersonMove();
                if (currentNode != lastNode) {
                    if (aiGameAtBoard != 0 && currentNode > 0) ++aiMovesPlayed;
                    lastNode = currentNode;
                    harnessNow += jumpPerMove;
                }
            }
            if (deferredEngineResult.pending != 0) harnessNow += 500;
            if (atBoard >= 0 && livePosition.result != GameResult::Running) harnessNow += 1'000;
            onTimer(pollTimer, static_cast<std::uint64_t>(harnessNow));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Saves the finished event, opens it again and writes both exports.
    void saveReopenAndExport(const std::string& name, const std::string& shownName)
    {
        ensureResolved();
        const std::int32_t champion = championEntrant();
        const Tourney finished = currentTourney;
        screenState = ScreenState::Tournament;
        tournamentTab = 0;
        pressButton(15);
        chooseFile(scratch / (name + ".ttour"));
        EXPECT_EQ(savedRevision, currentTourney.revision);

        // Another event replaces it; opening the file brings it back whole.
        pressButton(newTourneyLocal);
        ASSERT_TRUE(currentTourney.players.empty());
        tournamentTab = 0;
        pressButton(advancedSetupLocal);
        pressButton(openTourneyLocal);
        chooseFile(scratch / (name + ".ttour"));
        EXPECT_EQ(currentTourney.players, finished.players);
        EXPECT_EQ(currentTourney.bouts.size(), finished.bouts.size());
        ASSERT_EQ(currentTourney.games.size(), finished.games.size());
        for (std::size_t g = 0; g < finished.games.size(); ++g)
            EXPECT_EQ(currentTourney.games[g].result, finished.games[g].result) << g;
        currentResolved.revision = -1;
        EXPECT_EQ(championEntrant(), champion);

        pressButton(58); // the second block holds the exports
        pressButton(48);
        chooseFile(scratch / (name + ".csv"));
        pressButton(49);
        chooseFile(scratch / (name + ".html"));
        std::ifstream csv(scratch / (name + ".csv"));
        std::string header;
        std::getline(csv, header);
        EXPECT_EQ(header, "round,table,board,white,black,result");
        std::ostringstream html;
        html << std::ifstream(scratch / (name + ".html")).rdbuf();
        EXPECT_NE(html.str().find(shownName), std::string::npos) << shownName;
    }

    static void expectEveryGameDecided()
    {
        for (std::size_t g = 0; g < currentTourney.games.size(); ++g) {
            const TourneyGame& game = currentTourney.games[g];
            if (game.bout < 0 || !isGamePlayable(currentTourney, static_cast<std::int32_t>(g))) continue;
            ADD_FAILURE() << "game " << g << " is still waiting";
        }
    }
};

TEST_F(OrganiserScenario, KnockoutOfEightWithFourAiSeats)
{
    screenState = ScreenState::Tournament;
    pressButton(24); // chess
    pressButton(wizardContinueLocal);
    pressButton(20); // knockout
    ASSERT_EQ(currentTourney.format, TourneyFormat::Knockout);
    pressButton(wizardContinueLocal);
    // In a bracket of eight the first seeds meet the last: two games between AI players.
    addPlayersAndStart(2, u"Ann, Ben, Cid, Dee");
    ASSERT_EQ(currentTourney.players.size(), 8U);

    ASSERT_TRUE(playToTheEnd()) << "the event did not finish in time";
    expectEveryGameDecided();
    EXPECT_GT(aiGamesSeen, 0) << "AI players met at the board";
    EXPECT_GE(aiMovesPlayed, 4 * aiGamesSeen) << "the engines played them";
    EXPECT_GT(personGamesSeen, 0);
    EXPECT_GT(movesClicked, 0);
    const std::int32_t decided = static_cast<std::int32_t>(std::count_if(
        currentTourney.games.begin(), currentTourney.games.end(),
        [](const TourneyGame& g) { return g.result != TourneyResult::None; }));
    EXPECT_GE(decided, 7) << "three rounds of a bracket of eight";
    saveReopenAndExport("knockout", "Tovrin 1");
}

// Seven AI players and a third-place match, left to Run AI matches from the first game to the
// last: every game is played, in schedule order (a round before the next, the third-place match
// before the final), and all four places are known at the end.
TEST_F(OrganiserScenario, KnockoutOfSevenAiPlayersWithAThirdPlaceMatchRunsToItsEnd)
{
    screenState = ScreenState::Tournament;
    pressButton(24); // chess
    pressButton(wizardContinueLocal);
    pressButton(20); // knockout
    pressButton(advancedSetupLocal);
    pressButton(36); // third place
    ASSERT_EQ(currentTourney.thirdPlace, 1);
    pressButton(quickSetupLocal);
    pressButton(firstWizardStepLocal + 2);
    pressButton(aiLevelDownLocal); // level 1
    for (int i = 0; i < 7; ++i) pressButton(addAiPlayerLocal);
    ASSERT_EQ(currentTourney.players.size(), 7U);
    pressButton(wizardContinueLocal);
    pressButton(firstWizardTimeLocal + 1);
    pressButton(startTourneyLocal);
    ASSERT_EQ(currentTourney.started, 1);
    pressButton(9170);
    ASSERT_EQ(runAiMatches, 1);

    ASSERT_TRUE(playToTheEnd()) << "the event did not finish in time";
    expectEveryGameDecided();
    EXPECT_EQ(personGamesSeen, 0);
    EXPECT_EQ(aiGamesSeen, 7) << "three first-round games, two semifinals, the third-place match and the final";
    EXPECT_GE(aiMovesPlayed, 4 * aiGamesSeen);
    for (std::size_t i = 1; i < gamesStarted.size(); ++i)
        EXPECT_LT(gameScheduleKey(currentTourney, gamesStarted[i - 1]), gameScheduleKey(currentTourney, gamesStarted[i]))
            << "game " << gamesStarted[i] << " came before " << gamesStarted[i - 1];
    ASSERT_GE(gamesStarted.size(), 2U);
    const auto boutOf = [](std::int32_t g) { return currentTourney.games[static_cast<std::size_t>(g)].bout; };
    EXPECT_EQ(boutOf(gamesStarted[gamesStarted.size() - 2]), currentTourney.thirdPlaceBout);
    EXPECT_EQ(boutOf(gamesStarted.back()), currentTourney.final);
    EXPECT_EQ(finalPlacements().size(), 4U);
    // The event is over: the toggle gives way to the winner's banner.
    const PaintedFrame matches = paintOrganiser();
    EXPECT_FALSE(matches.registered(tourneyCommandBase + 9170));
    EXPECT_TRUE(matches.registered(tourneyCommandBase + 9150));
}

TEST_F(OrganiserScenario, DualsOfFourTeams)
{
    screenState = ScreenState::Tournament;
    pressButton(24);
    pressButton(wizardContinueLocal);
    pressButton(23); // duals: two teams are made at once
    ASSERT_EQ(currentTourney.teams.size(), 2U);
    // Two boards a match and a knockout between the teams, from the advanced page.
    pressButton(advancedSetupLocal);
    pressButton(41);
    pressButton(41);
    pressButton(30);
    ASSERT_EQ(currentTourney.teamSize, 2);
    ASSERT_EQ(currentTourney.groups, 0);
    pressButton(quickSetupLocal);
    pressButton(firstWizardStepLocal + 2);
    pressButton(addTeamLocal);
    enterNames(3, u"Rooks, Bishops");
    ASSERT_EQ(currentTourney.teams.size(), 4U);
    // Players join the smallest team: each team's first board is an AI player, so every match
    // has a game between AI players.
    addPlayersAndStart(4, u"Ann, Ben, Cid, Dee");
    ASSERT_EQ(currentTourney.players.size(), 8U);

    ASSERT_TRUE(playToTheEnd()) << "the event did not finish in time";
    expectEveryGameDecided();
    EXPECT_GT(aiGamesSeen, 0);
    EXPECT_GE(aiMovesPlayed, 4 * aiGamesSeen);
    EXPECT_GT(personGamesSeen, 0);
    saveReopenAndExport("duals", "Rooks");
}

} // namespace
