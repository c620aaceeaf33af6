// The tournament command handler: its id ranges, the settings and roster edits before the start,
// the wizard's steps, results and forfeits, a scorekeeper following a remote tournament, and the
// refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "organiser_fixture.h"
#include "screens/game/screen_settings.h"
#include "tournament/tourney_operations.h"
#include "tournament/tourney_tables.h"

namespace {

class TournamentCommands : public OrganiserTest {};

TEST_F(TournamentCommands, NoTwoCommandsShareAnId)
{
    std::vector<std::int32_t> ids;
    const auto range = [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t n = first; n <= last; ++n) ids.push_back(n);
    };
    range(0, 5);
    range(9, 9);
    range(12, 17);
    range(20, 27);
    range(30, 59);
    range(60, 62);
    range(70, 87);
    range(firstWizardStepLocal, firstWizardStepLocal + 3);
    for (const std::int32_t n : {wizardBackLocal, wizardContinueLocal, formatInfoLocal, inviteLocal, 9150, 9170,
                                 advancedSetupLocal, quickSetupLocal})
        ids.push_back(n);
    range(firstWizardTimeLocal, firstWizardTimeLocal + wizardTimeCount - 1);
    range(addAiPlayerLocal, aiLevelUpLocal);
    range(saveAndLeaveLocal, cancelLeaveLocal);
    for (std::int32_t i = 0; i < maxPlayers; ++i) range(playerCommandLocal + 8 * i, playerCommandLocal + 8 * i + 5);
    for (std::int32_t t = 0; t < maxTeams; ++t) range(teamCommandLocal + 4 * t, teamCommandLocal + 4 * t + 2);
    for (std::int32_t b = 0; b < maxBouts; ++b) range(decisionLocal + 2 * b, decisionLocal + 2 * b + 1);
    for (std::int32_t g = 0; g < maxGames; ++g) {
        range(substituteLocal + 2 * g, substituteLocal + 2 * g + 1);
        range(resultLocal + 5 * g, resultLocal + 5 * g + 4);
        ids.push_back(forfeitChooserLocal + g);
        ids.push_back(playMatchLocal + g);
    }
    ids.push_back(closeForfeitLocal);
    range(firstLinkTabLocal, lastLinkTabLocal);
    std::sort(ids.begin(), ids.end());
    const auto repeated = std::adjacent_find(ids.begin(), ids.end());
    EXPECT_EQ(repeated, ids.end()) << "local number " << *repeated << " is used twice";
    EXPECT_LT(tourneyCommandBase + ids.back(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(TournamentCommands, SubstituteOfALateGameSeatsAMemberInsteadOfAWizardCommand)
{
    // Eight teams of five meet in one group: 112 games, so game 60's button once fell on 9120.
    Tourney tourney = makeRoster(TourneyFormat::Duals, 40, 8);
    tourney.groups = 1;
    ASSERT_TRUE(startTourney(tourney));
    install(std::move(tourney));
    ASSERT_GT(currentTourney.games.size(), 60U);
    const std::int32_t seated = currentTourney.games[60].white;
    runCommand(substituteCommandBase + 2 * 60);
    EXPECT_NE(currentTourney.games[60].white, seated);
    ASSERT_FALSE(currentTourney.log.empty());
    EXPECT_EQ(currentTourney.log.back().kind, LogKind::Substitution);
    EXPECT_EQ(formatInfoOpen, 0);
}

struct SettingCase {
    const char* name;
    std::int32_t command;
    std::function<void(Tourney&)> before;
    std::function<bool(const Tourney&)> after;
};

TEST_F(TournamentCommands, SettingsBeforeTheStart)
{
    const SettingCase cases[] = {
        {"Duals makes two teams", 23, [](Tourney&) {},
         [](const Tourney& t) { return t.format == TourneyFormat::Duals && t.teams.size() == 2; }},
        {"Gauntlet takes one group at least", 22, [](Tourney& t) { t.groups = 0; },
         [](const Tourney& t) { return t.format == TourneyFormat::Gauntlet && t.groups == 1; }},
        {"chess drops a byoyomi preset", 24,
         [](Tourney& t) {
             t.gameKind = GameKind::Shogi;
             t.timeControl = 17;
         },
         [](const Tourney& t) { return t.gameKind == GameKind::Chess && t.timeControl == 11; }},
        {"shogi keeps it", 26, [](Tourney& t) { t.timeControl = 17; },
         [](const Tourney& t) { return t.gameKind == GameKind::Shogi && t.timeControl == 17; }},
        {"chess cycles from 16 to 0", 27, [](Tourney& t) { t.timeControl = 16; },
         [](const Tourney& t) { return t.timeControl == 0; }},
        {"shogi visits 17", 27,
         [](Tourney& t) {
             t.gameKind = GameKind::Shogi;
             t.timeControl = 16;
         },
         [](const Tourney& t) { return t.timeControl == 17; }},
        {"shogi goes from 18 to 0", 27,
         [](Tourney& t) {
             t.gameKind = GameKind::Shogi;
             t.timeControl = 18;
         },
         [](const Tourney& t) { return t.timeControl == 0; }},
        {"groups stay at one", 30, [](Tourney&) {}, [](const Tourney& t) { return t.groups == 1; }},
        {"Duals may have no group stage", 30, [](Tourney& t) { t.format = TourneyFormat::Duals; },
         [](const Tourney& t) { return t.groups == 0; }},
        {"advance four", 35, [](Tourney&) {}, [](const Tourney& t) { return t.advance == 4; }},
        {"team size stops at 16", 42, [](Tourney& t) { t.teamSize = 16; },
         [](const Tourney& t) { return t.teamSize == 16; }},
        {"wizard time preset", firstWizardTimeLocal + 6, [](Tourney&) {},
         [](const Tourney& t) { return t.timeControl == 17; }},
    };
    for (const SettingCase& c : cases) {
        resetOrganiser();
        Tourney tourney = makeRoster(TourneyFormat::Knockout, 4);
        c.before(tourney);
        tourney.revision = 10;
        install(std::move(tourney));
        runTournamentCommand(c.command);
        EXPECT_TRUE(c.after(currentTourney)) << c.name;
        EXPECT_GT(currentTourney.revision, 10U) << c.name;
    }
}

TEST_F(TournamentCommands, SettingsAreRefusedOnceStartedButBoardsChangeThroughACommit)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 8);
    ASSERT_TRUE(startTourney(tourney));
    install(std::move(tourney));
    const Tourney before = currentTourney;
    for (const std::int32_t command : {20, 25, 27, 36, 51, addAiPlayerLocal, playerCommandLocal + 3})
        runTournamentCommand(command);
    EXPECT_EQ(currentTourney, before);
    runTournamentCommand(40);
    EXPECT_EQ(currentTourney.boards, 1);
    EXPECT_EQ(std::count_if(currentTourney.games.begin(), currentTourney.games.end(),
                            [](const TourneyGame& g) { return g.table != 0; }),
              1);
}

TEST_F(TournamentCommands, WizardStepsAndAiPlayers)
{
    for (int i = 0; i < 5; ++i) runTournamentCommand(wizardContinueLocal);
    EXPECT_EQ(wizardStep, 3);
    tournamentListPage = 2;
    runTournamentCommand(wizardBackLocal);
    EXPECT_EQ(wizardStep, 2);
    EXPECT_EQ(tournamentListPage, 0);
    runTournamentCommand(firstWizardStepLocal);
    EXPECT_EQ(wizardStep, 0);
    runTournamentCommand(wizardBackLocal);
    EXPECT_EQ(wizardStep, 0);

    for (int i = 0; i < 6; ++i) runTournamentCommand(aiLevelUpLocal);
    EXPECT_EQ(newAiLevel, 5);
    runTournamentCommand(addAiPlayerLocal);
    runTournamentCommand(aiLevelDownLocal);
    runTournamentCommand(addAiPlayerLocal);
    ASSERT_EQ(currentTourney.players.size(), 2U);
    EXPECT_EQ(currentTourney.players[0].name, u"Tovrin 1");
    EXPECT_EQ(currentTourney.players[0].aiLevel, 5);
    EXPECT_EQ(currentTourney.players[1].name, u"Tovrin 2");
    EXPECT_EQ(currentTourney.players[1].aiLevel, 4);
    // After a removal the next number can repeat a name that is still there.
    runTournamentCommand(playerCommandLocal + 3);
    runTournamentCommand(addAiPlayerLocal);
    EXPECT_EQ(currentTourney.players.back().name, u"Tovrin 2");

    runTournamentCommand(advancedSetupLocal);
    EXPECT_EQ(quickSetup, 0);
    runTournamentCommand(quickSetupLocal);
    EXPECT_EQ(quickSetup, 1);
    runTournamentCommand(inviteLocal);
    EXPECT_EQ(tournamentTab, 4);
}

TEST_F(TournamentCommands, RosterEditsKeepCaptainsWithTheirPlayers)
{
    Tourney tourney = makeRoster(TourneyFormat::Duals, 6, 2);
    tourney.teams[0].captain = 2;
    tourney.teams[1].captain = 3;
    install(std::move(tourney));
    runTournamentCommand(playerCommandLocal + 8 * 3 + 2); // player 3 moves up one place
    EXPECT_EQ(currentTourney.players[2].name, u"P4");
    EXPECT_EQ(currentTourney.teams[0].captain, 3);
    EXPECT_EQ(currentTourney.teams[1].captain, 2);
    runTournamentCommand(playerCommandLocal + 8 * 2 + 3); // P4 (captain of team 1) removed
    EXPECT_EQ(currentTourney.players.size(), 5U);
    EXPECT_EQ(currentTourney.teams[1].captain, -1);
    EXPECT_EQ(currentTourney.teams[0].captain, 2);
    runTournamentCommand(teamCommandLocal + 4 * 0 + 1); // team 0 removed: its players lose their team
    ASSERT_EQ(currentTourney.teams.size(), 1U);
    for (const TourneyPlayer& player : currentTourney.players) EXPECT_NE(player.team, 1) << "indexes move down";
    // An index outside the roster changes nothing.
    const Tourney before = currentTourney;
    runTournamentCommand(playerCommandLocal + 8 * 40 + 3);
    EXPECT_EQ(currentTourney, before);
}

TEST_F(TournamentCommands, ResultButtonsToggleAndForfeitsClear)
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 4);
    ASSERT_TRUE(startTourney(tourney));
    install(std::move(tourney));
    const std::int32_t g = currentTourney.bouts[0].games[0];
    runTournamentCommand(resultLocal + 5 * g + 0);
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::WhiteWins);
    EXPECT_EQ(resultFlashGame, g);
    runTournamentCommand(resultLocal + 5 * g + 0);
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::None);

    runTournamentCommand(forfeitChooserLocal + g);
    EXPECT_EQ(forfeitChoiceGame, g);
    runTournamentCommand(resultLocal + 5 * g + 4);
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::BlackWinsByForfeit);
    EXPECT_EQ(forfeitChoiceGame, -1);
    // The forfeit button of a forfeited game clears it and leaves the chooser closed.
    runTournamentCommand(forfeitChooserLocal + g);
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::None);
    EXPECT_EQ(forfeitChoiceGame, -1);
}

// A press of a double click, as the window system reports it (clicks 1, then 2).
void pressAndRelease(const HitRegion& region, int clicks)
{
    platform::WindowEvent event;
    event.x = static_cast<int>(region.x + region.width / 2);
    event.y = static_cast<int>(region.y + region.height / 2);
    event.button = 1;
    event.clicks = clicks;
    event.kind = platform::WindowEventKind::MouseDown;
    handleWindowEvent(event, tickCount());
    event.kind = platform::WindowEventKind::MouseUp;
    handleWindowEvent(event, tickCount());
}

// A double click where each press is painted for, as the event loop does between events.
void doubleClick(CommandId command)
{
    const PaintedFrame before = paintFrame(drawTournamentScreen);
    const HitRegion* region = before.region(command);
    ASSERT_NE(region, nullptr) << command;
    const HitRegion aimed = *region;
    pressAndRelease(aimed, 1);
    paintFrame(drawTournamentScreen);
    pressAndRelease(aimed, 2);
}

// A knockout of eight at tables 1 to 4, the Matches tab in front.
void installFirstRound()
{
    Tourney tourney = makeRoster(TourneyFormat::Knockout, 8);
    ASSERT_TRUE(startTourney(tourney));
    currentTourney = std::move(tourney);
    currentResolved.revision = -1;
    ensureResolved();
    assignTables(currentTourney);
    screenState = ScreenState::Tournament;
    tournamentTab = 1;
    matchesFilter = 0;
}

// The first click takes the game off Now playing and the next card slides under the pointer:
// the second click of the double click lands on no card the user aimed at.
TEST_F(TournamentCommands, ADoubleClickOnAResultRecordsOnlyTheGameAimedAt)
{
    installFirstRound();
    const std::vector<std::int32_t> shown = tabledGames();
    ASSERT_EQ(shown.size(), 4U);
    doubleClick(resultCommand(shown[0], 0));
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(shown[0])].result, TourneyResult::WhiteWins);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(shown[i])].result, TourneyResult::None) << "card " << i;

    // A button that stays where it was takes both clicks.
    tournamentTab = 0;
    quickSetup = 0;
    doubleClick(tourneyCommandBase + 40);
    EXPECT_EQ(currentTourney.boards, 2);
}

// The result of a game being played at the board comes from the board; its card's buttons do
// not overtake it, so the real result is not dropped as stale.
TEST_F(TournamentCommands, AGameInProgressAtTheBoardTakesNoResultFromItsCard)
{
    installFirstRound();
    const std::int32_t g = tabledGames().front();
    startTournamentGame(g, false);
    ASSERT_EQ(matchSeats[seatEngineMatch], g);
    ASSERT_EQ(livePosition.result, GameResult::Running);
    screenState = ScreenState::Tournament;
    for (const CommandId command : {resultCommand(g, 0), resultCommand(g, 2), forfeitChooserBase + g, resultCommand(g, 3)})
        runCommand(command);
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::None);
    EXPECT_EQ(forfeitChoiceGame, -1);

    livePosition.result = GameResult::SecondWins;
    tournamentTick();
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::BlackWins);
    // Over at the board, its card takes a correction again.
    runCommand(resultCommand(g, 0));
    EXPECT_EQ(currentTourney.games[static_cast<std::size_t>(g)].result, TourneyResult::WhiteWins);
}

// Full screen is asked for; a test has no window to give it, so the flag stays off.
TEST_F(TournamentCommands, SpectatorScreenAsksForFullScreen)
{
    fullscreenOn = 0;
    runTournamentCommand(12);
    EXPECT_EQ(screenState, ScreenState::Spectator);
    EXPECT_EQ(serviceCalls.hookCalls, (std::vector<std::string>{"enterSpectatorScreen 0"}));
    EXPECT_EQ(fullscreenOn, 0);
}

TEST_F(TournamentCommands, AScorekeeperFollowingARemoteTournamentAsksTheHost)
{
    Tourney tourney = makeRoster(TourneyFormat::Gauntlet, 16);
    ASSERT_TRUE(startTourney(tourney));
    install(std::move(tourney));
    ASSERT_GT(currentTourney.games.size(), 12U);
    currentTourney.games[12].revision = 7;
    followingRemoteTourney = 1;
    runTournamentCommand(resultLocal + 5 * 12);
    EXPECT_TRUE(serviceCalls.clientLines.empty()) << "not connected";
    serviceReplies.linkClient = true;
    runTournamentCommand(resultLocal + 5 * 12);
    EXPECT_TRUE(serviceCalls.clientLines.empty()) << "a spectator's press only repaints";
    serviceReplies.linkClientRole = 2;
    runTournamentCommand(resultLocal + 5 * 12);
    currentTourney.games[12].result = TourneyResult::WhiteWins; // as the host's answer would set it
    runTournamentCommand(resultLocal + 5 * 12);
    EXPECT_EQ(serviceCalls.clientLines, (std::vector<std::string>{"RESULT 12 7 0", "RESULT 12 7 -1"}));
    currentTourney.games[12].result = TourneyResult::None;
    EXPECT_EQ(resultFlashGame, -1) << "nothing changes here; the host answers";
    // Settings and the roster are the host's.
    const Tourney before = currentTourney;
    runTournamentCommand(playerCommandLocal + 3);
    runTournamentCommand(9);
    EXPECT_EQ(currentTourney, before);
    // The Matches filter still works.
    runTournamentCommand(61);
    EXPECT_EQ(matchesFilter, 1);
}

} // namespace
